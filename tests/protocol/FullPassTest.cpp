/*
 * Sends the complete built-in firmware image through the sysex protocol once and checks the result
 * from three sides: the messages and their pacing, the progress texts and values, and the panel
 * being disabled before the first message and enabled again after the last.
 */
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/ChangeRecorder.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/SysexPassChecks.h"

#include <gtest/gtest.h>

// The whole built-in image at the real pace: about 83 s.
TEST (FullPass, BuiltInImageGoesOutAsWholePacedMessages)
{
    RecordingInterface panel;
    ZiduzOzurazFirmwareClass image;
    BasicSysexProtocolClass protocol (&panel, &image);
    ChangeRecorder recorder (protocol);
    ProtocolBaseClass* const heldProtocol = &protocol;

    protocol.Upload();
    // The worker ends by itself after the pass. The limit of 150 s leaves ample room over the
    // pass's own pauses: 394 messages at 599 / 3 + 10 = 209 ms already take about 82 s.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! protocol.isThreadRunning(); }, 150000));
    MessageLoop::runFor (50);

    const auto lengths = expectWholePacedPass (panel, image);
    ASSERT_EQ (lengths.size(), 396u);
    EXPECT_EQ (lengths.front(), 9u);
    EXPECT_EQ (lengths.back(), 9u);
    EXPECT_EQ (std::count (lengths.begin(), lengths.end(), 599u), 394);

    // Texts once each, and one value message per hundredth.
    EXPECT_EQ (recorder.textsSeen(), juce::StringArray (BasicSysexProtocolClass::uploadingText,
                                                        BasicSysexProtocolClass::completedText));
    const auto values = recorder.workerCalls();
    // Fewer values than the 396 messages: one is reported only when the hundredth changes, running
    // from 0.01 to 1.0.
    ASSERT_EQ (values.size(), 100u);

    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (values[i].value, (double) (i + 1) / 100.0);

    for (auto& call : recorder.getCalls())
        EXPECT_TRUE (call.source == heldProtocol);

    EXPECT_EQ (protocol.getProgress(), ProtocolBaseClass::Done);
    EXPECT_FALSE (protocol.isPassRunning());

    const auto sent = panel.getSent();
    const auto changes = panel.getEnabledChanges();
    ASSERT_FALSE (changes.empty());
    EXPECT_FALSE (changes.front().enabled);
    EXPECT_LT (changes.front().timeMs, sent.front().timeMs);
    EXPECT_TRUE (changes.back().enabled);
    EXPECT_GT (changes.back().timeMs, sent.back().timeMs);
    EXPECT_TRUE (panel.isEnabledNow());
}
