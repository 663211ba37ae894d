#pragma once

#include <juce_core/juce_core.h>

#include <windows.h>

#include <mmsystem.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

/** The winmm calls an open output makes, apart so that tests can play the driver. */
class WinmmCalls
{
public:
    virtual ~WinmmCalls() = default;

    virtual MMRESULT prepareHeader (HMIDIOUT out, MIDIHDR& header) = 0;
    virtual MMRESULT longMessage (HMIDIOUT out, MIDIHDR& header) = 0;
    virtual MMRESULT unprepareHeader (HMIDIOUT out, MIDIHDR& header) = 0;
    virtual MMRESULT reset (HMIDIOUT out) = 0;
    virtual MMRESULT shortMessage (HMIDIOUT out, DWORD message) = 0;
    virtual MMRESULT close (HMIDIOUT out) = 0;

    /** The system's winmm. */
    static WinmmCalls& system();
};

/**
    Hands one whole SysEx message to an open winmm output and waits, for a bounded time, until
    the driver has let go of it.

    The header and a copy of the bytes live on the heap and belong to the send until the
    driver has returned them. If the driver has not marked the message done within the limit
    (a device unplugged in the middle can keep it for ever), the output is reset, which hands
    pending headers back, and the header is unprepared; if the driver still holds it after
    that, the memory is left to it on purpose rather than freed under it. Every failing call
    is reported; nothing is retried.
*/
namespace WinmmLongMessage
{
    struct Result
    {
        bool sent = false;
        juce::String error;   // why not, when not sent
    };

    /** How long the driver may take for a message of this many bytes: the MIDI wire's
        3125 bytes a second twice over, plus a second for a slow driver.
    */
    std::chrono::milliseconds limitFor (std::size_t numBytes) noexcept;

    Result send (WinmmCalls& calls, HMIDIOUT out, const std::uint8_t* data, std::size_t numBytes,
                 std::chrono::milliseconds limit);
}
