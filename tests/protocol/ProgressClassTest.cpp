/*
 * Checks how progress values and texts are stored and how listeners hear of them, with a
 * ChangeRecorder noting the value, text, source and thread of each message. A value change calls
 * listeners before setProgress returns, on the calling thread; a text change is posted and arrives
 * once the message loop runs. Tests therefore count value messages at once but run the loop before
 * counting texts. The last tests call from a worker, which needs the message-manager lock to tell
 * anyone.
 */
#include "protocol/BasicProtocolClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/ChangeRecorder.h"
#include "support/FunctionThread.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/TestImage.h"

#include <gtest/gtest.h>

namespace
{
    // The value passed in, the value expected back, and the number of messages for both calls
    // together, starting from a stored 0.0.
    struct RoundingCase
    {
        double value;
        double stored;
        std::size_t messages;
    };

    class ProgressRounding : public ::testing::TestWithParam<RoundingCase>
    {
    };
}

// Each value is set twice: a value that rounds to the stored one sends nothing, and the second
// call with the same value never sends a second message.
TEST_P (ProgressRounding, StoresWholeHundredthsAndSendsOnlyOnChange)
{
    const auto c = GetParam();
    ProgressClass reporter;
    reporter.source = &reporter;
    // Declared after the reporter, so it is destroyed first, while the broadcaster it listens to
    // still exists.
    ChangeRecorder recorder (reporter);

    reporter.setProgress (c.value);
    EXPECT_EQ (reporter.getProgress(), c.stored);
    EXPECT_EQ (recorder.count(), c.messages) << "value messages are synchronous";

    reporter.setProgress (c.value);
    EXPECT_EQ (reporter.getProgress(), c.stored);

    // Gives a late or repeated message the chance to arrive before the final count.
    MessageLoop::runFor (20);
    const auto calls = recorder.getCalls();
    ASSERT_EQ (calls.size(), c.messages);

    for (auto& call : calls)
    {
        EXPECT_EQ (call.value, c.stored);
        EXPECT_TRUE (call.messageManagerLocked);
    }
}

// 0.004 is 0.4 hundredths and rounds to the initial 0.0, so nothing is sent; 0.006 rounds up to
// 0.01. The values 0.125 and 0.375 are exact in binary and so are true ties: 12.5 goes down to 12,
// 37.5 up to 38.
INSTANTIATE_TEST_SUITE_P (Table, ProgressRounding,
                          ::testing::Values (RoundingCase { 0.004, 0.0, 0 },
                                             RoundingCase { 0.006, 0.01, 1 },
                                             RoundingCase { 0.995, 1.0, 1 },
                                             RoundingCase { 0.125, 0.12, 1 },   // half to even
                                             RoundingCase { 0.375, 0.38, 1 },   // half to even
                                             RoundingCase { 0.37, 0.37, 1 },
                                             RoundingCase { 1.0, 1.0, 1 }));

TEST (ProgressText, OnlyADifferentTextSendsOneLaterMessage)
{
    ProgressClass reporter;
    reporter.source = &reporter;
    ChangeRecorder recorder (reporter);

    reporter.setProgressText ({});
    MessageLoop::runFor (20);
    EXPECT_EQ (recorder.count(), 0u) << "the empty text is already stored";

    reporter.setProgressText ("Uploading firmware");
    // The loop has not run since the call, so the new text can already be read while its message
    // is still waiting.
    EXPECT_EQ (recorder.count(), 0u) << "text messages are asynchronous";
    EXPECT_EQ (reporter.getProgressText(), "Uploading firmware");
    MessageLoop::runFor (20);
    ASSERT_EQ (recorder.count(), 1u);
    EXPECT_TRUE (recorder.getCalls()[0].onMessageThread);

    reporter.setProgressText ("Uploading firmware");
    MessageLoop::runFor (20);
    EXPECT_EQ (recorder.count(), 1u);

    reporter.setProgressText ("uploading firmware");
    MessageLoop::runFor (20);
    ASSERT_EQ (recorder.count(), 2u) << "the comparison is case-sensitive";
    EXPECT_EQ (recorder.getCalls()[1].text, "uploading firmware");
}

// The content panel tells its broadcasters apart by comparing the source it is handed with the
// protocol and the interface panel it holds.
TEST (ProgressSource, ListenersRecogniseTheProtocolOnlyWhenItIsTheSource)
{
    RecordingInterface panel;
    TestImage image (TestImage::sysex ({ 3 }));
    // Held by its base type, so the comparisons below do not depend on the concrete test class.
    InterfaceBaseClass* const heldPanel = &panel;

    {
        BasicSysexProtocolClass sysex (&panel, &image);
        ProtocolBaseClass* const heldProtocol = &sysex;
        ChangeRecorder recorder (sysex);

        sysex.setProgress (0.5);
        sysex.setProgressText ("x");
        MessageLoop::runFor (20);

        const auto calls = recorder.getCalls();
        // One message from the value, sent at once, and one from the text, delivered while the
        // loop ran.
        ASSERT_EQ (calls.size(), 2u);

        for (auto& call : calls)
        {
            EXPECT_TRUE (call.source == heldProtocol);
            EXPECT_FALSE (call.source == heldPanel);
        }
    }

    {
        // The fixed-block protocol leaves the source null: its messages are nobody's.
        BasicProtocolClass blocks (&panel, &image);
        ProtocolBaseClass* const heldProtocol = &blocks;
        ChangeRecorder recorder (blocks);

        blocks.setProgress (0.5);
        blocks.setProgressText ("x");
        MessageLoop::runFor (20);

        const auto calls = recorder.getCalls();
        ASSERT_EQ (calls.size(), 2u);

        for (auto& call : calls)
        {
            EXPECT_FALSE (call.source == heldProtocol);
            EXPECT_FALSE (call.source == heldPanel);
            // Listeners still get a non-null source, so they can tell these messages apart only by
            // comparing, not by testing for null.
            EXPECT_NE (call.source, nullptr);
        }
    }
}

TEST (ProgressFromWorker, ListenerRunsOnTheWorkerUnderTheMessageManagerLock)
{
    ProgressClass reporter;
    reporter.source = &reporter;
    ChangeRecorder recorder (reporter);

    FunctionThread worker ([&] { reporter.setProgress (0.3); });
    worker.startThread();
    // The loop has to keep running here: the worker gets the lock only when the message thread
    // gives way to it, so a plain blocking wait would hold it up.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! worker.isThreadRunning(); }, 2000));

    const auto calls = recorder.getCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_FALSE (calls[0].onMessageThread);
    EXPECT_TRUE (calls[0].messageManagerLocked);
    EXPECT_EQ (calls[0].value, 0.3);
}

// The message thread waits for the worker without running its loop (as closing the window
// does), so the worker can never have the lock: the exit request must free it.
TEST (ProgressFromWorker, ExitRequestFreesAWorkerWaitingForTheLock)
{
    ProgressClass reporter;
    reporter.source = &reporter;
    ChangeRecorder recorder (reporter);

    FunctionThread worker ([&] { reporter.setProgress (0.3); });
    worker.startThread();
    // Time for the worker to reach the lock; sleeping dispatches no messages, so it stays blocked
    // there.
    juce::Thread::sleep (50);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    worker.signalThreadShouldExit();
    EXPECT_TRUE (worker.waitForThreadToExit (2000));
    // Far below the 2000 ms limit of the wait, so passing shows that the request itself woke the
    // worker.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0);

    EXPECT_EQ (reporter.getProgress(), 0.3) << "the value is stored even when nobody is told";
    // Running the loop now shows that the missed message was dropped, not merely delayed.
    MessageLoop::runFor (20);
    EXPECT_EQ (recorder.count(), 0u);
}
