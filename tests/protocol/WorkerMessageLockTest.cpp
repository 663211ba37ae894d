#include "protocol/WorkerMessageLock.h"
#include "support/FunctionThread.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>

// One object, taken and let go many times while the message thread runs its loop, as the sender
// does once a progress step: every time the worker really holds the lock (a call posted to the
// message thread meanwhile waits until it is let go), and the message thread's late signal of
// each round lands in a lock that is still there.
TEST (WorkerMessageLock, TakenAgainAndAgainHoldsTheMessageThreadEachTime)
{
    WorkerMessageLock lock;
    std::atomic<int> messageThreadCalls { 0 };
    std::atomic<int> rounds { 0 }, heldWithoutTheLock { 0 }, callsWhileHeld { 0 };
    constexpr int roundsToRun = 3000;

    FunctionThread worker ([&]
    {
        for (int i = 0; i < roundsToRun; ++i)
        {
            // Every third round the message thread has something queued behind the lock.
            if (i % 3 == 0)
                juce::MessageManager::callAsync ([&] { ++messageThreadCalls; });

            const WorkerMessageLock::Scoped held (lock, juce::Thread::getCurrentThread());

            if (! held.lockWasGained())
                return;

            if (! juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
                ++heldWithoutTheLock;

            const auto before = messageThreadCalls.load();
            juce::Thread::yield();

            if (messageThreadCalls.load() != before)
                ++callsWhileHeld;

            ++rounds;
        }
    });

    worker.startThread();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! worker.isThreadRunning(); }, 60000));
    MessageLoop::runFor (20);

    EXPECT_EQ (rounds.load(), roundsToRun);
    EXPECT_EQ (heldWithoutTheLock.load(), 0);
    EXPECT_EQ (callsWhileHeld.load(), 0) << "the message thread ran a call while the worker held the lock";
    EXPECT_EQ (messageThreadCalls.load(), roundsToRun / 3);
}

// The message thread waits for the worker without running its loop (as closing the window
// does): the exit request frees the worker. The same object then serves the next worker, the
// abort left in it by the exit request notwithstanding.
TEST (WorkerMessageLock, ExitRequestFreesTheWaitAndTheObjectServesTheNextWorker)
{
    WorkerMessageLock lock;
    std::atomic<int> firstResult { -1 }, secondResult { -1 };

    {
        FunctionThread first ([&] { firstResult = lock.enter (juce::Thread::getCurrentThread()) ? 1 : 0; });
        first.startThread();
        juce::Thread::sleep (50);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        first.signalThreadShouldExit();
        EXPECT_TRUE (first.waitForThreadToExit (2000));
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0);
        EXPECT_EQ (firstResult.load(), 0);
    }

    MessageLoop::runFor (20);

    FunctionThread second ([&]
    {
        const WorkerMessageLock::Scoped held (lock, juce::Thread::getCurrentThread());
        secondResult = held.lockWasGained()
                        && juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager() ? 1 : 0;
    });
    second.startThread();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! second.isThreadRunning(); }, 2000));
    EXPECT_EQ (secondResult.load(), 1);
}

TEST (WorkerMessageLock, OnTheMessageThreadItIsHeldAlready)
{
    WorkerMessageLock lock;
    const WorkerMessageLock::Scoped held (lock, nullptr);
    EXPECT_TRUE (held.lockWasGained());
}
