#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <thread>

/** Polls done every millisecond, without turning the message loop, until it is true or
    timeoutMs have passed; what done says then. For tests whose waits must not run the message
    thread's work (see MessageLoop.h for those that must).
*/
inline bool waitFor (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! done() && juce::Time::getMillisecondCounterHiRes() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    return done();
}
