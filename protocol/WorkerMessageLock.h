#pragma once

#include <juce_events/juce_events.h>

/**
    The message-manager lock, taken from a worker thread again and again through one object
    that lives as long as its owner.

    The toolkit's lock (JUCE 7.0.5) has the message thread signal the lock object once more
    after it has let the waiting thread in. A juce::MessageManagerLock on the worker's stack can
    be gone by then, when the worker was quick, and that signal lands in freed memory: the
    process ends with std::system_error in the middle of a pass (seen in the emulated VM). Kept
    here instead, the object is still there for the late signal, which the lock's own wait
    ignores the next time round. Destroy it on the message thread, or once no message thread
    runs: only there can no late signal be on its way. (JUCE 8's lock sends no late signal, and
    the one object serves as well there.)
*/
class WorkerMessageLock final : private juce::Thread::Listener
{
public:
    WorkerMessageLock() = default;
    ~WorkerMessageLock() override = default;

    /** Waits for the lock, without spinning. With a thread, gives up (false) once that thread
        is asked to exit, so a message thread that waits for it to end is not kept waiting for
        the lock. Gives up too once the application has been asked to quit: the message thread
        lets nobody in after that. On the message thread it holds the lock already: true at once.
    */
    bool enter (juce::Thread* threadToCheck);

    /** Lets the lock go after an enter that returned true. */
    void exit();

    /** enter() for the life of a scope. */
    class Scoped final
    {
    public:
        Scoped (WorkerMessageLock& lockToUse, juce::Thread* threadToCheck)
            : owner (lockToUse), gained (lockToUse.enter (threadToCheck)) {}

        ~Scoped()
        {
            if (gained)
                owner.exit();
        }

        bool lockWasGained() const noexcept { return gained; }

    private:
        WorkerMessageLock& owner;
        const bool gained;

        JUCE_DECLARE_NON_COPYABLE (Scoped)
    };

private:
    void exitSignalSent() override { lock.abort(); }
    static bool applicationQuits();

    juce::MessageManager::Lock lock;

    JUCE_DECLARE_NON_COPYABLE (WorkerMessageLock)
};
