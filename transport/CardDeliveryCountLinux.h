#pragma once

#include "transport/RawMidiOutputState.h"

#include <cstddef>
#include <cstdint>
#include <optional>

/**
    The Tx count a sound card's raw MIDI output must reach before the messages handed to the
    sequencer since the count started have all left the computer: the count when it started,
    plus each message as the kernel writes it to the card. The kernel writes a SysEx message as
    it stands; any other message may go out in running status, without its status byte, so only
    the rest of it counts (never more than the card must send, so never a wait for bytes that
    never come).

    One output port's; one thread at a time (the one that sends).
*/
class CardDeliveryCount final
{
public:
    /** Counts from the output as it is now. An output that could not be read or is not open
        (not a card's port, or a card already gone) gives nothing to count from.
    */
    void start (const std::optional<RawMidiOutputState>& output) noexcept;

    /** One whole message, handed over. */
    void add (const std::uint8_t* message, std::size_t size) noexcept;

    /** The Tx count that means every message added has left; nothing when counting did not
        start from an open output.
    */
    std::optional<std::uint64_t> targetTxBytes() const noexcept;

    /** The card's Tx count when counting started; nothing when it could not be read. */
    std::optional<std::uint64_t> startTxBytes() const noexcept { return fromTx; }

    /** What the card must have sent since then, for the messages added. */
    std::uint64_t addedBytes() const noexcept { return added; }

    /** What the kernel surely writes to the card for one whole message. */
    static std::size_t countedBytes (const std::uint8_t* message, std::size_t size) noexcept;

private:
    std::optional<std::uint64_t> fromTx;  // the card's Tx count when counting started
    std::uint64_t added = 0;              // what the card must have sent since then
};
