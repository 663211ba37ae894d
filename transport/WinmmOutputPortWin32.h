#pragma once

#include "transport/MidiPorts.h"
#include "transport/MidiStreamSplitter.h"
#include "transport/WinmmLongMessageWin32.h"

#include <atomic>
#include <functional>

/**
    An open winmm output. Each whole message of the stream goes out on its own: a short one with
    midiOutShortMsg, a SysEx message through WinmmLongMessage, which gives up after a bounded
    time. winmm has no way to ask whether a handle still reaches its device, so the first call
    that fails ends the connection for good, as does the device leaving the system's list.
*/
class WinmmOutputPort final : public MidiOutputPort
{
public:
    /** Takes over an open output and closes it when deleted. stillListed answers whether the
        system still lists the device the output was opened on; it may be called on any thread.
    */
    WinmmOutputPort (WinmmCalls& callsToUse, HMIDIOUT outToUse, std::function<bool()> stillListed);
    ~WinmmOutputPort() override;

    bool send (const void* data, std::size_t numBytes) override;
    bool isConnected() override;

    /** What a failed midiOutOpen means to a person, where it says (another program holds the
        device); empty otherwise.
    */
    static juce::String whyNotOpened (MMRESULT openResult, const juce::String& deviceName);

    /** How many times a short message is offered while the driver answers that it is busy. */
    static constexpr int shortMessageTries = 50;

private:
    bool sendMessage (const std::uint8_t* bytes, std::size_t size);

    WinmmCalls& calls;
    const HMIDIOUT out;
    const std::function<bool()> isListed;
    MidiStreamSplitter splitter;
    std::atomic<bool> failed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinmmOutputPort)
};
