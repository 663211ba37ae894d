#include "RegularFile.h"

#include <windows.h>

bool isRegularFile (const juce::File& file)
{
    // Opened for no access at all, only to ask what it is; that never blocks, not even for a
    // pipe. Device names such as NUL or COM1 open as character devices.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    BY_HANDLE_FILE_INFORMATION info {};
    const auto regular = GetFileType (handle) == FILE_TYPE_DISK
                         && GetFileInformationByHandle (handle, &info) != 0
                         && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;

    CloseHandle (handle);
    return regular;
}

LinkProblem linkProblemOf (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto attributes = GetFileAttributesW (path.toWideCharPointer());

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? LinkProblem::loops : LinkProblem::none;

    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return LinkProblem::none;

    // Opened for no access, following the link, only to learn whether it leads anywhere.
    const auto handle = CreateFileW (path.toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle != INVALID_HANDLE_VALUE)
    {
        CloseHandle (handle);
        return LinkProblem::none;
    }

    switch (GetLastError())
    {
        case ERROR_CANT_RESOLVE_FILENAME:  return LinkProblem::loops;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:         return LinkProblem::leadsNowhere;
        default:                           return LinkProblem::none;
    }
}
