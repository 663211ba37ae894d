#pragma once

#include "protocol/ProtocolBaseClass.h"

#include <mutex>
#include <vector>

/**
    A change listener on a progress reporter that keeps what it saw at every call: the source it
    was handed, the thread, and the reporter's value, text and (for a protocol) pass state then.
*/
class ChangeRecorder final : public juce::ChangeListener
{
public:
    struct Call
    {
        juce::ChangeBroadcaster* source;
        bool onMessageThread;
        bool messageManagerLocked;
        double value;
        juce::String text;
        bool passRunning;
        double timeMs;
    };

    explicit ChangeRecorder (ProgressClass& reporterToWatch)
        : reporter (reporterToWatch)
        , protocol (dynamic_cast<ProtocolBaseClass*> (&reporterToWatch))
    {
        reporter.addChangeListener (this);
    }

    ~ChangeRecorder() override
    {
        reporter.removeChangeListener (this);
    }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        Call call { source,
                    juce::MessageManager::getInstance()->isThisTheMessageThread(),
                    juce::MessageManager::existsAndIsLockedByCurrentThread(),
                    reporter.getProgress(),
                    reporter.getProgressText(),
                    protocol != nullptr && protocol->isPassRunning(),
                    juce::Time::getMillisecondCounterHiRes() };

        const std::lock_guard<std::mutex> lock (mutex);
        calls.push_back (std::move (call));
    }

    std::vector<Call> getCalls() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return calls;
    }

    std::size_t count() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return calls.size();
    }

    /** Synchronous value messages: the calls made on a thread other than the message thread. */
    std::vector<Call> workerCalls() const
    {
        std::vector<Call> out;

        for (auto& c : getCalls())
            if (! c.onMessageThread)
                out.push_back (c);

        return out;
    }

    /** The texts seen, each run of equal texts counted once. */
    juce::StringArray textsSeen() const
    {
        juce::StringArray texts;

        for (auto& c : getCalls())
            if (texts.isEmpty() || texts[texts.size() - 1] != c.text)
                texts.add (c.text);

        return texts;
    }

private:
    ProgressClass& reporter;
    ProtocolBaseClass* protocol;
    mutable std::mutex mutex;
    std::vector<Call> calls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChangeRecorder)
};
