#include "protocol/WorkerMessageLock.h"

bool WorkerMessageLock::enter (juce::Thread* threadToCheck)
{
    if (threadToCheck != nullptr)
        threadToCheck->addListener (this);

    // An abort left over from an earlier exit request makes one try fail at once: try again
    // while the thread may go on.
    bool gained = false;

    while (! gained && (threadToCheck == nullptr || ! threadToCheck->threadShouldExit()))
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

void WorkerMessageLock::exit()
{
    lock.exit();
}
