#include "transport/DeliveryWait.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using DeliveryWait::Outcome;

    constexpr std::uint64_t target = 1000;
    constexpr std::uint64_t bufferSize = 4096;

    /** A device seen through the card's counters on a clock that moves only when slept. */
    struct ScriptedCard
    {
        struct Step
        {
            double fromMs;  // this state holds from here on
            std::uint64_t tx;
            std::uint64_t pending;  // bytes in the buffer
            bool connected = true;
            bool cardThere = true;
        };

        std::vector<Step> steps;
        double nowMs = 0.0;
        double endedAtMs = -1.0;

        DeliveryWait::Reading read() const
        {
            auto step = steps.front();

            for (auto& s : steps)
                if (s.fromMs <= nowMs)
                    step = s;

            DeliveryWait::Reading reading;
            reading.connected = step.connected;

            if (step.cardThere)
                reading.output = RawMidiOutputState { step.tx, true, bufferSize, bufferSize - step.pending };

            return reading;
        }

        Outcome run (std::function<bool()> shouldStop = [] { return false; })
        {
            DeliveryWait::Limits limits;
            limits.pollMs = 10.0;
            limits.stallMs = 2000.0;
            limits.longestMs = 15000.0;
            limits.noticeMs = 250.0;
            limits.confirmMs = 360.0;

            const auto outcome = DeliveryWait::waitUntilDrained (target, [this] { return read(); }, shouldStop, limits,
                                                                 { [this] { return nowMs; }, [this] (double ms) { nowMs += ms; } });
            endedAtMs = nowMs;
            return outcome;
        }
    };

    struct WaitCase
    {
        const char* name;
        std::vector<ScriptedCard::Step> steps;
        Outcome outcome;
        double endedAtMs;
    };

    void PrintTo (const WaitCase& c, std::ostream* os) { *os << c.name; }

    class DeliveryWaitRules : public ::testing::TestWithParam<WaitCase>
    {
    };
}

TEST_P (DeliveryWaitRules, EndsAsTheCardsCountersSay)
{
    const auto& c = GetParam();
    ScriptedCard card { c.steps };

    EXPECT_EQ (card.run(), c.outcome);
    EXPECT_EQ (card.endedAtMs, c.endedAtMs);
}

// The edges: drained at exactly the target and one byte short; one byte still buffered; a
// stall of exactly stallMs and one that ends a poll before it. Whatever the counters decide
// stands only once the connection has stood after it: 360 ms for a delivery (the driver's
// transfers and the kernel's notice of a pull), 250 ms for a failure (the notice); a device gone
// within that time, the end included, is a device gone, and one gone a millisecond after it is not.
INSTANTIATE_TEST_SUITE_P (Cards, DeliveryWaitRules, ::testing::Values (
    WaitCase { "DrainedAtTheTarget", { { 0, target, 0 } }, Outcome::delivered, 360 },
    WaitCase { "DrainedPastTheTargetOtherSendersToo", { { 0, target + 7, 0 } }, Outcome::delivered, 360 },
    WaitCase { "DrainedOneByteShortSomethingDropped", { { 0, target - 1, 0 } }, Outcome::bytesDropped, 250 },
    WaitCase { "OneByteBufferedThenTaken", { { 0, target - 1, 1 }, { 30, target, 0 } }, Outcome::delivered, 390 },
    WaitCase { "DrainsAsTheDeviceReads", { { 0, 400, 600 }, { 500, 700, 300 }, { 1000, target, 0 } }, Outcome::delivered, 1360 },
    WaitCase { "DrainedThenPulledWhileTheDriverHeldTheLastBytes", { { 0, target, 0 }, { 100, target, 0, false } }, Outcome::deviceGone, 100 },
    WaitCase { "DrainedThenGoneAtTheConfirmationsEnd", { { 0, target, 0 }, { 360, target, 0, false } }, Outcome::deviceGone, 360 },
    WaitCase { "DrainedThenGoneJustAfterTheConfirmation", { { 0, target, 0 }, { 361, target, 0, false } }, Outcome::delivered, 360 },
    WaitCase { "DrainedThenTheCardGone", { { 0, target, 0 }, { 50, target, 0, true, false } }, Outcome::deviceGone, 50 },
    WaitCase { "DroppedThenGoneIsAGoneDevice", { { 0, target - 1, 0 }, { 250, target - 1, 0, false } }, Outcome::deviceGone, 250 },
    WaitCase { "DroppedThenGoneJustAfterTheNotice", { { 0, target - 1, 0 }, { 251, target - 1, 0, false } }, Outcome::bytesDropped, 250 },
    WaitCase { "FrozenWithBytesWaitingExactlyTheStall", { { 0, 600, 400 } }, Outcome::stalled, 2250 },
    WaitCase { "FrozenOnePollLessThenMoving", { { 0, 600, 400 }, { 1990, 664, 336 }, { 2500, target, 0 } }, Outcome::delivered, 2860 },
    WaitCase { "PulledWithBytesWaitingKernelKeepsThePort", { { 0, 600, 400 }, { 100, 664, 336 } }, Outcome::stalled, 2350 },
    WaitCase { "StalledThenTheKernelSaysItsGone", { { 0, 600, 400 }, { 2100, 600, 400, false } }, Outcome::deviceGone, 2100 },
    WaitCase { "ConnectionGone", { { 0, 600, 400 }, { 200, 664, 336, false } }, Outcome::deviceGone, 200 },
    WaitCase { "CardGone", { { 0, 600, 400 }, { 200, 664, 336, true, false } }, Outcome::deviceGone, 200 },
    WaitCase { "GoneEvenWithTheBufferEmpty", { { 0, target, 0, false } }, Outcome::deviceGone, 0 },
    WaitCase { "MovingButNeverDraining", { { 0, 0, 400 }, { 1000, 1, 400 }, { 2000, 2, 400 }, { 3000, 3, 400 },
                                           { 4000, 4, 400 }, { 5000, 5, 400 }, { 6000, 6, 400 }, { 7000, 7, 400 },
                                           { 8000, 8, 400 }, { 9000, 9, 400 }, { 10000, 10, 400 }, { 11000, 11, 400 },
                                           { 12000, 12, 400 }, { 13000, 13, 400 }, { 14000, 14, 400 } },
               Outcome::tookTooLong, 15250 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (DeliveryWait, AClosedOutputIsADeviceGone)
{
    int reads = 0;
    const auto outcome = DeliveryWait::waitUntilDrained (
        target, [&] { ++reads; return DeliveryWait::Reading { true, RawMidiOutputState { target, false, 0, 0 } }; },
        [] { return false; }, {}, { [] { return 0.0; }, [] (double) {} });

    EXPECT_EQ (outcome, Outcome::deviceGone);
    EXPECT_EQ (reads, 1);
}

TEST (DeliveryWait, AStopEndsTheWaitAtTheNextPoll)
{
    ScriptedCard card { { { 0, 600, 400 }, { 50, 700, 300 }, { 100, 800, 200 } } };
    const auto outcome = card.run ([&] { return card.nowMs >= 60.0; });

    EXPECT_EQ (outcome, Outcome::stopped);
    EXPECT_EQ (card.endedAtMs, 60.0);
}

TEST (DeliveryWait, AStopDuringTheConfirmationEndsItAtTheNextPoll)
{
    ScriptedCard card { { { 0, target, 0 } } };
    const auto outcome = card.run ([&] { return card.nowMs >= 100.0; });

    EXPECT_EQ (outcome, Outcome::stopped);
    EXPECT_EQ (card.endedAtMs, 100.0);
}


//==============================================================================
namespace
{
    struct BytesTimeCase
    {
        const char* name;
        std::uint64_t bytes;
        double handedOverMs;
        double goneFromMs;  // the connection ends here (-1: never)
        double stopFromMs;  // the sender is asked to stop here (-1: never)
        Outcome outcome;
        double endedAtMs;
    };

    void PrintTo (const BytesTimeCase& c, std::ostream* os) { *os << c.name; }

    class DeliveryWaitBytesTime : public ::testing::TestWithParam<BytesTimeCase>
    {
    };
}

// A card whose counters cannot be read: the bytes get their time at 3125 a second from the
// hand-over, what the buffer and the driver's transfers hold at most, with the device connected
// to the end of it and the kernel's notice of a pull (250 ms) after it.
TEST_P (DeliveryWaitBytesTime, WaitsWhileTheBytesWouldTakeAtADinLinksSpeed)
{
    const auto& c = GetParam();
    double nowMs = 0.0;
    const auto after = [&] (double fromMs) { return fromMs >= 0.0 && nowMs >= fromMs; };

    const auto outcome = DeliveryWait::waitTheBytesTime (c.bytes, c.handedOverMs,
                                                         [&] { return ! after (c.goneFromMs); },
                                                         [&] { return after (c.stopFromMs); }, {},
                                                         { [&] { return nowMs; }, [&] (double ms) { nowMs += ms; } });

    EXPECT_EQ (outcome, c.outcome);
    EXPECT_DOUBLE_EQ (nowMs, c.endedAtMs);
}

INSTANTIATE_TEST_SUITE_P (Cards, DeliveryWaitBytesTime, ::testing::Values (
    BytesTimeCase { "OneSecondOfBytes", 3125, 0, -1, -1, Outcome::unconfirmed, 1250 },
    BytesTimeCase { "CountedFromTheHandOver", 3125, -209, -1, -1, Outcome::unconfirmed, 1041 },
    BytesTimeCase { "TheBufferAndTheDriversTransfersFull", 4432, 0, -1, -1, Outcome::unconfirmed, 1668.24 },
    BytesTimeCase { "OneByteMoreWaitsNoLonger", 4433, 0, -1, -1, Outcome::unconfirmed, 1668.24 },
    BytesTimeCase { "AWholeImageWaitsNoLonger", 236024, 0, -1, -1, Outcome::unconfirmed, 1668.24 },
    BytesTimeCase { "NothingHandedOver", 0, 0, -1, -1, Outcome::unconfirmed, 250 },
    BytesTimeCase { "GoneJustAfterTheEnd", 3125, 0, 1251, -1, Outcome::unconfirmed, 1250 },
    BytesTimeCase { "GoneAtTheEnd", 3125, 0, 1250, -1, Outcome::deviceGone, 1250 },
    BytesTimeCase { "GoneMidway", 3125, 0, 495, -1, Outcome::deviceGone, 500 },
    BytesTimeCase { "GoneBeforeTheWait", 0, 0, 0, -1, Outcome::deviceGone, 0 },
    BytesTimeCase { "Stopped", 3125, 0, -1, 60, Outcome::stopped, 60 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
namespace
{
    struct CountCase
    {
        const char* name;
        DeliveryWait::Count count;
        std::vector<ScriptedCard::Step> steps;
        Outcome outcome;
        double endedAtMs;
        bool reads;  // whether the device was asked about at all
    };

    void PrintTo (const CountCase& c, std::ostream* os) { *os << c.name; }

    class DeliveryWaitFor : public ::testing::TestWithParam<CountCase>
    {
    };
}

// A port that is no card's has nothing to wait for; a card's whose counters could not be read
// when the pass began is not taken for one: its bytes get their time.
TEST_P (DeliveryWaitFor, TellsAPortThatIsNoCardsFromACardThatCannotSay)
{
    const auto& c = GetParam();
    ScriptedCard card { c.steps };
    int reads = 0;

    const auto outcome = DeliveryWait::waitFor (c.count, [&] { ++reads; return card.read(); }, [] { return false; }, {},
                                                { [&] { return card.nowMs; }, [&] (double ms) { card.nowMs += ms; } });

    EXPECT_EQ (outcome, c.outcome);
    EXPECT_DOUBLE_EQ (card.nowMs, c.endedAtMs);
    EXPECT_EQ (reads > 0, c.reads);
}

INSTANTIATE_TEST_SUITE_P (Outputs, DeliveryWaitFor, ::testing::Values (
    CountCase { "NoCardsPort", { false, std::nullopt, 3125, 0 }, { { 0, 0, 0, true, false } }, Outcome::delivered, 0, false },
    CountCase { "CardCountedFromItsTx", { true, 500, 500, 0 }, { { 0, 500, 500 }, { 200, target, 0 } }, Outcome::delivered,
                200 + DeliveryWait::Limits().confirmMs, true },
    CountCase { "CardCountedOneByteShort", { true, 501, 500, 0 }, { { 0, target, 0 } }, Outcome::bytesDropped, 250, true },
    CountCase { "CardThatCannotSay", { true, std::nullopt, 3125, 0 }, { { 0, 0, 0, true, false } }, Outcome::unconfirmed, 1250, true },
    CountCase { "CardThatCannotSayGoneMidway", { true, std::nullopt, 3125, 0 },
                { { 0, 0, 0, true, false }, { 400, 0, 0, false, false } }, Outcome::deviceGone, 400, true }),
    [] (const auto& info) { return std::string (info.param.name); });
