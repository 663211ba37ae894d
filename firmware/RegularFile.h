#pragma once

#include <juce_core/juce_core.h>

/** True when the path names a plain file on a disk, found without opening it for reading: a
    pipe or a device passes an existence check, but reading one can block or never end.
    (RegularFilePosix.cpp, RegularFileWin32.cpp)
*/
bool isRegularFile (const juce::File& file);

/** What keeps a symbolic link from leading to anything; none for a path that is no link, or
    one whose target is there.
*/
enum class LinkProblem
{
    none,
    loops,          // links that lead round to one another, never to a file
    leadsNowhere    // the target the link names does not exist
};

LinkProblem linkProblemOf (const juce::File& file);
