#include "transport/WinmmOutputPortWin32.h"

juce::String WinmmOutputPort::whyNotOpened (MMRESULT openResult, const juce::String& deviceName)
{
    // The classic output is exclusive: one program at a time.
    return openResult == MMSYSERR_ALLOCATED ? MidiPorts::heldByAnotherProgram (deviceName) : juce::String();
}

WinmmOutputPort::WinmmOutputPort (WinmmCalls& callsToUse, HMIDIOUT outToUse, std::function<bool()> stillListed)
    : calls (callsToUse), out (outToUse), isListed (std::move (stillListed))
{
}

WinmmOutputPort::~WinmmOutputPort()
{
    // A long message the driver never gave back keeps the output busy; a reset returns it.
    if (calls.close (out) == MIDIERR_STILLPLAYING)
    {
        calls.reset (out);
        calls.close (out);
    }
}

bool WinmmOutputPort::send (const void* data, std::size_t numBytes)
{
    bool handedOver = true;

    splitter.push (data, numBytes, [&] (const std::uint8_t* bytes, std::size_t size)
    {
        handedOver = sendMessage (bytes, size) && handedOver;
    });

    if (! handedOver)
        failed = true;

    return handedOver;
}

bool WinmmOutputPort::isConnected()
{
    return ! failed && isListed();
}

bool WinmmOutputPort::sendMessage (const std::uint8_t* bytes, std::size_t size)
{
    if (bytes[0] == 0xf0)
        return WinmmLongMessage::send (calls, out, bytes, size, WinmmLongMessage::limitFor (size)).sent;

    // Status in the low byte, then the data bytes.
    DWORD message = 0;

    for (std::size_t i = size; i > 0; --i)
        message = (message << 8) | bytes[i - 1];

    for (int tries = 0; tries < shortMessageTries; ++tries)
    {
        const auto result = calls.shortMessage (out, message);

        if (result != MIDIERR_NOTREADY)
            return result == MMSYSERR_NOERROR;

        Sleep (1);
    }

    return false;
}
