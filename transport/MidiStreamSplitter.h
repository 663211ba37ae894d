#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/**
    Cuts a raw MIDI byte stream into whole messages, carrying its state from one piece of the
    stream to the next.

    The system's MIDI service on Linux (the ALSA sequencer) takes whole messages only: it drops
    data bytes that follow no status byte and the unfinished tail of a message, so a stream cut
    at arbitrary places (the fixed-size blocks of the block upload) must be put back together
    before it is handed over. A SysEx message goes out whole once its F7 has arrived; real-time
    bytes go out at once, also from inside another message; data bytes after a channel message
    reuse its status (running status), which the sequencer's events spell out in full anyway.
    Data bytes that follow no status at all cannot be sent and are dropped, as is a SysEx
    message cut short by another status byte.
*/
class MidiStreamSplitter final
{
public:
    MidiStreamSplitter();

    /** Feeds the next piece of the stream; emit (const std::uint8_t*, std::size_t) is called
        once per whole message, in stream order, before push returns.
    */
    template <typename Emit>
    void push (const void* data, std::size_t numBytes, Emit&& emit)
    {
        auto* bytes = static_cast<const std::uint8_t*> (data);

        for (std::size_t i = 0; i < numBytes; ++i)
            if (take (bytes[i]))
            {
                emit (ready.data(), ready.size());
                ready.clear();
            }
    }

    /** Forgets a message in progress and the running status (a new device starts clean). */
    void reset();

    /** The whole-message length for a status byte outside SysEx: 1 to 3. */
    static int messageLength (std::uint8_t status) noexcept;

private:
    bool take (std::uint8_t byte);
    bool startMessage (std::uint8_t status);

    std::vector<std::uint8_t> pending;  // the message being put together
    std::vector<std::uint8_t> ready;    // the whole message about to be emitted
    std::size_t expectedLength = 0;     // of the pending short message; 0 while none is pending
    std::uint8_t runningStatus = 0;     // 0 when there is none
    bool insideSysex = false;
};
