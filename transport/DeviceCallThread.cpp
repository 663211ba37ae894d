#include "transport/DeviceCallThread.h"

#include <juce_events/juce_events.h>

#include <atomic>

struct DeviceCallThread::Job
{
    enum State { waitedFor, done, late };

    std::function<void()> call, whenLate;
    std::atomic<int> state { waitedFor };
    juce::WaitableEvent finished;
};

struct DeviceCallThread::Shared
{
    juce::CriticalSection lock;
    std::deque<std::shared_ptr<Job>> queue;  // not started
    int unfinished = 0;                       // posted, and its result not applied yet
    bool gone = false;                        // the thread's owner has gone: drop late results
    juce::WaitableEvent posted;

    void finished()
    {
        const juce::ScopedLock sl (lock);
        --unfinished;
    }
};

DeviceCallThread::DeviceCallThread()
    : juce::Thread ("MIDI device calls"), shared (std::make_shared<Shared>())
{
    startThread();
}

DeviceCallThread::~DeviceCallThread()
{
    {
        const juce::ScopedLock sl (shared->lock);
        shared->queue.clear();
        shared->gone = true;
    }

    signalThreadShouldExit();
    shared->posted.signal();

    // The call in progress may wait on the system for as long as the system takes; it is
    // never cut short.
    while (! waitForThreadToExit (1000))
        {}
}

bool DeviceCallThread::isBusy() const
{
    const juce::ScopedLock sl (shared->lock);
    return shared->unfinished > 0;
}

bool DeviceCallThread::runWithin (int waitMs, std::function<void()> call, std::function<void()> whenLate)
{
    auto job = std::make_shared<Job>();
    job->call = std::move (call);
    job->whenLate = std::move (whenLate);

    bool mayWait = waitMs > 0;

    {
        const juce::ScopedLock sl (shared->lock);
        mayWait = mayWait && shared->unfinished == 0;

        // Decided before the thread can see it: a call that finishes early must not be
        // applied here ahead of a late one posted before it.
        if (! mayWait)
            job->state = Job::late;

        ++shared->unfinished;
        shared->queue.push_back (job);
    }

    shared->posted.signal();

    if (! mayWait)
        return false;

    job->finished.wait (waitMs);

    // Whichever side moves the state first decides who applies the result.
    int expected = Job::waitedFor;

    if (job->state.compare_exchange_strong (expected, Job::late))
        return false;

    shared->finished();
    return true;
}

void DeviceCallThread::run()
{
    while (! threadShouldExit())
    {
        std::shared_ptr<Job> job;

        {
            const juce::ScopedLock sl (shared->lock);

            if (! shared->queue.empty())
            {
                job = shared->queue.front();
                shared->queue.pop_front();
            }
        }

        if (job == nullptr)
        {
            shared->posted.wait (-1);
            continue;
        }

        job->call();

        int expected = Job::waitedFor;
        const auto late = ! job->state.compare_exchange_strong (expected, Job::done);
        job->finished.signal();

        if (! late)
            continue;

        // Counted as unfinished until its result is applied, so that no later call's result
        // overtakes it.
        juce::MessageManager::callAsync ([weakShared = std::weak_ptr<Shared> (shared), job]
        {
            const auto stillThere = weakShared.lock();

            if (stillThere == nullptr)
                return;

            {
                const juce::ScopedLock sl (stillThere->lock);

                if (stillThere->gone)
                    return;
            }

            if (job->whenLate != nullptr)
                job->whenLate();

            stillThere->finished();
        });
    }
}
