#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>

/**
    The pause after each message of an upload, kept on a high-resolution monotonic clock.

    The deadline is taken from a reading just after the message has been handed over, so the
    next hand-over starts at least the pause after this one ended, however long it took. The
    wait sleeps once towards the deadline and, because a sleep can end early (a signal, a
    spurious wake-up), reads the clock again after every wake-up and sleeps again until the
    deadline has passed. It never spins. waitUntil is never cut short: a stop request is for the
    caller to notice after the pause; waitUntilOrEnded ends early only once the device has been
    announced gone, when nothing more will be sent.
*/
namespace PacingWait
{
    using Duration = std::chrono::nanoseconds;

    /** A reading of a monotonic clock, counted from that clock's own start. */
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

    /** n / 3 + 10 ms after an n-byte message (integer division): close to the MIDI wire rate,
        plus 10 ms the device needs for every message.
    */
    std::chrono::milliseconds pauseAfter (juce::uint32 messageLength) noexcept;

    /** Where the wait reads the time and sleeps; tests put their own in. */
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual TimePoint now() const = 0;

        /** Sleeps until the deadline or earlier; must not spin. */
        virtual void sleepUntil (TimePoint deadline) const = 0;
    };

    /** The system's monotonic high-resolution clock, with sleeps that never spin
        (PacingWaitPosix.cpp, PacingWaitWin32.cpp).
    */
    const Clock& monotonicClock() noexcept;

    /** Returns once the clock has reached the deadline, and not before. */
    void waitUntil (TimePoint deadline, const Clock& clock = monotonicClock());

    /** How often waitUntilOrEnded asks whether to end early. */
    constexpr std::chrono::milliseconds endCheckInterval { 5 };

    /** As waitUntil, but also ends, true, within endCheckInterval of ended answering true (the
        device's end announced: nothing more is sent, so the pause need not run out); false
        once the deadline has been reached. Never ends before the deadline otherwise.
    */
    bool waitUntilOrEnded (TimePoint deadline, const std::function<bool()>& ended, const Clock& clock = monotonicClock());
}
