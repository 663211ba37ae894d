#include "protocol/PacingWait.h"
#include "protocol/TimerSlack.h"

#include <time.h>

namespace PacingWait
{
    namespace
    {
        // CLOCK_MONOTONIC directly, so that the readings and the absolute sleeps share one clock.
        class MonotonicClock final : public Clock
        {
        public:
            TimePoint now() const override
            {
                timespec ts {};
                clock_gettime (CLOCK_MONOTONIC, &ts);
                return TimePoint (std::chrono::seconds (ts.tv_sec) + Duration (ts.tv_nsec));
            }

            void sleepUntil (TimePoint deadline) const override
            {
                const auto sinceStart = deadline.time_since_epoch();
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds> (sinceStart);

                timespec ts {};
                ts.tv_sec = (time_t) seconds.count();
                ts.tv_nsec = (long) (sinceStart - seconds).count();

                TimerSlack::tightenForThisThread();

                // An interrupted sleep returns early; waitUntil reads the clock and sleeps again.
                clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
            }
        };
    }

    const Clock& monotonicClock() noexcept
    {
        static const MonotonicClock clock;
        return clock;
    }
}
