#include "protocol/ProtocolBaseClass.h"
#include "support/ChangeRecorder.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/TestImage.h"

#include <gtest/gtest.h>

namespace
{
    /** A worker that stays alive until told to exit, counting how often it was started. */
    class IdleProtocol final : public ProtocolBaseClass
    {
    public:
        using ProtocolBaseClass::ProtocolBaseClass;
        ~IdleProtocol() override { stopThread (2000); }

        void run() override
        {
            ++runs;

            while (! threadShouldExit())
                wait (-1);
        }

        std::atomic<int> runs { 0 };
    };

    std::size_t callsDuring (ChangeRecorder& recorder, std::function<void()> action)
    {
        const auto before = recorder.count();
        action();
        return recorder.count() - before;
    }
}

TEST (ProtocolBase, UploadFollowsTheStateTable)
{
    RecordingInterface panel;
    TestImage image (TestImage::sysex ({ 3 }));
    IdleProtocol protocol (&panel, &image);
    ChangeRecorder recorder (protocol);

    EXPECT_EQ (protocol.getThreadName(), "Protocol Thread");

    // Idle, value already 0.0: starts the thread, no message.
    EXPECT_EQ (callsDuring (recorder, [&] { protocol.Upload(); }), 0u);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol.runs == 1; }, 2000));

    // Running, 0.37: nothing.
    protocol.setProgress (0.37);
    EXPECT_EQ (callsDuring (recorder, [&] { protocol.Upload(); }), 0u);
    EXPECT_EQ (protocol.getProgress(), 0.37);

    // Running, Done: back to 0.0 with one message, no second thread.
    protocol.setProgress (ProtocolBaseClass::Done);
    EXPECT_EQ (callsDuring (recorder, [&] { protocol.Upload(); }), 1u);
    EXPECT_EQ (protocol.getProgress(), 0.0);
    MessageLoop::runFor (20);
    EXPECT_EQ (protocol.runs, 1);

    // Idle with a leftover Done: one message for the reset, then a start.
    protocol.stopThread (2000);
    protocol.setProgress (ProtocolBaseClass::Done);
    EXPECT_EQ (callsDuring (recorder, [&] { protocol.Upload(); }), 1u);
    EXPECT_EQ (protocol.getProgress(), 0.0);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol.runs == 2; }, 2000));
}

// The base's own Upload, as the fixed-block protocol uses it: a worker that does not start
// ends the pass, or nothing ever would.
TEST (ProtocolBase, AWorkerThatDoesNotStartEndsThePass)
{
    RecordingInterface panel;
    TestImage image (TestImage::sysex ({ 3 }));
    IdleProtocol protocol (&panel, &image);

    {
        const ProtocolBaseClass::ScopedStartFailure noThreads;
        protocol.Upload();
    }

    EXPECT_FALSE (protocol.isPassRunning());
    EXPECT_EQ (protocol.getPassResult(), ProtocolBaseClass::PassResult::notStarted);
    MessageLoop::runFor (20);
    EXPECT_EQ (protocol.runs, 0);

    protocol.Upload();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol.runs == 1; }, 2000));
    EXPECT_TRUE (protocol.isPassRunning());
}
