#include "protocol/NVTime.h"

#include <gtest/gtest.h>

TEST (NVTime, DifferenceIsTheTrueElapsedTimeOnThe32BitCounter)
{
    struct Case
    {
        juce::uint32 now, then, expected;
    };

    const Case cases[] = {
        { 10, 5, 5 },
        { 5, 5, 0 },
        { 5, 10, 0xfffffffbu },                // a reading before the start: modulo 2^32
        { 0, 0xffffffffu, 1 },                 // the counter wrapped
        { 3, 0xfffffffeu, 5 },                 // across the wrap, not 2^24 too much
        { 0x01000005u, 0x00ffffffu, 6 },       // across 2^24, which is no wrap at all
        { 0xffffffffu, 0, 0xffffffffu },
    };

    const NVTime time;

    for (auto& c : cases)
        EXPECT_EQ (time.NVTimeDifference (c.now, c.then), c.expected) << c.now << " - " << c.then;
}

TEST (NVTime, TaskWaitSleepsAtLeastOnceAndUntilTheTimeHasPassed)
{
    const NVTime time;

    // 0 still sleeps once (10 ms). 25 ends on the first 10 ms step at which the counter shows
    // 25 ms gone: usually the third, but the second when a loaded machine stretches a sleep,
    // so only the 25 is promised. Read on the same whole-millisecond counter as the wait's own.
    const std::pair<juce::uint32, juce::uint32> cases[] = { { 0, 10 }, { 25, 25 } };

    for (auto& [ms, atLeast] : cases)
    {
        const auto start = juce::Time::getMillisecondCounter();
        time.NVTaskWait (ms);
        EXPECT_GE (juce::Time::getMillisecondCounter() - start, atLeast) << "NVTaskWait (" << ms << ")";
    }
}

TEST (NVTime, ElapsedCountsFromAReading)
{
    const NVTime time;
    const auto then = time.NVTimeGet();
    juce::Thread::sleep (20);
    EXPECT_GE (time.NVTimeElapsed (then), 20u);
}
