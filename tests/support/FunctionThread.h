#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A toolkit thread that runs one function; stopped, if still running, when it goes. */
class FunctionThread final : public juce::Thread
{
public:
    explicit FunctionThread (std::function<void()> bodyToRun)
        : juce::Thread ("Test worker"), body (std::move (bodyToRun)) {}

    ~FunctionThread() override { stopThread (2000); }

    void run() override { body(); }

private:
    std::function<void()> body;
};
