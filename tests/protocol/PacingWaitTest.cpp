#include "protocol/PacingWait.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
    /** A clock that moves only when slept on: each sleep wakes at the next scripted moment
        (early, on time or late), or on time when the script has run out.
    */
    class ScriptedClock final : public PacingWait::Clock
    {
    public:
        explicit ScriptedClock (PacingWait::TimePoint start, std::vector<PacingWait::Duration> wakeOffsets = {})
            : time (start)
            , offsets (std::move (wakeOffsets))
        {
        }

        PacingWait::TimePoint now() const override
        {
            ++reads;
            return time;
        }

        void sleepUntil (PacingWait::TimePoint deadline) const override
        {
            // An offset is relative to the deadline: negative wakes early.
            const auto offset = sleeps < offsets.size() ? offsets[sleeps] : PacingWait::Duration (0);
            ++sleeps;
            time = std::max (time, deadline + offset);
        }

        mutable PacingWait::TimePoint time;
        mutable std::size_t reads = 0, sleeps = 0;

    private:
        std::vector<PacingWait::Duration> offsets;
    };

    const PacingWait::TimePoint sendTime { 1000s };
}

TEST (PacingWait, PauseIsAThirdOfTheLengthPlusTenMilliseconds)
{
    const std::pair<juce::uint32, std::chrono::milliseconds> cases[] = {
        { 0, 10ms }, { 2, 10ms }, { 3, 11ms }, { 9, 13ms }, { 599, 209ms }, { 600, 210ms },
    };

    for (auto& [length, pause] : cases)
        EXPECT_EQ (PacingWait::pauseAfter (length), pause) << length << " bytes";
}

// The edge: a gap of exactly the pause ends the wait; anything short of it, down to 1 ms or
// 1 ns less, sleeps again.
TEST (PacingWait, EndsOnlyOnceTheClockHasReachedTheDeadline)
{
    struct Case
    {
        const char* name;
        PacingWait::Duration elapsedAtStart;
        std::vector<PacingWait::Duration> wakeOffsets;
        std::size_t sleeps;
    };

    const auto pause = PacingWait::pauseAfter (599);

    const Case cases[] = {
        { "already exactly the pause", pause, {}, 0 },
        { "already past the pause", pause + 1ms, {}, 0 },
        { "1 ms short at the start", pause - 1ms, {}, 1 },
        { "wakes exactly at the deadline", 0ms, { 0ms }, 1 },
        { "wakes late", 0ms, { 3ms }, 1 },
        { "wakes 1 ms early", 0ms, { -1ms }, 2 },
        { "wakes 1 ns early", 0ms, { -1ns }, 2 },
        { "wakes early again and again", 0ms, { -200ms, -50ms, -1ms, -1us }, 5 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedClock clock (sendTime + c.elapsedAtStart, c.wakeOffsets);

        PacingWait::waitUntil (sendTime + pause, clock);

        EXPECT_GE (clock.time - sendTime, pause);
        EXPECT_EQ (clock.sleeps, c.sleeps);
        EXPECT_EQ (clock.reads, c.sleeps + 1) << "one clock reading per wake-up: no spinning";
    }
}

// On the system's clock, as the upload uses it: never short, whatever the length.
TEST (PacingWait, RealClockWaitsAtLeastThePause)
{
    const auto& clock = PacingWait::monotonicClock();

    for (const juce::uint32 length : { 0u, 9u, 30u })
    {
        const auto start = clock.now();
        PacingWait::waitUntil (start + PacingWait::pauseAfter (length));
        EXPECT_GE (clock.now() - start, PacingWait::pauseAfter (length)) << length << " bytes";
    }
}

// Asked at least every endCheckInterval, never slept past the deadline; ends early only when
// asked and told so, and otherwise exactly at the deadline.
TEST (PacingWait, AWaitThatMayEndEarlyEndsAtTheFirstCheckThatSaysSoAndNeverLater)
{
    struct Case
    {
        const char* name;
        PacingWait::Duration pause;
        int endsAtCheck;   // the check (from 1) that answers true; 0: none does
        bool endedEarly;
        PacingWait::Duration waited;
    };

    const Case cases[] {
        { "never ended", 209ms, 0, false, 209ms },
        { "ended at once", 209ms, 1, true, 0ms },
        { "ended at the second check", 209ms, 2, true, 5ms },
        { "ended at the last check before the deadline", 12ms, 3, true, 10ms },
        { "the deadline comes first", 12ms, 4, false, 12ms },
        { "no pause", 0ms, 1, false, 0ms },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedClock clock (sendTime);
        int checks = 0;
        auto lastCheck = sendTime;
        PacingWait::Duration longestGap { 0 };

        const auto ended = PacingWait::waitUntilOrEnded (sendTime + c.pause, [&]
        {
            longestGap = std::max (longestGap, clock.time - lastCheck);
            lastCheck = clock.time;
            return ++checks == c.endsAtCheck;
        }, clock);

        EXPECT_EQ (ended, c.endedEarly);
        EXPECT_EQ (clock.time - sendTime, c.waited);
        EXPECT_LE (longestGap, PacingWait::Duration (PacingWait::endCheckInterval));
    }
}
