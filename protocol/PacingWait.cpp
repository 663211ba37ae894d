/*
 * Computes message pauses and sleeps them out, rereading the clock after each sleep.
 */
#include "PacingWait.h"

#include <algorithm>

namespace PacingWait
{
    std::chrono::milliseconds pauseAfter (juce::uint32 messageLength) noexcept
    {
        // For 256 bytes: 85 + 10 = 95 ms.
        return std::chrono::milliseconds (messageLength / 3 + 10);
    }

    void waitUntil (TimePoint deadline, const Clock& clock)
    {
        while (clock.now() < deadline)
            clock.sleepUntil (deadline);
    }

    bool waitUntilOrEnded (TimePoint deadline, const std::function<bool()>& ended, const Clock& clock)
    {
        for (auto now = clock.now(); now < deadline; now = clock.now())
        {
            // Asked before each sleep; a deadline already reached returns false without asking.
            if (ended())
                return true;

            clock.sleepUntil (std::min (deadline, now + Duration (endCheckInterval)));
        }

        return false;
    }
}
