#include "protocol/BasicSysexProtocolClass.h"
#include "protocol/KeepAwake.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/TestImage.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using Result = ProtocolBaseClass::PassResult;

    /** What a stand-in hold saw of the pass it was taken for. */
    struct HoldLog
    {
        // Atomic because the pass's worker writes these while the test thread reads them.
        std::atomic<int> taken { 0 }, released { 0 };
        // -1 means it never happened, which keeps that apart from a hold taken at 0 messages.
        std::atomic<int> txCountAtTake { -1 }, txCountAtRelease { -1 };
        std::atomic<bool> passRunningAtRelease { false };
        std::atomic<bool> takenOnOtherThread { false }, releasedOnOtherThread { false };
        // Plain fields, written when the hold is taken. The test reads who only after the worker
        // has ended.
        std::thread::id takenOn;
        juce::String who;
    };

    struct Rig
    {
        explicit Rig (std::vector<juce::uint8> bytes = TestImage::sysex ({ 9, 30, 30, 9 })) : image (std::move (bytes)) {}

        RecordingInterface panel;
        TestImage image;
        std::unique_ptr<BasicSysexProtocolClass> protocol = std::make_unique<BasicSysexProtocolClass> (&panel, &image);
        HoldLog log;

        class LoggedHold final : public KeepAwake::Hold
        {
        public:
            explicit LoggedHold (Rig& r) : rig (r) {}

            // Destroying the hold is the release, so the state of the pass is captured here, at
            // the moment it lets go.
            ~LoggedHold() override
            {
                rig.log.txCountAtRelease = (int) rig.panel.getTxCount();
                rig.log.passRunningAtRelease = rig.protocol->isPassRunning();
                rig.log.releasedOnOtherThread = std::this_thread::get_id() != rig.log.takenOn;
                ++rig.log.released;
            }

        private:
            Rig& rig;
        };

        KeepAwake::ScopedStandIn standIn { [this] (const juce::String& who)
                                           {
                                               log.who = who;
                                               log.takenOn = std::this_thread::get_id();
                                               // True when the message thread does the taking; the
                                               // tests expect false, meaning the worker took it.
                                               log.takenOnOtherThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                                               log.txCountAtTake = (int) panel.getTxCount();
                                               ++log.taken;
                                               return KeepAwake::Taken { std::make_unique<LoggedHold> (*this), {} };
                                           } };

        ~Rig() { protocol.reset(); }

        // Waits for the worker thread itself to end, not just the pass, so the log is final when
        // this returns true. False means 5 s ran out.
        bool runPass()
        {
            protocol->Upload();
            return MessageLoop::runUntil ([this] { return ! protocol->isThreadRunning(); }, 5000);
        }
    };
}

TEST (KeepAwakeDuringAPass, HeldFromBeforeTheFirstMessageUntilTheEndHoweverItEnds)
{
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> plant;  // on the test thread, before the pass
        Result result;
        // Counts attempts, so a refused send is included: the refused case expects 2, the same as
        // a device that vanishes after the second message.
        int messagesTried;
    };

    // The default image has four messages, and each interruption strikes at the second, index 1,
    // so a hold released too early or too late gives a different count.
    const std::vector<Case> cases {
        { "completed",   [] (Rig&) {},                                                            Result::completed,  4 },
        { "device gone", [] (Rig& r) { r.panel.afterTx = [&r] (std::size_t i) { if (i == 1) r.panel.present = false; }; },
                                                                                                  Result::deviceLost, 2 },
        { "send refused", [] (Rig& r) { r.panel.refuseTx = 1; },                                  Result::deviceLost, 2 },
        { "stopped",     [] (Rig& r) { r.panel.afterTx = [&r] (std::size_t i) { if (i == 1) r.protocol->signalThreadShouldExit(); }; },
                                                                                                  Result::stopped,    2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh Rig for each case, so the log's counters start from zero and no planted hook
        // carries over.
        Rig rig;
        c.plant (rig);

        ASSERT_TRUE (rig.runPass());
        EXPECT_EQ ((int) rig.protocol->getPassResult(), (int) c.result);
        EXPECT_EQ ((int) rig.panel.getTxCount(), c.messagesTried);

        EXPECT_EQ (rig.log.taken.load(), 1);
        EXPECT_EQ (rig.log.released.load(), 1) << "let go at the end, not at the protocol's";
        EXPECT_EQ (rig.log.txCountAtTake.load(), 0) << "taken before the first message";
        EXPECT_EQ (rig.log.txCountAtRelease.load(), c.messagesTried) << "held until the last message was sent";
        EXPECT_TRUE (rig.log.passRunningAtRelease.load()) << "let go before the end is told";
        EXPECT_FALSE (rig.log.takenOnOtherThread.load()) << "taken on the worker, whose request it is";
        EXPECT_FALSE (rig.log.releasedOnOtherThread.load()) << "let go on the thread that took it";
        EXPECT_EQ (rig.log.who, juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension());
        EXPECT_TRUE (rig.protocol->getKeepAwakeProblem().isEmpty());
    }
}

TEST (KeepAwakeDuringAPass, ADamagedImageTakesNothing)
{
    // The first message is whole, from 0xf0 to 0xf7, but the second has no closing 0xf7. That no
    // hold is taken shows the image is judged before the hold is asked for.
    Rig rig ({ 0xf0, 0x01, 0xf7, 0xf0, 0x02 });

    ASSERT_TRUE (rig.runPass());
    EXPECT_EQ ((int) rig.protocol->getPassResult(), (int) Result::imageDamaged);
    EXPECT_EQ (rig.log.taken.load(), 0);
}

TEST (KeepAwakeDuringAPass, OneThatCannotBeTakenIsSaidAndThePassGoesOn)
{
    RecordingInterface panel;
    TestImage image (TestImage::sysex ({ 9, 30, 9 }));
    // No hold, only a reason. Declared before the protocol, so it is still in place when the
    // protocol is destroyed.
    const KeepAwake::ScopedStandIn refused ([] (const juce::String&) { return KeepAwake::Taken { nullptr, "no system bus" }; });
    auto protocol = std::make_unique<BasicSysexProtocolClass> (&panel, &image);

    juce::String saidDuringThePass;
    // Reads the problem on the first message, which shows it is available while the pass runs and
    // not only afterwards.
    panel.afterTx = [&] (std::size_t i) { if (i == 0) saidDuringThePass = protocol->getKeepAwakeProblem(); };

    protocol->Upload();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! protocol->isThreadRunning(); }, 5000));

    EXPECT_EQ (saidDuringThePass, "no system bus");
    EXPECT_EQ ((int) protocol->getPassResult(), (int) Result::completed);
    EXPECT_EQ (panel.getTxCount(), 3u);
}
