#include "transport/MidiStreamSplitter.h"

#include <utility>

MidiStreamSplitter::MidiStreamSplitter()
{
    // Room for the longest message of the built-in image without growing on the sending thread.
    pending.reserve (1024);
    ready.reserve (1024);
}

void MidiStreamSplitter::reset()
{
    pending.clear();
    ready.clear();
    expectedLength = 0;
    runningStatus = 0;
    insideSysex = false;
}

int MidiStreamSplitter::messageLength (std::uint8_t status) noexcept
{
    if (status < 0xc0)
        return 3;  // note off and on, poly pressure, controller

    if (status < 0xe0)
        return 2;  // program change, channel pressure

    if (status < 0xf0 || status == 0xf2)
        return 3;  // pitch bend, song position

    if (status == 0xf1 || status == 0xf3)
        return 2;  // time code quarter frame, song select

    return 1;
}

bool MidiStreamSplitter::take (std::uint8_t byte)
{
    if (byte >= 0xf8)
    {
        // Real-time bytes may sit inside any other message and do not disturb it.
        ready.assign (1, byte);
        return true;
    }

    if (insideSysex)
    {
        if (byte < 0x80 || byte == 0xf7)
        {
            pending.push_back (byte);

            if (byte < 0x80)
                return false;

            insideSysex = false;
            std::swap (pending, ready);
            pending.clear();
            return true;
        }

        // Any other status byte ends the SysEx message unfinished; a device discards it.
        insideSysex = false;
        pending.clear();
    }

    if (byte >= 0x80)
        return startMessage (byte);

    if (expectedLength == 0)
    {
        if (runningStatus == 0)
            return false;  // no message to belong to

        pending.assign (1, runningStatus);
        expectedLength = (std::size_t) messageLength (runningStatus);
    }

    pending.push_back (byte);

    if (pending.size() < expectedLength)
        return false;

    std::swap (pending, ready);
    pending.clear();
    expectedLength = 0;
    return true;
}

bool MidiStreamSplitter::startMessage (std::uint8_t status)
{
    pending.assign (1, status);

    if (status == 0xf0)
    {
        insideSysex = true;
        expectedLength = 0;
        runningStatus = 0;
        return false;
    }

    // Only channel messages set a running status; system common messages cancel it.
    runningStatus = status < 0xf0 ? status : 0;
    expectedLength = (std::size_t) messageLength (status);

    if (expectedLength > 1)
        return false;

    std::swap (pending, ready);
    pending.clear();
    expectedLength = 0;
    return true;
}
