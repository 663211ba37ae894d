#include "transport/WinmmLongMessageWin32.h"

#include <memory>
#include <vector>

namespace
{
    class SystemWinmm final : public WinmmCalls
    {
    public:
        MMRESULT prepareHeader (HMIDIOUT out, MIDIHDR& header) override   { return midiOutPrepareHeader (out, &header, sizeof (MIDIHDR)); }
        MMRESULT longMessage (HMIDIOUT out, MIDIHDR& header) override     { return midiOutLongMsg (out, &header, sizeof (MIDIHDR)); }
        MMRESULT unprepareHeader (HMIDIOUT out, MIDIHDR& header) override { return midiOutUnprepareHeader (out, &header, sizeof (MIDIHDR)); }
        MMRESULT reset (HMIDIOUT out) override                            { return midiOutReset (out); }
        MMRESULT shortMessage (HMIDIOUT out, DWORD message) override      { return midiOutShortMsg (out, message); }
        MMRESULT close (HMIDIOUT out) override                            { return midiOutClose (out); }
    };

    /** What the driver is handed: it may hold on to both parts until it marks the header done. */
    struct PendingMessage
    {
        MIDIHDR header {};
        std::vector<char> bytes;
    };

    juce::String describe (const char* call, MMRESULT result)
    {
        WCHAR text[MAXERRORLENGTH] {};

        if (midiOutGetErrorTextW (result, text, MAXERRORLENGTH) == MMSYSERR_NOERROR && text[0] != 0)
            return juce::String (call) + " failed: " + juce::String (text);

        return juce::String (call) + " failed (error " + juce::String ((int) result) + ")";
    }

    bool isDone (const MIDIHDR& header)
    {
        // The driver sets the flag from a thread of its own.
        return (static_cast<const volatile DWORD&> (header.dwFlags) & MHDR_DONE) != 0;
    }

    /** Sleeps in 1 ms steps until the header is done or the deadline has passed. */
    bool waitUntilDone (const MIDIHDR& header, std::chrono::steady_clock::time_point deadline)
    {
        while (! isDone (header))
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;

            Sleep (1);
        }

        return true;
    }

    // How long the driver gets to return the header after a reset.
    constexpr std::chrono::milliseconds afterReset { 1000 };
}

WinmmCalls& WinmmCalls::system()
{
    static SystemWinmm calls;
    return calls;
}

std::chrono::milliseconds WinmmLongMessage::limitFor (std::size_t numBytes) noexcept
{
    return std::chrono::milliseconds (1000 + (std::int64_t) numBytes * 2 * 1000 / 3125);
}

WinmmLongMessage::Result WinmmLongMessage::send (WinmmCalls& calls, HMIDIOUT out, const std::uint8_t* data,
                                                 std::size_t numBytes, std::chrono::milliseconds limit)
{
    auto pending = std::make_unique<PendingMessage>();
    pending->bytes.assign (data, data + numBytes);
    pending->header.lpData = pending->bytes.data();
    pending->header.dwBufferLength = pending->header.dwBytesRecorded = (DWORD) numBytes;

    auto& header = pending->header;

    if (const auto result = calls.prepareHeader (out, header); result != MMSYSERR_NOERROR)
        return { false, describe ("midiOutPrepareHeader", result) };

    juce::String error;

    if (const auto result = calls.longMessage (out, header); result != MMSYSERR_NOERROR)
    {
        error = describe ("midiOutLongMsg", result);
    }
    else if (! waitUntilDone (header, std::chrono::steady_clock::now() + limit))
    {
        error = "the device did not take the message within " + juce::String ((int) limit.count()) + " ms";

        // A reset hands pending headers back marked done.
        if (const auto result = calls.reset (out); result != MMSYSERR_NOERROR)
            error << "; " << describe ("midiOutReset", result);
        else
            waitUntilDone (header, std::chrono::steady_clock::now() + afterReset);
    }

    if (const auto result = calls.unprepareHeader (out, header); result != MMSYSERR_NOERROR)
    {
        // The driver may still write to the header or read the bytes: they stay its own.
        juce::ignoreUnused (pending.release());
        return { false, (error.isEmpty() ? juce::String() : error + "; ") + describe ("midiOutUnprepareHeader", result) };
    }

    return { error.isEmpty(), error };
}
