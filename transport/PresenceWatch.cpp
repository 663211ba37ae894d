#include "transport/PresenceWatch.h"

PresenceWatch::PresenceWatch (int intervalMs, std::function<void()> checkToRun)
    : juce::Thread ("Device presence"), interval (intervalMs), check (std::move (checkToRun))
{
    startThread();
}

PresenceWatch::~PresenceWatch()
{
    // Stopping wakes the wait below at once; a check takes well under a second.
    stopThread (10000);
}

void PresenceWatch::setPaused (bool shouldBePaused)
{
    paused = shouldBePaused;

    // A wake-up sent before the thread starts waiting is kept, so a resume is never lost.
    if (! shouldBePaused)
        notify();
}

void PresenceWatch::checkNow()
{
    // The wait below ends; while paused it only waits again.
    notify();
}

void PresenceWatch::run()
{
    while (! threadShouldExit())
    {
        wait (paused ? -1 : interval);

        if (! threadShouldExit() && ! paused)
            check();
    }
}
