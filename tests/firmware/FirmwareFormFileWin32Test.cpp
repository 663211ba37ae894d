#include "FirmwareFileTesting.h"

#include <windows.h>

using namespace FirmwareFileTesting;

// A pipe and a device are refused before anything is read from them; neither can hold the
// reader up (a pipe with no writer would never end a read). Windows does not list either as an
// existing file, so the person is told it was not found, where Linux says it could not be read.
TEST (FirmwareFile, AnythingButARegularFileIsRefusedUnopened)
{
    const auto pipeName = "\\\\.\\pipe\\ruvudadud-firmware-test-" + juce::String ((int) GetCurrentProcessId());
    const auto pipe = CreateNamedPipeW (pipeName.toWideCharPointer(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                        PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    ASSERT_NE (pipe, INVALID_HANDLE_VALUE);

    for (const auto& path : { pipeName, juce::String ("\\\\.\\NUL") })
        expectRefused (path, "File " + path + " not found", "A firmware file was specified, but it could not be found.");

    CloseHandle (pipe);
}
