#include "protocol/PacingWait.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
    /** The system's clock, counting how often the wait sleeps on it. */
    class CountingClock final : public PacingWait::Clock
    {
    public:
        PacingWait::TimePoint now() const override { return system.now(); }

        void sleepUntil (PacingWait::TimePoint deadline) const override
        {
            ++sleeps;
            system.sleepUntil (deadline);
        }

        const PacingWait::Clock& system = PacingWait::monotonicClock();
        mutable int sleeps = 0;
    };
}

// The system's sleep really sleeps: a pause takes a few wake-ups, however short the rest of it
// is, never a loop of readings (a sleep of less than the timer's step must not return at once).
TEST (PacingWait, SystemClockSleepsRatherThanSpins)
{
    for (const auto pause : { PacingWait::Duration (300us), PacingWait::Duration (1ms), PacingWait::Duration (13ms),
                              PacingWait::Duration (209ms) })
    {
        CountingClock clock;
        const auto start = clock.now();

        PacingWait::waitUntil (start + pause, clock);

        EXPECT_GE (clock.now() - start, pause);
        EXPECT_LE (clock.sleeps, 5) << "a pause of " << pause.count() << " ns took " << clock.sleeps << " sleeps";
    }
}
