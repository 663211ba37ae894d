#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/**
    Calls a check on a thread of its own at a fixed interval, from construction until it is
    destroyed; the destructor waits for a check in progress. While paused it sleeps without
    waking; resuming runs a check at once.

    The open devices are looked for this way rather than with a message-thread timer: the
    toolkit's timer thread wakes ten times a second whatever the interval, and each tick would
    be a message-thread callback. This thread wakes once an interval, and the message thread
    hears from it only when the check finds something to do.
*/
class PresenceWatch final : private juce::Thread
{
public:
    PresenceWatch (int intervalMs, std::function<void()> checkToRun);
    ~PresenceWatch() override;

    /** Any thread. */
    void setPaused (bool shouldBePaused);

    /** Runs a check at once, unless paused; any thread (a system's notice that something ended). */
    void checkNow();

private:
    void run() override;

    const int interval;
    const std::function<void()> check;
    std::atomic<bool> paused { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresenceWatch)
};
