/*
 * Reads and compares a wrapping 32-bit millisecond counter, and sleeps against it.
 */
#include "NVTime.h"

juce::uint32 NVTime::NVTimeGet() const noexcept
{
    return juce::Time::getMillisecondCounter();
}

juce::uint32 NVTime::NVTimeDifference (juce::uint32 now, juce::uint32 then) const noexcept
{
    // Unsigned subtraction survives the wrap: now 5, then 0xfffffffb gives 10.
    return now - then;
}

juce::uint32 NVTime::NVTimeElapsed (juce::uint32 then) const noexcept
{
    return NVTimeDifference (NVTimeGet(), then);
}

void NVTime::NVTaskWait (juce::uint32 ms) const
{
    const auto start = NVTimeGet();

    do
        juce::Thread::sleep (10);
    while (NVTimeElapsed (start) < ms);
}
