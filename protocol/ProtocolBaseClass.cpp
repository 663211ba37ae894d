#include "ProtocolBaseClass.h"

namespace
{
    std::atomic<int> startFailures { 0 };
}

ProtocolBaseClass::ScopedStartFailure::ScopedStartFailure() { ++startFailures; }
ProtocolBaseClass::ScopedStartFailure::~ScopedStartFailure() { --startFailures; }

ProtocolBaseClass::ProtocolBaseClass (InterfaceBaseClass* interfaceToUse, FirmwareBaseClass* firmwareToSend)
    : juce::Thread ("Protocol Thread")
    , interface (interfaceToUse)
    , firmware (firmwareToSend)
{
}

ProtocolBaseClass::~ProtocolBaseClass() = default;

void ProtocolBaseClass::Upload()
{
    if (! isThreadRunning())
    {
        setProgress (0.0);
        markPassStarted();
        startWorker (juce::Thread::Priority::low);
    }
    else if (getProgress() == Done)
    {
        setProgress (0.0);
        markPassStarted();
    }
}

bool ProtocolBaseClass::startWorker (juce::Thread::Priority priority, const juce::String& textWhenNotStarted)
{
    if (startFailures.load() == 0 && startThread (priority))
        return true;

    if (textWhenNotStarted.isNotEmpty())
        setProgressText (textWhenNotStarted);

    // Nothing will end this pass if this does not: a front end waiting for its end would wait
    // for ever.
    setPassResult (PassResult::notStarted);
    markPassEnded();
    return false;
}

void ProtocolBaseClass::markPassEnded()
{
    // Through the reporter's own broadcaster, so that listeners take it for this protocol's.
    if (passRunning.exchange (false))
        juce::ChangeBroadcaster::sendChangeMessage();
}

juce::String ProtocolBaseClass::getKeepAwakeProblem() const
{
    const juce::ScopedLock sl (keepAwakeLock);
    return keepAwakeProblem;
}

void ProtocolBaseClass::setKeepAwakeProblem (const juce::String& problem)
{
    const juce::ScopedLock sl (keepAwakeLock);
    keepAwakeProblem = problem;
}
