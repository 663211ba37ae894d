#pragma once

#include <juce_core/juce_core.h>

// Not used by either program: BasicSysexProtocolClass derives from it, but its pauses are PacingWait's.
/**
    Millisecond timing on the toolkit's 32-bit millisecond counter. Holds no state; the time
    value inherited from juce::Time is never used. Safe from any thread.
*/
class NVTime : public juce::Time
{
public:
    NVTime() = default;
    ~NVTime() = default;

    /** The millisecond counter now. */
    juce::uint32 NVTimeGet() const noexcept;

    /** The time from then to now, counted modulo 2^32 so that it stays right across the
        counter's wrap.
    */
    juce::uint32 NVTimeDifference (juce::uint32 now, juce::uint32 then) const noexcept;

    juce::uint32 NVTimeElapsed (juce::uint32 then) const noexcept;

    /** Sleeps in 10 ms steps, at least once, until ms have passed. */
    void NVTaskWait (juce::uint32 ms) const;
};
