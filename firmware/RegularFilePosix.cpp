#include "RegularFile.h"

#include <sys/stat.h>

bool isRegularFile (const juce::File& file)
{
    // stat, not open: opening a FIFO blocks until some other process opens its other end.
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
