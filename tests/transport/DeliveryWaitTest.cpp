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
// stall of exactly stallMs and one that ends a poll before it.
INSTANTIATE_TEST_SUITE_P (Cards, DeliveryWaitRules, ::testing::Values (
    WaitCase { "DrainedAtTheTarget", { { 0, target, 0 } }, Outcome::delivered, 0 },
    WaitCase { "DrainedPastTheTargetOtherSendersToo", { { 0, target + 7, 0 } }, Outcome::delivered, 0 },
    WaitCase { "DrainedOneByteShortSomethingDropped", { { 0, target - 1, 0 } }, Outcome::bytesDropped, 0 },
    WaitCase { "OneByteBufferedThenTaken", { { 0, target - 1, 1 }, { 30, target, 0 } }, Outcome::delivered, 30 },
    WaitCase { "DrainsAsTheDeviceReads", { { 0, 400, 600 }, { 500, 700, 300 }, { 1000, target, 0 } }, Outcome::delivered, 1000 },
    WaitCase { "FrozenWithBytesWaitingExactlyTheStall", { { 0, 600, 400 } }, Outcome::stalled, 2000 },
    WaitCase { "FrozenOnePollLessThenMoving", { { 0, 600, 400 }, { 1990, 664, 336 }, { 2500, target, 0 } }, Outcome::delivered, 2500 },
    WaitCase { "PulledWithBytesWaitingKernelKeepsThePort", { { 0, 600, 400 }, { 100, 664, 336 } }, Outcome::stalled, 2100 },
    WaitCase { "ConnectionGone", { { 0, 600, 400 }, { 200, 664, 336, false } }, Outcome::deviceGone, 200 },
    WaitCase { "CardGone", { { 0, 600, 400 }, { 200, 664, 336, true, false } }, Outcome::deviceGone, 200 },
    WaitCase { "GoneEvenWithTheBufferEmpty", { { 0, target, 0, false } }, Outcome::deviceGone, 0 },
    WaitCase { "MovingButNeverDraining", { { 0, 0, 400 }, { 1000, 1, 400 }, { 2000, 2, 400 }, { 3000, 3, 400 },
                                           { 4000, 4, 400 }, { 5000, 5, 400 }, { 6000, 6, 400 }, { 7000, 7, 400 },
                                           { 8000, 8, 400 }, { 9000, 9, 400 }, { 10000, 10, 400 }, { 11000, 11, 400 },
                                           { 12000, 12, 400 }, { 13000, 13, 400 }, { 14000, 14, 400 } },
               Outcome::tookTooLong, 15000 }),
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
