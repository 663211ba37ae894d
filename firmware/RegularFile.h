#pragma once

#include <juce_core/juce_core.h>

/** True when the path names a plain file on a disk, found without opening it for reading: a
    pipe or a device passes an existence check, but reading one can block or never end.
    (RegularFilePosix.cpp, RegularFileWin32.cpp)
*/
bool isRegularFile (const juce::File& file);
