/*
 * Keeps a starting Tx count and a running sum of each message's least bytes; together they give
 * the target.
 */
#include "transport/CardDeliveryCountLinux.h"

void CardDeliveryCount::start (const std::optional<RawMidiOutputState>& output) noexcept
{
    added = 0;
    fromTx.reset();

    if (output.has_value() && output->open)
        fromTx = output->txBytes;
}

void CardDeliveryCount::add (const std::uint8_t* message, std::size_t size) noexcept
{
    added += countedBytes (message, size);
}

std::optional<std::uint64_t> CardDeliveryCount::targetTxBytes() const noexcept
{
    if (! fromTx.has_value())
        return std::nullopt;

    return *fromTx + added;
}

std::size_t CardDeliveryCount::countedBytes (const std::uint8_t* message, std::size_t size) noexcept
{
    // An empty message would otherwise have no first byte to test, and size - 1 would wrap.
    if (size == 0)
        return 0;

    // A three-byte note-on counts 2; a six-byte SysEx counts 6.
    return message[0] == 0xf0 ? size : size - 1;
}
