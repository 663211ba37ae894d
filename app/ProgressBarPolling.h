#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Lets the toolkit's progress bar read its value only while it can change.

    The bar reads the value it shows on a 30 ms timer of its own for as long as it is visible, and
    once the value is 1 it repaints at every reading: an idle window woke 33 times a second for a
    bar that did not move, more than everything else of ours together. This keeps the bar reading
    while an update runs and, after a change made with none running, until it has caught up.

    Message thread only; the bar must outlive it.
*/
class ProgressBarPolling final : private juce::Timer
{
public:
    /** The bar reads until it has caught up with its value, then rests. */
    explicit ProgressBarPolling (juce::ProgressBar& bar);
    ~ProgressBarPolling() override;

    /** An update runs: the bar reads its value until settle(). */
    void follow();

    /** Nothing runs: the bar reads on until it has caught up with its value, then rests. */
    void settle();

    bool isReading() const;

    /** The bar eases towards a new value by at most 0.0008 a millisecond, so it has shown any
        value within 1.25 s.
    */
    static constexpr int catchUpMs = 1500;

private:
    // The toolkit's own interval for the bar's readings.
    static constexpr int readingIntervalMs = 30;

    void timerCallback() override;

    juce::Timer& reading;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBarPolling)
};
