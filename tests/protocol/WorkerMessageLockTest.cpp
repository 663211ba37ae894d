#include "protocol/WorkerMessageLock.h"
#include "support/FunctionThread.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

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

// Taken on the message thread (the progress set there before a pass), the same object then
// serves the pass's worker at once.
TEST (WorkerMessageLock, OnTheMessageThreadItIsHeldAlreadyAndTheWorkerTakesItAfter)
{
    WorkerMessageLock lock;

    {
        const WorkerMessageLock::Scoped held (lock, nullptr);
        EXPECT_TRUE (held.lockWasGained());
        EXPECT_TRUE (juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager());
    }

    std::atomic<int> workerResult { -1 };
    FunctionThread worker ([&]
    {
        const WorkerMessageLock::Scoped held (lock, juce::Thread::getCurrentThread());
        workerResult = held.lockWasGained()
                        && juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager() ? 1 : 0;
    });
    worker.startThread();
    const auto ended = MessageLoop::runUntil ([&] { return ! worker.isThreadRunning(); }, 2000);
    worker.stopThread (1000);

    EXPECT_TRUE (ended) << "the worker could not take the lock";
    EXPECT_EQ (workerResult.load(), 1);
}

namespace
{
    /** Asks the application to quit, then takes the lock from a toolkit thread and from a
        plain one; ends the process with 0 once both have given up.
    */
    [[noreturn]] void takeTheLockAfterAQuit()
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        WorkerMessageLock workersLock, plainLock;  // one object for each thread, as the program has
        std::atomic<int> withThread { -1 };
        std::atomic<int> withoutThread { -1 };

        FunctionThread worker ([&] { withThread = workersLock.enter (juce::Thread::getCurrentThread()) ? 1 : 0; });
        worker.startThread();
        std::thread plain ([&] { withoutThread = plainLock.enter (nullptr) ? 1 : 0; });

        for (int waited = 0; waited < 5000 && (withThread < 0 || withoutThread < 0); waited += 10)
            juce::Thread::sleep (10);

        const auto gaveUp = withThread == 0 && withoutThread == 0;
        std::fprintf (stderr, gaveUp ? "gave up\n" : "still trying after 5 s\n");
        std::fflush (stderr);
        std::_Exit (gaveUp ? 0 : 1);
    }
}

// Once the application has been asked to quit, the message thread lets nobody in, and every
// try at the lock fails at once: the worker gives up instead of trying for ever (the thread
// is never asked to exit here, as when the quit comes from the system rather than the window).
// A quit cannot be taken back, so this runs in a process of its own.
TEST (WorkerMessageLockDeathTest, GivesUpOnceTheApplicationHasBeenAskedToQuit)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (takeTheLockAfterAQuit(), ::testing::ExitedWithCode (0), "gave up");
}
