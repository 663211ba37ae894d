/*
 * Gives a PresenceWatch a callback that counts, and reads the count from the test's thread: checks
 * repeat at the interval, cease during a pause and come at once on resuming, and destroying the
 * watch does not wait for the next one.
 */
#include "transport/PresenceWatch.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (PresenceWatch, ChecksEachIntervalAndNotWhilePaused)
{
    std::atomic<int> checks { 0 };
    PresenceWatch watch (5, [&] { ++checks; });

    ASSERT_TRUE (waitFor ([&] { return checks >= 3; }, 5000));

    watch.setPaused (true);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));  // a check under way ends
    const int whenPaused = checks;
    // Forty intervals of 5 ms, so a watch that ignored the pause would show.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_EQ (checks, whenPaused);

    watch.setPaused (false);
    EXPECT_TRUE (waitFor ([&] { return checks >= whenPaused + 3; }, 5000));
}

TEST (PresenceWatch, ResumingChecksAtOnceAndStoppingDoesNotWaitOutTheInterval)
{
    std::atomic<int> checks { 0 };
    const auto start = juce::Time::getMillisecondCounterHiRes();

    {
        // An hour between checks: only the resume can bring one.
        PresenceWatch watch (3600 * 1000, [&] { ++checks; });
        watch.setPaused (true);
        watch.setPaused (false);
        EXPECT_TRUE (waitFor ([&] { return checks == 1; }, 5000));
    }

    // Read after the destructor has run: stopping adds no check.
    EXPECT_EQ (checks, 1);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 60.0 * 1000.0) << "the destructor waited for the interval";
}
