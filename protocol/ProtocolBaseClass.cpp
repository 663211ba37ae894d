#include "ProtocolBaseClass.h"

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
        startThread (juce::Thread::Priority::low);
    }
    else if (getProgress() == Done)
    {
        setProgress (0.0);
        markPassStarted();
    }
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
