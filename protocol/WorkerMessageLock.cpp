#include "protocol/WorkerMessageLock.h"

bool WorkerMessageLock::enter (juce::Thread* threadToCheck)
{
    if (threadToCheck != nullptr)
        threadToCheck->addListener (this);

    // Each try waits until the message thread lets this one in or the exit request aborts it.
    // It fails at once for an abort left over from an earlier exit request (try again), and
    // for every try once the application has been asked to quit: the message thread takes no
    // more messages then, so give up rather than try again and again.
    bool gained = false;

    while (! gained && (threadToCheck == nullptr || ! threadToCheck->threadShouldExit()) && ! applicationQuits())
        gained = lock.tryEnter();

    if (threadToCheck != nullptr)
    {
        threadToCheck->removeListener (this);

        if (gained && threadToCheck->threadShouldExit())
        {
            lock.exit();
            gained = false;
        }
    }

    return gained;
}

bool WorkerMessageLock::applicationQuits()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->hasStopMessageBeenSent();
}

void WorkerMessageLock::exit()
{
    lock.exit();
}
