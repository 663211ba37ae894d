/*
 * Checks how many bytes a count credits to each kind of message and the card total it then says to
 * wait for. A start takes the output's txBytes as the base, each added message raises the sum by
 * its counted bytes, and the target is base plus sum. A start on a closed or absent output leaves
 * no target, whatever is added afterwards.
 */
#include "transport/CardDeliveryCountLinux.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    RawMidiOutputState openOutput (std::uint64_t txBytes)
    {
        RawMidiOutputState output;
        output.txBytes = txBytes;
        output.open = true;
        // With avail equal to bufferSize nothing is pending, so the target can come from txBytes
        // and the added messages alone.
        output.bufferSize = 4096;
        output.avail = 4096;
        return output;
    }

    void add (CardDeliveryCount& count, const std::vector<std::uint8_t>& message)
    {
        count.add (message.data(), message.size());
    }
}

// What the kernel surely writes to the card: a SysEx message whole, any other without its
// status byte (it may go out in running status). F0 is the one status byte that counts.
TEST (CardDeliveryCount, ASysexMessageCountsWholeAnyOtherLessItsStatusByte)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> message;
        std::size_t counted;
    };

    const Case cases[] {
        { "SysEx", { 0xf0, 0x00, 0x21, 0x09, 0x01, 0x02, 0x03, 0x04, 0xf7 }, 9 },
        { "the shortest SysEx", { 0xf0, 0xf7 }, 2 },
        { "note on", { 0x90, 0x40, 0x7f }, 2 },
        { "pitch bend, the last channel status", { 0xef, 0x00, 0x40 }, 2 },
        { "time code quarter frame, the first status after F0", { 0xf1, 0x10 }, 1 },
        { "program change", { 0xc0, 0x05 }, 1 },
        { "clock", { 0xf8 }, 0 },
        { "nothing", {}, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CardDeliveryCount::countedBytes (c.message.data(), c.message.size()), c.counted) << c.name;
}

TEST (CardDeliveryCount, CountsFromTheCardsTxWhenItStartsAndAgainFromZeroAtEachStart)
{
    CardDeliveryCount count;
    EXPECT_FALSE (count.targetTxBytes().has_value()) << "never started";

    count.start (openOutput (17956));
    EXPECT_EQ (count.targetTxBytes(), std::optional<std::uint64_t> (17956)) << "nothing sent yet";

    add (count, { 0xf0, 0x01, 0x02, 0xf7 });
    add (count, { 0x90, 0x40, 0x7f });
    // The SysEx counts all four of its bytes and the note on two of its three, which gives 17962.
    EXPECT_EQ (count.targetTxBytes(), std::optional<std::uint64_t> (17956 + 4 + 2));

    // A second pass counts its own messages only, from the card's count as it is then.
    count.start (openOutput (30000));
    add (count, { 0xf0, 0x01, 0xf7 });
    EXPECT_EQ (count.targetTxBytes(), std::optional<std::uint64_t> (30003));
}

TEST (CardDeliveryCount, AnOutputThatIsNotOpenOrNotThereGivesNothingToWaitFor)
{
    auto closed = openOutput (500);
    closed.open = false;

    for (const auto& output : { std::optional<RawMidiOutputState> (closed), std::optional<RawMidiOutputState>() })
    {
        CardDeliveryCount count;
        // This good start and its two bytes give a target of 102 first, so the next start has to
        // drop an existing target, not just leave one unset.
        count.start (openOutput (100));
        add (count, { 0xf0, 0xf7 });

        count.start (output);
        add (count, { 0xf0, 0x01, 0xf7 });
        EXPECT_FALSE (count.targetTxBytes().has_value()) << (output.has_value() ? "closed" : "gone");
    }
}
