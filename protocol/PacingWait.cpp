#include "PacingWait.h"

namespace PacingWait
{
    std::chrono::milliseconds pauseAfter (juce::uint32 messageLength) noexcept
    {
        return std::chrono::milliseconds (messageLength / 3 + 10);
    }

    void waitUntil (TimePoint deadline, const Clock& clock)
    {
        while (clock.now() < deadline)
            clock.sleepUntil (deadline);
    }
}
