#include "RegularFile.h"

#include <cerrno>
#include <sys/stat.h>

bool isRegularFile (const juce::File& file)
{
    // stat, not open: opening a FIFO blocks until some other process opens its other end.
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

LinkProblem linkProblemOf (const juce::File& file)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info;

    // A loop in a folder above the file fails even lstat.
    if (::lstat (path, &info) != 0)
        return errno == ELOOP ? LinkProblem::loops : LinkProblem::none;

    if (! S_ISLNK (info.st_mode) || ::stat (path, &info) == 0)
        return LinkProblem::none;

    if (errno == ELOOP)
        return LinkProblem::loops;

    return errno == ENOENT || errno == ENOTDIR ? LinkProblem::leadsNowhere : LinkProblem::none;
}
