#include "protocol/BasicSysexProtocolClass.h"
#include "support/ChangeRecorder.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/SysexPassChecks.h"
#include "support/TestImage.h"

#include <gtest/gtest.h>

namespace
{
    const juce::String uploading { BasicSysexProtocolClass::uploadingText };
    const juce::String completed { BasicSysexProtocolClass::completedText };
    const juce::String damaged { BasicSysexProtocolClass::damagedImageText };

    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    /** A protocol over a recording panel, with a listener on it. */
    struct Rig
    {
        explicit Rig (std::vector<juce::uint8> bytes)
            : image (std::move (bytes))
            , protocol (std::make_unique<BasicSysexProtocolClass> (&panel, &image))
            , recorder (std::make_unique<ChangeRecorder> (*protocol))
        {
        }

        ~Rig()
        {
            recorder.reset();
            protocol.reset();
        }

        bool runUntilThreadEnds (double timeoutMs = 5000)
        {
            return MessageLoop::runUntil ([this] { return ! protocol->isThreadRunning(); }, timeoutMs);
        }

        bool runUntilTxCount (std::size_t count, double timeoutMs = 5000)
        {
            return MessageLoop::runUntil ([&] { return panel.getTxCount() >= count; }, timeoutMs);
        }

        /** Calls Upload and returns the listener calls it made before returning. */
        std::vector<ChangeRecorder::Call> uploadAndRecord()
        {
            const auto before = recorder->count();
            protocol->Upload();
            auto calls = recorder->getCalls();
            calls.erase (calls.begin(), calls.begin() + (std::ptrdiff_t) before);
            return calls;
        }

        RecordingInterface panel;
        TestImage image;
        std::unique_ptr<BasicSysexProtocolClass> protocol;
        std::unique_ptr<ChangeRecorder> recorder;
    };

    /** What every completed pass leaves behind, as the content panel would see it. */
    void expectCompletedPass (const Rig& rig)
    {
        const auto calls = rig.recorder->getCalls();
        ASSERT_FALSE (calls.empty());

        EXPECT_EQ (rig.protocol->getProgress(), ProtocolBaseClass::Done);
        EXPECT_EQ (rig.protocol->getProgressText(), completed);
        EXPECT_EQ (rig.recorder->textsSeen(), juce::StringArray (uploading, completed));
        EXPECT_TRUE (rig.panel.isEnabledNow());
        EXPECT_FALSE (rig.protocol->isPassRunning());
        EXPECT_EQ (rig.protocol->getPassResult(), ProtocolBaseClass::PassResult::completed);
        EXPECT_FALSE (calls.back().passRunning) << "the last message tells that the pass ended";

        for (auto& call : calls)
            EXPECT_TRUE (call.source == static_cast<ProtocolBaseClass*> (rig.protocol.get()));

        // Disabled before the first Tx, enabled again only after the last.
        const auto sent = rig.panel.getSent();
        const auto changes = rig.panel.getEnabledChanges();
        ASSERT_FALSE (sent.empty());
        ASSERT_FALSE (changes.empty());
        EXPECT_FALSE (changes.front().enabled);
        EXPECT_LT (changes.front().timeMs, sent.front().timeMs);
        EXPECT_TRUE (changes.back().enabled);
        EXPECT_GT (changes.back().timeMs, sent.back().timeMs);

        // Synchronous value messages rise in hundredths up to Done.
        auto previous = 0.0;

        for (auto& call : rig.recorder->workerCalls())
        {
            EXPECT_GT (call.value, previous);
            EXPECT_TRUE (call.messageManagerLocked);
            previous = call.value;
        }

        EXPECT_EQ (previous, ProtocolBaseClass::Done);
    }

    std::vector<juce::uint8> threeByteMessages (std::size_t count)
    {
        std::vector<juce::uint8> bytes;

        for (std::size_t i = 0; i < count; ++i)
            bytes.insert (bytes.end(), { 0xf0, (juce::uint8) (i & 0x7f), 0xf7 });

        return bytes;
    }

    struct ImageCase
    {
        const char* name;
        std::vector<juce::uint8> bytes;
    };

    class SysexPass : public ::testing::TestWithParam<ImageCase>
    {
    };
}

TEST_P (SysexPass, SendsEachWholeMessagePacedAndCompletes)
{
    Rig rig (GetParam().bytes);
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (20);

    expectWholePacedPass (rig.panel, rig.image);
    expectCompletedPass (rig);
    EXPECT_EQ (rig.panel.presenceChecks.load(), (int) rig.panel.getTxCount() + 1) << "before each message and after the last";
}

INSTANTIATE_TEST_SUITE_P (Images, SysexPass,
                          ::testing::Values (ImageCase { "OneMessageFillingTheImage", TestImage::sysex ({ 50 }) },
                                             ImageCase { "ThreeByteMessages", threeByteMessages (60) },
                                             ImageCase { "MixedLengths", TestImage::sysex ({ 3, 40, 2, 100, 3 }) }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (SysexUploadStates, IdleWithValueZeroStartsAPassWithoutAValueMessage)
{
    Rig rig (TestImage::sysex ({ 3, 3 }));

    EXPECT_TRUE (rig.uploadAndRecord().empty());
    EXPECT_TRUE (rig.protocol->isThreadRunning());
    EXPECT_TRUE (rig.protocol->isPassRunning());

    ASSERT_TRUE (rig.runUntilThreadEnds());
    expectWholePacedPass (rig.panel, rig.image);
}

TEST (SysexUploadStates, DoneUploadResetsAndSendsTheWholeImageAgain)
{
    Rig rig (TestImage::sysex ({ 3, 20, 3 }));
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (20);
    ASSERT_EQ (rig.protocol->getProgress(), ProtocolBaseClass::Done);

    const auto calls = rig.uploadAndRecord();
    ASSERT_EQ (calls.size(), 1u) << "one synchronous message for the reset";
    EXPECT_EQ (calls[0].value, 0.0);
    EXPECT_TRUE (calls[0].onMessageThread);
    EXPECT_EQ (rig.protocol->getProgress(), 0.0);
    EXPECT_TRUE (rig.protocol->isThreadRunning());

    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (20);
    expectWholePacedPass (rig.panel, rig.image, 3);
    EXPECT_EQ (rig.protocol->getProgress(), ProtocolBaseClass::Done);
    EXPECT_TRUE (rig.panel.isEnabledNow());
}

TEST (SysexUploadStates, SendingIgnoresUploadAndDisablesThePanelAgainBeforeEachMessage)
{
    Rig rig (TestImage::sysex ({ 60, 60, 60, 60 }));
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilTxCount (1));

    const auto value = rig.protocol->getProgress();
    EXPECT_TRUE (rig.uploadAndRecord().empty());
    EXPECT_EQ (rig.protocol->getProgress(), value);

    // A listener that enables the panel mid-pass sees it disabled again before the next Tx.
    rig.panel.setEnabled (true);

    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (20);
    expectWholePacedPass (rig.panel, rig.image);
    expectCompletedPass (rig);
}

// Completing: every byte is sent (stored progress 1.0) but the worker has not yet returned.
// The worker is parked there by keeping the message loop still, so it cannot take the lock it
// needs to enable the panel.
TEST (SysexUploadStates, CompletingUploadResetsTheValueAndStartsNothing)
{
    Rig rig (TestImage::sysex ({ 600, 3 }));

    // The completion text is posted before the worker asks for the message-manager lock to
    // enable the panel, so the message thread hears it while the worker is still running with
    // its pass complete: an Upload made then lands in the completing span.
    struct UploadOnCompletion final : public juce::ChangeListener
    {
        explicit UploadOnCompletion (Rig& r) : rig (r) {}

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            if (done || ! juce::MessageManager::getInstance()->isThisTheMessageThread()
                || rig.protocol->getProgressText() != completed)
                return;

            done = true;
            threadWasRunning = rig.protocol->isThreadRunning();
            valueBefore = rig.protocol->getProgress();
            calls = rig.uploadAndRecord();
        }

        Rig& rig;
        bool done = false, threadWasRunning = false;
        double valueBefore = 0.0;
        std::vector<ChangeRecorder::Call> calls;
    } uploader (rig);

    rig.protocol->addChangeListener (&uploader);
    rig.protocol->Upload();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return uploader.done; }, 5000));

    ASSERT_TRUE (uploader.threadWasRunning);
    EXPECT_EQ (uploader.valueBefore, ProtocolBaseClass::Done);
    ASSERT_EQ (uploader.calls.size(), 1u);
    EXPECT_EQ (uploader.calls[0].value, 0.0);
    EXPECT_EQ (rig.protocol->getProgress(), 0.0);

    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (50);
    rig.protocol->removeChangeListener (&uploader);

    EXPECT_EQ (rig.panel.getTxCount(), 2u) << "no new pass";
    EXPECT_EQ (rig.protocol->getProgress(), 0.0);
    EXPECT_EQ (rig.protocol->getProgressText(), completed);
    EXPECT_TRUE (rig.panel.isEnabledNow());
    EXPECT_FALSE (rig.protocol->isPassRunning());
}

TEST (SysexUploadStates, StoppedUploadSendsTheWholeImageFromTheStart)
{
    Rig rig (TestImage::sysex ({ 60, 60, 60 }));
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilTxCount (1));

    rig.protocol->signalThreadShouldExit();
    ASSERT_TRUE (rig.protocol->waitForThreadToExit (2000));
    ASSERT_EQ (rig.panel.getTxCount(), 1u);

    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (20);

    expectWholePacedPass (rig.panel, rig.image, 1);
    EXPECT_EQ (rig.protocol->getProgress(), ProtocolBaseClass::Done);
    EXPECT_EQ (rig.protocol->getProgressText(), completed);
    EXPECT_TRUE (rig.panel.isEnabledNow());
}

namespace
{
    enum class ExitBy
    {
        signalThenWaitWithoutRunningTheLoop,  // as closing the main window does
        signalWhileTheWorkerWaitsForTheLock,
        destroyingTheProtocol,
    };

    class SysexExitRequest : public ::testing::TestWithParam<ExitBy>
    {
    };
}

// Message 1 of three 600-byte messages (210 ms pause each) has just gone out when the exit
// request comes: it finishes its pause, nothing more is sent, and the thread ends by itself.
TEST_P (SysexExitRequest, EndsAfterTheCurrentMessageWithoutCompleting)
{
    Rig rig (TestImage::sysex ({ 600, 600, 600 }));
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilTxCount (1));

    const auto firstTx = rig.panel.getSent()[0].timeMs;
    const double pause = 600 / 3 + 10;
    double requested = 0, ended = 0;

    switch (GetParam())
    {
        case ExitBy::signalThenWaitWithoutRunningTheLoop:
            requested = now();
            rig.protocol->signalThreadShouldExit();
            ASSERT_TRUE (rig.protocol->waitForThreadToExit (2000));
            ended = now();
            break;

        case ExitBy::signalWhileTheWorkerWaitsForTheLock:
            juce::Thread::sleep ((int) pause + 200);  // the pause is over; the worker wants the lock
            requested = now();
            rig.protocol->signalThreadShouldExit();
            ASSERT_TRUE (rig.protocol->waitForThreadToExit (2000));
            ended = now();
            break;

        case ExitBy::destroyingTheProtocol:
            rig.recorder.reset();
            requested = now();
            rig.protocol.reset();
            ended = now();
            break;
    }

    // A correctness bound: the thread ended by itself, long before any time-out would kill it.
    EXPECT_GE (ended - firstTx, pause - 1) << "message 1 finishes its pause";
    EXPECT_LT (ended - std::max (requested, firstTx + pause), 500.0);

    MessageLoop::runFor (300);
    EXPECT_EQ (rig.panel.getTxCount(), 1u) << "no message after the exit request";
    EXPECT_FALSE (rig.panel.isEnabledNow()) << "the panel stays disabled";

    if (rig.protocol != nullptr)
    {
        EXPECT_EQ (rig.protocol->getProgressText(), uploading);
        EXPECT_EQ (rig.recorder->textsSeen(), juce::StringArray (uploading));
        EXPECT_FALSE (rig.protocol->isPassRunning());
        EXPECT_FALSE (rig.recorder->getCalls().back().passRunning);
    }
}

INSTANTIATE_TEST_SUITE_P (Ways, SysexExitRequest,
                          ::testing::Values (ExitBy::signalThenWaitWithoutRunningTheLoop,
                                             ExitBy::signalWhileTheWorkerWaitsForTheLock,
                                             ExitBy::destroyingTheProtocol),
                          [] (const auto& info)
                          {
                              switch (info.param)
                              {
                                  case ExitBy::signalThenWaitWithoutRunningTheLoop: return "SignalThenWait";
                                  case ExitBy::signalWhileTheWorkerWaitsForTheLock: return "SignalWhileWaitingForLock";
                                  case ExitBy::destroyingTheProtocol: return "Destroy";
                              }
                              return "";
                          });

namespace
{
    class SysexMalformedImage : public ::testing::TestWithParam<ImageCase>
    {
    };
}

TEST_P (SysexMalformedImage, SendsNothingSaysSoAndEnds)
{
    Rig rig (GetParam().bytes);
    rig.panel.setEnabled (false);

    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds (2000));
    MessageLoop::runFor (20);

    EXPECT_EQ (rig.panel.getTxCount(), 0u);
    EXPECT_EQ (rig.protocol->getProgressText(), damaged);
    EXPECT_TRUE (rig.panel.isEnabledNow());
    EXPECT_EQ (rig.protocol->getProgress(), 0.0);
    EXPECT_FALSE (rig.protocol->isPassRunning());

    // The panel learns of the end from a message of the protocol's own.
    const auto calls = rig.recorder->getCalls();
    ASSERT_FALSE (calls.empty());
    EXPECT_TRUE (calls.back().source == static_cast<ProtocolBaseClass*> (rig.protocol.get()));
    EXPECT_EQ (calls.back().text, damaged);
    EXPECT_FALSE (calls.back().passRunning);
    EXPECT_EQ (rig.recorder->textsSeen(), juce::StringArray (damaged));

    // Refused again, the same way, on the next try.
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds (2000));
    EXPECT_EQ (rig.panel.getTxCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P (Images, SysexMalformedImage,
                          ::testing::Values (ImageCase { "Empty", {} },
                                             ImageCase { "NoF0First", { 0x01, 0xf0, 0x01, 0xf7 } },
                                             ImageCase { "NoF7", { 0xf0, 0x01, 0x02 } },
                                             ImageCase { "StatusByteInside", { 0xf0, 0x01, 0x90, 0x02, 0xf7 } },
                                             ImageCase { "TrailingBytes", { 0xf0, 0x01, 0xf7, 0x05 } },
                                             ImageCase { "LastMessageUnterminated", { 0xf0, 0x01, 0xf7, 0xf0, 0x02 } }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct DeviceLoss
{
    const char* name;
    int goneAfterTx;        // -1: gone before the pass starts
    int refusedTx;          // this Tx is not handed over (-1: none is refused)
    std::size_t txCount;    // the Tx calls the pass makes
    double valueAfter;      // the reported value it ends with
    juce::uint32 counted;   // the messages it counts as sent
};

void PrintTo (const DeviceLoss& d, std::ostream* os) { *os << d.name; }

class SysexDeviceLost : public ::testing::TestWithParam<DeviceLoss>
{
};

// 609 bytes: after the third message 606 / 609 = 0.995, which would round to Done.
TEST_P (SysexDeviceLost, EndsThePassWithNothingMoreSentAndTheControlsUsable)
{
    const auto loss = GetParam();
    Rig rig (TestImage::sysex ({ 3, 3, 600, 3 }));

    rig.panel.present = loss.goneAfterTx >= 0 || loss.refusedTx >= 0;
    rig.panel.refuseTx = loss.refusedTx;
    rig.panel.afterTx = [&] (std::size_t index)
    {
        if ((int) index == loss.goneAfterTx)
            rig.panel.present = false;
    };

    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (50);

    EXPECT_EQ (rig.panel.getTxCount(), loss.txCount);
    EXPECT_EQ (rig.protocol->getMessagesSent(), loss.counted);
    EXPECT_EQ (rig.protocol->getProgress(), loss.valueAfter);
    EXPECT_EQ (rig.protocol->getProgressText(), juce::String (BasicSysexProtocolClass::deviceLostText));
    EXPECT_EQ (rig.protocol->getPassResult(), ProtocolBaseClass::PassResult::deviceLost);
    EXPECT_FALSE (rig.protocol->isPassRunning());
    EXPECT_TRUE (rig.panel.isEnabledNow()) << "the device can be picked again";

    for (auto& call : rig.recorder->getCalls())
        EXPECT_LT (call.value, ProtocolBaseClass::Done) << "a pass that lost its device never reports Done";

    // Picked again: the next update sends the whole image from its first message.
    rig.panel.afterTx = nullptr;
    rig.panel.refuseTx = -1;
    rig.panel.present = true;
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (50);

    expectWholePacedPass (rig.panel, rig.image, loss.txCount);
    EXPECT_EQ (rig.protocol->getProgress(), ProtocolBaseClass::Done);
    EXPECT_EQ (rig.protocol->getPassResult(), ProtocolBaseClass::PassResult::completed);
}

INSTANTIATE_TEST_SUITE_P (Moments, SysexDeviceLost,
                          ::testing::Values (DeviceLoss { "BeforeTheFirstMessage", -1, -1, 0, 0.0, 0 },
                                             DeviceLoss { "AfterTheFirstMessage", 0, -1, 1, 0.0, 1 },
                                             DeviceLoss { "WhenTheValueWouldRoundToDone", 2, -1, 3, 0.99, 3 },
                                             DeviceLoss { "RightAfterTheLastMessage", 3, -1, 4, 0.99, 3 },
                                             DeviceLoss { "FirstHandOverRefused", -2, 0, 1, 0.0, 0 },
                                             DeviceLoss { "SecondHandOverRefused", -2, 1, 2, 0.0, 1 },
                                             DeviceLoss { "LastHandOverRefused", -2, 3, 4, 0.99, 3 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (SysexUploadStates, ADeviceGoneAfterTheLastCheckLeavesTheUpdateCompleted)
{
    Rig rig (TestImage::sysex ({ 3, 600, 3 }));
    std::atomic<int> checksAtLastTx { -1 };

    rig.panel.afterTx = [&] (std::size_t index)
    {
        if (index == 2)
            checksAtLastTx = rig.panel.presenceChecks.load();
    };

    rig.protocol->Upload();

    // Gone as soon as the check after the last message has been answered.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return checksAtLastTx >= 0 && rig.panel.presenceChecks > checksAtLastTx; }, 5000));
    rig.panel.present = false;

    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (20);
    expectCompletedPass (rig);
}

//==============================================================================
// Behind a slow link the last bytes may still be queued in the computer when the last pause
// ends: the pass waits for the transport to say they reached the device, and counts the last
// message only then.
TEST (SysexDelivery, TheLastMessageCountsOnlyOnceTheTransportSaysItWasDelivered)
{
    Rig rig (TestImage::sysex ({ 3, 600, 30 }));
    rig.panel.holdDelivery = true;
    rig.protocol->Upload();

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return rig.panel.deliveryWaitAtTx.load() >= 0; }, 5000));
    MessageLoop::runFor (50);

    EXPECT_EQ (rig.panel.deliveryCountStartedAtTx.load(), 0) << "counted from before the first message";
    EXPECT_EQ (rig.panel.deliveryWaitAtTx.load(), 3) << "waited for after the last message";

    const auto sent = rig.panel.getSent();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_GE (rig.panel.deliveryWaitStartMs.load() - sent.back().timeMs, 30.0 / 3 + 10) << "after the last pause";

    // While the device has not got it all, the pass runs and shows less than Done.
    EXPECT_TRUE (rig.protocol->isPassRunning());
    EXPECT_EQ (rig.protocol->getMessagesSent(), 2u);
    EXPECT_EQ (rig.protocol->getProgress(), 0.95) << "where the last pause left it (603 of 633 bytes)";
    EXPECT_EQ (rig.protocol->getProgressText(), uploading);

    rig.panel.holdDelivery = false;
    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (50);

    EXPECT_EQ (rig.protocol->getMessagesSent(), 3u);
    EXPECT_EQ (rig.protocol->getBytesSent(), 633u);
    expectCompletedPass (rig);
}

struct DeliveryCase
{
    const char* name;
    DeliveryOutcome delivery;
    ProtocolBaseClass::PassResult result;
    const char* text;
    bool completes;
};

void PrintTo (const DeliveryCase& d, std::ostream* os) { *os << d.name; }

class SysexDeliveryOutcome : public ::testing::TestWithParam<DeliveryCase>
{
};

// Each way the wait for the last bytes ends is told in its own words; only the two that
// leave the device connected with every byte sent complete the pass.
TEST_P (SysexDeliveryOutcome, EndsThePassWithItsOwnResultAndWords)
{
    const auto c = GetParam();
    Rig rig (TestImage::sysex ({ 3, 600, 30 }));
    rig.panel.delivery = c.delivery;
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());
    MessageLoop::runFor (50);

    EXPECT_EQ (rig.panel.getTxCount(), 3u);
    EXPECT_EQ (rig.protocol->getPassResult(), c.result);
    EXPECT_EQ (rig.protocol->getProgressText(), juce::String (c.text));
    EXPECT_EQ (rig.recorder->textsSeen(), juce::StringArray (uploading, c.text));
    EXPECT_TRUE (rig.panel.isEnabledNow()) << "the device can be picked again";
    EXPECT_FALSE (rig.protocol->isPassRunning());

    if (c.completes)
    {
        EXPECT_EQ (rig.protocol->getMessagesSent(), 3u);
        EXPECT_EQ (rig.protocol->getBytesSent(), 633u);
        EXPECT_EQ (rig.protocol->getProgress(), ProtocolBaseClass::Done);
        return;
    }

    EXPECT_EQ (rig.protocol->getMessagesSent(), 2u);
    EXPECT_EQ (rig.protocol->getBytesSent(), 603u);
    EXPECT_EQ (rig.protocol->getProgress(), 0.95) << "where the last pause left it (603 of 633 bytes)";

    for (auto& call : rig.recorder->getCalls())
        EXPECT_LT (call.value, ProtocolBaseClass::Done);
}

INSTANTIATE_TEST_SUITE_P (Outcomes, SysexDeliveryOutcome, ::testing::Values (
    DeliveryCase { "Delivered", DeliveryOutcome::delivered, ProtocolBaseClass::PassResult::completed, BasicSysexProtocolClass::completedText, true },
    DeliveryCase { "Unconfirmed", DeliveryOutcome::unconfirmed, ProtocolBaseClass::PassResult::unconfirmed, BasicSysexProtocolClass::unconfirmedText, true },
    DeliveryCase { "DeviceGone", DeliveryOutcome::deviceGone, ProtocolBaseClass::PassResult::deviceLost, BasicSysexProtocolClass::deviceLostText, false },
    DeliveryCase { "BytesDropped", DeliveryOutcome::bytesDropped, ProtocolBaseClass::PassResult::bytesDropped, BasicSysexProtocolClass::bytesDroppedText, false },
    DeliveryCase { "Stalled", DeliveryOutcome::stalled, ProtocolBaseClass::PassResult::stalled, BasicSysexProtocolClass::stalledText, false },
    DeliveryCase { "TookTooLong", DeliveryOutcome::tookTooLong, ProtocolBaseClass::PassResult::tookTooLong, BasicSysexProtocolClass::tookTooLongText, false }),
    [] (const auto& info) { return std::string (info.param.name); });

// A thread that fails to start leaves nothing to end the pass: Upload ends it, so that the
// window's controls come back and the command line's wait for the end returns.
TEST (SysexUploadStates, AWorkerThatDoesNotStartIsAFailedPassThatSendsNothing)
{
    Rig rig (TestImage::sysex ({ 3, 600, 3 }));

    {
        const ProtocolBaseClass::ScopedStartFailure noThreads;
        rig.protocol->Upload();
    }

    EXPECT_FALSE (rig.protocol->isPassRunning());
    EXPECT_FALSE (rig.protocol->isThreadRunning());
    EXPECT_EQ (rig.protocol->getPassResult(), ProtocolBaseClass::PassResult::notStarted);
    MessageLoop::runFor (50);

    EXPECT_EQ (rig.panel.getTxCount(), 0u);
    EXPECT_EQ (rig.protocol->getProgressText(), juce::String (BasicSysexProtocolClass::notStartedText));
    ASSERT_FALSE (rig.recorder->getCalls().empty());
    EXPECT_FALSE (rig.recorder->getCalls().back().passRunning) << "listeners learn that it ended";

    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());
    EXPECT_EQ (rig.protocol->getPassResult(), ProtocolBaseClass::PassResult::completed) << "the next start works";
}

TEST (SysexDelivery, AStopWhileWaitingForDeliveryEndsThePassWithoutCompleting)
{
    Rig rig (TestImage::sysex ({ 3, 30 }));
    rig.panel.holdDelivery = true;
    rig.protocol->Upload();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return rig.panel.deliveryWaitAtTx.load() >= 0; }, 5000));

    EXPECT_TRUE (rig.protocol->stopThread (2000)) << "the wait gives way to a stop";

    EXPECT_EQ (rig.protocol->getPassResult(), ProtocolBaseClass::PassResult::stopped);
    EXPECT_NE (rig.protocol->getProgressText(), completed);
    EXPECT_EQ (rig.protocol->getMessagesSent(), 1u);
}

// A hand-over that takes long (a device that takes the bytes only at its end) must not eat
// into the pause before the next one: only the first of these Tx calls is held.
TEST (SysexPacing, ThePauseCountsFromTheEndOfASlowHandOver)
{
    Rig rig (TestImage::sysex ({ 9, 9, 9 }));
    rig.panel.beforeTx = [] (std::size_t index)
    {
        if (index == 0)
            juce::Thread::sleep (40);
    };

    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());
    rig.panel.beforeTx = nullptr;
    MessageLoop::runFor (20);

    expectWholePacedPass (rig.panel, rig.image);
    expectCompletedPass (rig);
}

// Only the announcement says the device has gone (IsDevicePresent still answers true): the pause
// in progress ends and nothing more is sent, the last message included.
TEST (SysexAnnouncedEnd, AnAnnouncedEndEndsThePauseAndThePassWithNothingMoreSent)
{
    struct Case
    {
        const char* name;
        std::size_t announcedAfterTx;
        std::size_t txCount;
        juce::uint32 counted;
    };

    const Case cases[] {
        { "in the first message's pause", 0, 1, 1 },
        { "in a data message's pause", 1, 2, 2 },
        { "in the last message's pause", 2, 3, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (TestImage::sysex ({ 3, 600, 3 }));

        rig.panel.afterTx = [&] (std::size_t index)
        {
            if (index == c.announcedAfterTx)
                rig.panel.endAnnounced = true;
        };

        rig.protocol->Upload();
        ASSERT_TRUE (rig.runUntilThreadEnds());

        EXPECT_EQ (rig.panel.getTxCount(), c.txCount);
        EXPECT_EQ (rig.protocol->getMessagesSent(), c.counted);
        EXPECT_EQ (rig.protocol->getPassResult(), ProtocolBaseClass::PassResult::deviceLost);
        EXPECT_EQ (rig.panel.deliveryWaitAtTx.load(), -1) << "the delivery wait is not the one that ended it";
    }
}

// A transport whose system announces nothing is not asked during the pauses, which then sleep
// once each, as they always did.
TEST (SysexAnnouncedEnd, ATransportThatCannotAnnounceIsNeverAskedAndThePassCompletes)
{
    Rig rig (TestImage::sysex ({ 3, 600, 3 }));
    rig.panel.canAnnounce = false;
    rig.panel.endAnnounced = true;

    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilThreadEnds());

    EXPECT_EQ (rig.panel.getTxCount(), 3u);
    EXPECT_EQ (rig.protocol->getPassResult(), ProtocolBaseClass::PassResult::completed);
    EXPECT_EQ (rig.panel.endQuestions.load(), 0);
}
