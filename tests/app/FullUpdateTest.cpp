// A whole firmware update through the main window, at the real pace (about 83 s): its own
// ctest entry, labelled long.

#include "MainWindowFixture.h"

#include "firmware/ZiduzOzurazFirmwareClass.h"

using FullPassWindow = MainWindowFixture;

TEST_F (FullPassWindow, UpdateSendsTheBuiltInImageToTheChosenDevice)
{
    saveScreenshot (*window, "upload-before.png");
    pick ("Pedal");
    ASSERT_TRUE (updateButton().isEnabled());
    EXPECT_FALSE (barLooksFull());

    click (updateButton());
    EXPECT_FALSE (updateButton().isEnabled());

    // While the messages go out the device cannot be changed (the last two may overlap the
    // panel's own re-enabling at 100 %).
    bool selectorEnabledMidPass = false;
    bool picturedMidPass = false;
    ASSERT_TRUE (MessageLoop::runUntil ([&]
                                        {
                                            const auto n = ports.sent().size();
                                            if (n >= 1 && n < 393 && interfacePanel().isEnabled())
                                                selectorEnabledMidPass = true;
                                            if (n >= 198 && ! picturedMidPass)
                                            {
                                                saveScreenshot (*window, "upload-during.png");
                                                picturedMidPass = true;
                                            }
                                            return n == 396 && ! content->protocol->isThreadRunning();
                                        },
                                        150000));
    EXPECT_FALSE (selectorEnabledMidPass);

    MessageLoop::runFor (100);

    // The device received the image whole, message by message, paced.
    const auto sent = ports.sent();
    ASSERT_EQ (sent.size(), 396u);

    const auto* code = ZiduzOzurazFirmwareClass::code;
    std::size_t offset = 0;

    for (std::size_t i = 0; i < sent.size(); ++i)
    {
        const auto& m = sent[i].bytes;
        const std::size_t expectedLength = (i == 0 || i == 395) ? 9 : 599;
        ASSERT_EQ (m.size(), expectedLength) << "message " << i;
        ASSERT_TRUE (std::equal (m.begin(), m.end(), code + offset)) << "message " << i;
        offset += m.size();

        if (i > 0)
        {
            EXPECT_GE (sent[i].timeMs - sent[i - 1].timeMs, (double) (sent[i - 1].bytes.size() / 3 + 10)) << "gap before message " << i;
        }
    }

    EXPECT_EQ (offset, 236024u);

    EXPECT_EQ (content->protocol->getProgress(), 1.0);
    EXPECT_TRUE (barLooksFull());
    saveScreenshot (*window, "upload-after.png");
    ASSERT_NE (statusLabel(), nullptr);
    EXPECT_EQ (statusLabel()->getText(), "Update progress: Update completed");
    EXPECT_TRUE (updateButton().isEnabled());
    EXPECT_EQ (updateColour(), juce::Colour (0xff7ebf7e));
    EXPECT_TRUE (interfacePanel().isEnabled());
    EXPECT_TRUE (messageBoxes.shown().empty());

    // The pedal restarts by itself once it has the image and leaves the system's list: the
    // update stays completed, and the button turns red.
    ports.removeOutput ("Pedal");
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! updateButton().isEnabled(); }, 5000));
    EXPECT_EQ (updateColour(), juce::Colour (0xffff7e7e));
    EXPECT_EQ (statusLabel()->getText(), "Update progress: Update completed");
    EXPECT_EQ (selector().getText(), "(Disconnected)");
    EXPECT_TRUE (barLooksFull());
}
