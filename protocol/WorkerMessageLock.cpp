#include "protocol/WorkerMessageLock.h"

bool WorkerMessageLock::enter (juce::Thread* threadToCheck)
{
    // The message thread holds it already. The toolkit's lock must not be entered from there:
    // JUCE 8's lets go of its own entry guard only for a thread it let in, so an enter and exit
    // on the message thread would leave the object barred to the worker for good.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return true;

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
    if (juce::MessageManager::existsAndIsCurrentThread())
        return;

    lock.exit();
}
