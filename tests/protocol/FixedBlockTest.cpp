/*
 * Drives a real protocol worker against a recording panel and raw test images, then checks what
 * was sent, when, and which progress messages came out. Rig ties the parts together: Upload starts
 * a pass on the worker, the panel logs the calls, and the recorder logs change messages while the
 * test thread runs the message loop. The helpers compare those logs with the expected blocks and
 * values. The later tests look at the worker between passes: it must sleep, wake for a stop
 * request and end promptly when the protocol is destroyed.
 */
#include "protocol/BasicProtocolClass.h"
#include "support/ChangeRecorder.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/TestImage.h"

#include <gtest/gtest.h>
#include <time.h>

namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    // CPU time of the whole process, all threads together, so a worker spinning in the background
    // shows up even while the test thread sleeps. 1 s and 500,000,000 ns give 1500.0.
    double processCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    // Member order matters: the protocol is given pointers to panel and image, and the recorder is
    // built on the protocol, so each must come after what it uses.
    struct Rig
    {
        explicit Rig (std::size_t imageSize)
            : image (TestImage::raw (imageSize))
            , protocol (std::make_unique<BasicProtocolClass> (&panel, &image))
            , recorder (std::make_unique<ChangeRecorder> (*protocol))
        {
        }

        ~Rig()
        {
            recorder.reset();
            protocol.reset();
        }

        // txCount is the total since the panel was made, not per pass. Progress alone would not do
        // for a second pass, because it still reads 1.0 from the first until a new block goes out.
        bool runUntilPassDone (std::size_t txCount)
        {
            return MessageLoop::runUntil ([&] { return panel.getTxCount() >= txCount && protocol->getProgress() == 1.0
                                                       && ! protocol->isPassRunning(); },
                                          5000);
        }

        RecordingInterface panel;
        TestImage image;
        std::unique_ptr<BasicProtocolClass> protocol;
        std::unique_ptr<ChangeRecorder> recorder;
    };

    /** Tx calls from `first` on are one pass in 64-byte blocks over the image, 16 ms apart. */
    void expectOnePass (const Rig& rig, std::size_t first, const std::vector<std::size_t>& lengths)
    {
        const auto sent = rig.panel.getSent();
        // Counts the calls exactly, so a surplus block fails as well as a missing one. An ASSERT
        // here leaves only this helper; the calling test goes on.
        ASSERT_EQ (sent.size(), first + lengths.size());
        const auto* code = rig.image.getCodePtr();
        std::size_t offset = 0;

        for (std::size_t i = 0; i < lengths.size(); ++i)
        {
            const auto& call = sent[first + i];
            // Compares addresses, not contents: each block must be handed over straight from the
            // image's own memory.
            EXPECT_EQ (call.data, code + offset) << "block " << i;
            // Must stop on a wrong length: the comparison below reads as many image bytes as the
            // call had, which could run past the image's end.
            ASSERT_EQ (call.bytes.size(), lengths[i]) << "block " << i;
            EXPECT_TRUE (std::equal (call.bytes.begin(), call.bytes.end(), code + offset));

            if (i > 0)
            {
                EXPECT_GE (call.timeMs - sent[first + i - 1].timeMs, 16.0) << "block " << i;
            }

            offset += lengths[i];
        }
    }

    std::vector<double> reportedValues (const Rig& rig)
    {
        std::vector<double> values;

        for (auto& call : rig.recorder->workerCalls())
            values.push_back (call.value);

        return values;
    }

    // An image size with its expected cuts and progress values. For 130 bytes, 64/130 is reported
    // as 0.49, 128/130 as 0.98, and the last 2 bytes bring 1.0.
    struct BlockCase
    {
        std::size_t size;
        std::vector<std::size_t> blocks;
        std::vector<double> values;
    };

    class FixedBlockPass : public ::testing::TestWithParam<BlockCase>
    {
    };
}

TEST_P (FixedBlockPass, CutsTheImageIntoBlocksAndStaysAlive)
{
    const auto c = GetParam();
    Rig rig (c.size);
    ProtocolBaseClass* const heldProtocol = rig.protocol.get();
    InterfaceBaseClass* const heldPanel = &rig.panel;

    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilPassDone (c.blocks.size()));
    // Leaves time for a surplus block or a late message to turn up before the logs are read.
    MessageLoop::runFor (100);

    expectOnePass (rig, 0, c.blocks);
    EXPECT_EQ (reportedValues (rig), c.values);
    EXPECT_TRUE (rig.protocol->isThreadRunning()) << "the worker waits for another pass";

    // No text, and the panel's state is left alone.
    EXPECT_TRUE (rig.protocol->getProgressText().isEmpty());
    EXPECT_TRUE (rig.panel.getEnabledChanges().empty());

    // Upload's message and the value messages are nobody's; only the end of a pass is the
    // protocol's own.
    const auto calls = rig.recorder->getCalls();
    ASSERT_FALSE (calls.empty());
    EXPECT_TRUE (calls.front().onMessageThread);
    EXPECT_FALSE (calls.front().source == heldProtocol);
    EXPECT_FALSE (calls.front().source == heldPanel);

    for (auto& call : rig.recorder->workerCalls())
        EXPECT_FALSE (call.source == heldProtocol);

    EXPECT_TRUE (calls.back().source == heldProtocol);
    EXPECT_FALSE (calls.back().passRunning);
}

// 130 ends in a short block, 128 divides evenly and must not be followed by an empty block, and 40
// fits in a single one.
INSTANTIATE_TEST_SUITE_P (Sizes, FixedBlockPass,
                          ::testing::Values (BlockCase { 130, { 64, 64, 2 }, { 0.49, 0.98, 1.0 } },
                                             BlockCase { 128, { 64, 64 }, { 0.5, 1.0 } },
                                             BlockCase { 40, { 40 }, { 1.0 } }),
                          [] (const auto& info) { return std::to_string (info.param.size) + "Bytes"; });

TEST (FixedBlockUpload, AfterACompletePassStartsAnotherFromTheFirstByte)
{
    Rig rig (130);
    rig.protocol->Upload();
    ASSERT_TRUE (rig.runUntilPassDone (3));

    // Upload leaves the reported value alone until the first block of the new pass.
    const auto before = rig.recorder->workerCalls().size();
    rig.protocol->Upload();
    EXPECT_EQ (rig.protocol->getProgress(), 1.0);
    EXPECT_EQ (rig.recorder->workerCalls().size(), before);

    // Six in total: three blocks from the first pass and three from the second. The check below
    // skips the first three.
    ASSERT_TRUE (rig.runUntilPassDone (6));
    MessageLoop::runFor (50);
    expectOnePass (rig, 3, { 64, 64, 2 });
    EXPECT_EQ (reportedValues (rig), (std::vector<double> { 0.49, 0.98, 1.0, 0.49, 0.98, 1.0 }));
}

// 640 bytes make ten blocks, so a second Upload after two of them falls well inside the pass. A
// restart or a queued pass would show as more than ten calls or as an offset back at the start.
TEST (FixedBlockUpload, DuringAPassChangesNothing)
{
    Rig rig (640);
    rig.protocol->Upload();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return rig.panel.getTxCount() >= 2; }, 5000));

    rig.protocol->Upload();

    ASSERT_TRUE (rig.runUntilPassDone (10));
    MessageLoop::runFor (100);
    expectOnePass (rig, 0, std::vector<std::size_t> (10, 64));
}

namespace
{
    enum class IdleState
    {
        betweenPasses,
        emptyImage,
    };

    class FixedBlockIdle : public ::testing::TestWithParam<IdleState>
    {
    };
}

// A correctness bound, not a benchmark: a worker that tested in a loop would use the whole
// window's time.
TEST_P (FixedBlockIdle, WorkerSleepsAndWakesForAStopRequest)
{
    const bool empty = GetParam() == IdleState::emptyImage;
    Rig rig (empty ? 0 : 40);
    rig.protocol->Upload();

    // An empty image sends nothing and its progress stays at 0.0, so runUntilPassDone would time
    // out; only the running flag can tell the end.
    if (empty)
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! rig.protocol->isPassRunning(); }, 2000));
    else
        ASSERT_TRUE (rig.runUntilPassDone (1));

    MessageLoop::runFor (20);
    ASSERT_TRUE (rig.protocol->isThreadRunning());

    const auto cpuBefore = processCpuMs();
    // A plain sleep rather than the message loop, so the test thread adds next to nothing to the
    // measured CPU time.
    juce::Thread::sleep (300);
    EXPECT_LT (processCpuMs() - cpuBefore, 60.0);

    EXPECT_EQ (rig.panel.getTxCount(), empty ? 0u : 1u);
    EXPECT_EQ (rig.protocol->getProgress(), empty ? 0.0 : 1.0);

    // signalThreadShouldExit alone (as closing the window does) must wake it.
    const auto start = now();
    rig.protocol->signalThreadShouldExit();
    EXPECT_TRUE (rig.protocol->waitForThreadToExit (2000));
    EXPECT_LT (now() - start, 500.0);
}

INSTANTIATE_TEST_SUITE_P (States, FixedBlockIdle,
                          ::testing::Values (IdleState::betweenPasses, IdleState::emptyImage),
                          [] (const auto& info) { return info.param == IdleState::emptyImage ? "EmptyImage" : "BetweenPasses"; });

TEST (FixedBlockDestruction, EndsTheWorkerWellWithinTheLimit)
{
    struct Case
    {
        const char* name;
        std::size_t imageSize;
        std::size_t txBeforeDestroying;
    };

    const Case cases[] = {
        { "idle between passes", 40, 1 },
        { "empty image", 0, 0 },
        { "during a pass", 6400, 2 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (c.imageSize);
        rig.protocol->Upload();

        // Only the 40-byte image is waited for to its end. The empty one satisfies its count of 0
        // at once, and 6400 bytes are 100 blocks, over 1.5 s at 16 ms each, so ending within 500
        // ms means the pass was cut short.
        if (c.imageSize > 0 && c.imageSize <= 64)
            ASSERT_TRUE (rig.runUntilPassDone (1));
        else
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return rig.panel.getTxCount() >= c.txBeforeDestroying; }, 2000));

        // The recorder goes first because it was built on the protocol destroyed below; the panel
        // stays, so its count can still be read.
        rig.recorder.reset();
        const auto sentBefore = rig.panel.getTxCount();
        const auto start = now();
        rig.protocol.reset();
        EXPECT_LT (now() - start, 500.0);
        EXPECT_LE (rig.panel.getTxCount(), sentBefore + 1) << "at most the block under way";
    }
}
