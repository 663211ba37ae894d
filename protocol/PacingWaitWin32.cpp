#include "protocol/PacingWait.h"

#include <windows.h>

#include <mmsystem.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
 #define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002  // Windows 10 1803 on; older headers lack it
#endif

namespace PacingWait
{
    namespace
    {
        constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

        /** A sleep of at least a given time, on a timer of this thread's own. */
        class ThreadSleeper final
        {
        public:
            ThreadSleeper()
                : timer (CreateWaitableTimerExW (nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS))
            {
                if (timer == nullptr)
                {
                    // Without a high-resolution timer a sleep ends on the system's tick, 15.6 ms
                    // by default; one millisecond is what the pauses need.
                    static const bool fineTicks = timeBeginPeriod (1) == TIMERR_NOERROR;
                    juce::ignoreUnused (fineTicks);
                }
            }

            ~ThreadSleeper()
            {
                if (timer != nullptr)
                    CloseHandle (timer);
            }

            void sleepFor (Duration duration) const
            {
                if (timer != nullptr)
                {
                    // Relative, in units of 100 ns, rounded up so that every wait sleeps.
                    LARGE_INTEGER due;
                    due.QuadPart = -((duration.count() + 99) / 100);

                    if (SetWaitableTimer (timer, &due, 0, nullptr, nullptr, FALSE)
                        && WaitForSingleObject (timer, INFINITE) == WAIT_OBJECT_0)
                        return;
                }

                // Whole milliseconds, rounded up: never Sleep (0), which would only yield.
                Sleep ((DWORD) std::chrono::ceil<std::chrono::milliseconds> (duration).count());
            }

        private:
            HANDLE timer;

            JUCE_DECLARE_NON_COPYABLE (ThreadSleeper)
        };

        // QueryPerformanceCounter: monotonic, high resolution, the same reading on every core.
        class PerformanceCounterClock final : public Clock
        {
        public:
            PerformanceCounterClock()
            {
                LARGE_INTEGER perSecond;
                QueryPerformanceFrequency (&perSecond);
                frequency = perSecond.QuadPart;
            }

            TimePoint now() const override
            {
                LARGE_INTEGER count;
                QueryPerformanceCounter (&count);

                // Whole seconds and the rest apart, so that the product cannot overflow.
                const auto ticks = count.QuadPart;
                return TimePoint (Duration ((ticks / frequency) * nanosecondsPerSecond
                                            + (ticks % frequency) * nanosecondsPerSecond / frequency));
            }

            // A sleep may end early (the tick, a timer that could not be set); waitUntil reads
            // the clock again and sleeps for what is left.
            void sleepUntil (TimePoint deadline) const override
            {
                const auto remaining = deadline - now();

                if (remaining > Duration::zero())
                    sleeper().sleepFor (remaining);
            }

        private:
            static const ThreadSleeper& sleeper()
            {
                static thread_local const ThreadSleeper perThread;
                return perThread;
            }

            std::int64_t frequency = 1;
        };
    }

    const Clock& monotonicClock() noexcept
    {
        static const PerformanceCounterClock clock;
        return clock;
    }
}
