#include "PacingWait.h"

#include <thread>

#if JUCE_LINUX || JUCE_BSD
 #include <time.h>
#endif

#if JUCE_LINUX
 #include <sys/prctl.h>
#endif

namespace PacingWait
{
    namespace
    {
       #if JUCE_LINUX || JUCE_BSD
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

               #if JUCE_LINUX
                // The kernel may otherwise let each wake-up run 50 us late to batch timers.
                static thread_local const bool tightSlack = prctl (PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
                juce::ignoreUnused (tightSlack);
               #endif

                // An interrupted sleep returns early; waitUntil reads the clock and sleeps again.
                clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
            }
        };
       #else
        class MonotonicClock final : public Clock
        {
        public:
            TimePoint now() const override
            {
                return std::chrono::time_point_cast<Duration> (std::chrono::steady_clock::now());
            }

            void sleepUntil (TimePoint deadline) const override
            {
                std::this_thread::sleep_until (deadline);
            }
        };
       #endif
    }

    std::chrono::milliseconds pauseAfter (juce::uint32 messageLength) noexcept
    {
        return std::chrono::milliseconds (messageLength / 3 + 10);
    }

    const Clock& monotonicClock() noexcept
    {
        static const MonotonicClock clock;
        return clock;
    }

    void waitUntil (TimePoint deadline, const Clock& clock)
    {
        while (clock.now() < deadline)
            clock.sleepUntil (deadline);
    }
}
