#include "app/ProgressBarPolling.h"

namespace
{
    // The bar's reading timer is a private base of the toolkit's class; a C-style cast is the
    // one conversion the language allows to an inaccessible base.
    juce::Timer& readingTimerOf (juce::ProgressBar& bar)
    {
        return (juce::Timer&) bar;
    }
}

ProgressBarPolling::ProgressBarPolling (juce::ProgressBar& bar)
    : reading (readingTimerOf (bar))
{
    settle();
}

ProgressBarPolling::~ProgressBarPolling()
{
    stopTimer();
}

void ProgressBarPolling::follow()
{
    stopTimer();

    if (! reading.isTimerRunning())
        reading.startTimer (readingIntervalMs);
}

void ProgressBarPolling::settle()
{
    follow();
    startTimer (catchUpMs);
}

bool ProgressBarPolling::isReading() const
{
    return reading.isTimerRunning();
}

void ProgressBarPolling::timerCallback()
{
    stopTimer();
    reading.stopTimer();
}
