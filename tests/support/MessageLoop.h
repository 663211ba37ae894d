#pragma once

#include <juce_events/juce_events.h>

/** The test thread is the message thread: wait for workers by running the message loop, so
    that a worker that needs the message-manager lock can have it.
*/
namespace MessageLoop
{
    /** Runs the loop until done() or timeoutMs; returns done(). */
    template <typename Condition>
    bool runUntil (Condition done, double timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

        while (! done())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return done();

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return true;
    }

    /** Runs the loop for ms, delivering whatever is posted. */
    inline void runFor (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }
}
