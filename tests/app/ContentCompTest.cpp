/*
 * Exercises the main window's content panel through its fixture: texts, layout, device choice,
 * help window, update passes and the progress bar. The tests run on the message thread while a
 * pass sends from a worker thread, so they pump the message loop until a condition holds or a time
 * limit ends the wait. What was sent is read back from the fixture's ports, which can also refuse
 * or hold up an opening. The ImageTexts tests need no window and call the static text functions
 * directly.
 */
#include "MainWindowFixture.h"

#include "firmware/ImageFacts.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "style/StyleTestSupport.h"

#include <thread>

using ContentPanel = MainWindowFixture;

namespace
{
    // A build with the placeholder image says so in both, and how to give the maker's file;
    // one with the real image keeps them.
    const juce::String builtInInfoLine = juce::String ("This software updater will update your Devov Ezediz firmware to version 1.0.03 - R1806")
                                         + (ZiduzOzurazFirmwareClass::isPlaceholder
                                                ? ImageFacts::placeholderInfoNote + juce::String (ContentComp::placeholderOpenNote)
                                                : "");
    const juce::String builtInTitle = juce::String ("Devov Ezediz version 1.0.03 - R1806")
                                      + (ZiduzOzurazFirmwareClass::isPlaceholder ? ImageFacts::placeholderTitleNote : "");
}

using ContentPanelShortPass = ShortPassWindowFixture;

TEST_F (ContentPanel, StartsRedAndDisabledWithTheInformationLine)
{
    EXPECT_EQ (updateColour(), juce::Colour (0xffff7e7e));
    // A TextButton paints with this second colour while its toggle state is on, so both have to be
    // red.
    EXPECT_EQ (updateButton().findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffff7e7e));
    EXPECT_FALSE (updateButton().isEnabled());
    EXPECT_TRUE (updateButton().isConnectedOnLeft());
    EXPECT_EQ (updateButton().getTooltip(), "click here to update the product");
    EXPECT_EQ (helpButton().getTooltip(), "click here to get help");
    EXPECT_TRUE (interfacePanel().isEnabled());

    ASSERT_NE (statusLabel(), nullptr);
    EXPECT_EQ (statusLabel()->getText(), "Update progress:");

    EXPECT_NE (find<juce::Label> (builtInInfoLine), nullptr);
    EXPECT_NE (find<juce::Label> ("STEP1"), nullptr);
    EXPECT_NE (find<juce::Label> ("STEP2"), nullptr);

    EXPECT_EQ (helpWindow()->getName(), "Firmware Update Help");
    EXPECT_FALSE (helpWindow()->isVisible());
    EXPECT_FALSE (helpWindow()->isOnDesktop());
    EXPECT_EQ (window->getName(), builtInTitle);
}

TEST (ImageTexts, TheRevisionShowsOnlyWhenItIsNotZero)
{
    struct Case
    {
        int revision;
        const char* suffix;
    };

    const Case cases[] = { { 0, "" }, { 1, " - R1" }, { 1806, " - R1806" } };

    for (const auto& c : cases)
    {
        const FirmwareBaseClass image ("Devov Ezediz", "1.0.03", c.revision);

        EXPECT_EQ (MainWindow::composeTitle (image), juce::String ("Devov Ezediz version 1.0.03") + c.suffix);
        EXPECT_EQ (ContentComp::composeInfoLine (image),
                   juce::String ("This software updater will update your Devov Ezediz firmware to version 1.0.03") + c.suffix);
    }
}

TEST (ImageTexts, APlaceholderImageSaysSoAndARealOneKeepsEveryText)
{
    struct Case
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        const char* titleNote;
        const char* infoNote;
    };

    // Among these, only the ID 00 00 00 after the F0 start byte earns the notes. 00 00 01 guards
    // against a test that looks at the first two bytes alone, and the short message has a one-byte
    // ID with fewer bytes behind it.
    const Case cases[] = {
        { "placeholder", { 0xf0, 0x00, 0x00, 0x00, 0x01, 0xf7 }, " - placeholder image",
          ". This build carries a placeholder image, which a real pedal ignores. "
          "Open the maker's firmware file (Open file..., Ctrl+O) or drop it here." },
        { "real maker",  { 0xf0, 0x00, 0x20, 0x33, 0x01, 0xf7 }, "", "" },
        { "next to it",  { 0xf0, 0x00, 0x00, 0x01, 0x01, 0xf7 }, "", "" },
        { "one-byte ID", { 0xf0, 0x41, 0x01, 0xf7 }, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestImage image (c.bytes);
        // No version is set on the image, hence "version 0" in both expected texts, with no
        // revision suffix ahead of the note.
        image.setProduct ("Devov Ezediz");

        EXPECT_EQ (MainWindow::composeTitle (image), juce::String ("Devov Ezediz version 0") + c.titleNote);
        EXPECT_EQ (ContentComp::composeInfoLine (image),
                   juce::String ("This software updater will update your Devov Ezediz firmware to version 0") + c.infoNote);
    }
}

TEST (ImageTexts, TheInformationLinesTooltipGivesTheImagesSha256)
{
    TestImage image ({ 0xf0, 0x00, 0x20, 0x33, 0x01, 0xf7 });
    // The digest belongs to exactly the six bytes above; changing one of them calls for a new
    // digest here.
    EXPECT_EQ (ContentComp::composeInfoTooltip (image),
               "SHA-256 of the built-in image: 30de8499d02c57cf1efecdd535b05233ec8b6b41cd2a70cd7639314253ba51d3");
}

TEST_F (ContentPanel, LaysOutTheControlsInTheContentArea)
{
    // The table below holds only for this size. With a margin of 10 on each side, full-width rows
    // are 642 - 20 = 622 wide, and the buttons end at 538 + 94 = 632. A different size stops the
    // test here instead of failing row after row.
    ASSERT_EQ (content->getBounds().getWidth(), 642);
    ASSERT_EQ (content->getBounds().getHeight(), 366);

    struct Expected
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    const Expected table[] = {
        { find<juce::Label> (builtInInfoLine), { 10, 15, 622, 50 } },
        { &helpButton(), { 538, 2, 94, 30 } },
        { find<juce::Label> ("STEP1"), { 10, 70, 622, 30 } },
        { &interfacePanel(), { 10, 105, 622, 50 } },
        { find<juce::Label> ("STEP2"), { 10, 165, 622, 30 } },
        { &updateButton(), { 538, 215, 94, 30 } },
        { &progressBar(), { 10, 215, 528, 30 } },
        { statusLabel(), { 10, 192, 528, 23 } },
        { &openButton(), { 538, 265, 94, 30 } },
    };

    for (const auto& row : table)
    {
        // find gives null when no label has the text, so this has to stop the test before the
        // pointer is used.
        ASSERT_NE (row.component, nullptr);
        EXPECT_EQ (row.component->getBounds(), row.bounds) << row.component->getName();
    }

    // The bar's right edge meets the button's connected left edge.
    EXPECT_EQ (progressBar().getRight(), updateButton().getX());
}

TEST_F (ContentPanel, DeviceChoiceColoursAndEnablesTheUpdateButton)
{
    pick ("Pedal");
    EXPECT_EQ (updateColour(), juce::Colour (0xff7ebf7e));
    EXPECT_TRUE (updateButton().isEnabled());

    pick ("(Disconnected)");
    EXPECT_EQ (updateColour(), juce::Colour (0xffff7e7e));
    EXPECT_FALSE (updateButton().isEnabled());

    // Refusal is switched on while nothing is selected, so the next pick has to open the port
    // afresh.
    ports.setOutputRefused (0, true);
    pick ("Pedal");
    EXPECT_EQ (updateColour(), juce::Colour (0xffff7e7e)) << "a device that cannot be opened leaves the button red";
    EXPECT_FALSE (updateButton().isEnabled());
}

TEST_F (ContentPanel, WhileTheSystemHoldsAPickUpdateStaysRedAndHelpAnswers)
{
    // As while the kernel drains a pulled card's buffer. A pick that waited for the system
    // itself would be let go after 5 s, and found out below.
    ports.holdSystem (true);
    juce::WaitableEvent released;
    // Keeps a blocking pick from hanging the test: without the signal within 5 s, this thread
    // lifts the hold itself. Until the join below, the checks must be EXPECT, not ASSERT, because
    // an early return would destroy a joinable std::thread and terminate the program.
    std::thread letGo ([&] { if (! released.wait (5000)) ports.holdSystem (false); });

    pick ("Pedal");
    click (helpButton());
    // Sampled before the release. Had the pick blocked, the helper thread would have lifted the
    // hold by now and no call would still be held.
    const auto heldMeanwhile = ports.heldSystemCalls() > 0;
    EXPECT_TRUE (heldMeanwhile) << "the pick waited for the system";
    EXPECT_TRUE (helpWindow()->isShowing());
    EXPECT_EQ (selector().getText(), "Pedal" + MidiInterfaceClass::openingNote);
    EXPECT_EQ (updateColour(), juce::Colour (0xffff7e7e));
    EXPECT_FALSE (updateButton().isEnabled());

    // Once signalled in time, the helper leaves the hold alone, so the test lifts it itself after
    // the join. Only then can the opening finish and its result arrive through the message loop.
    released.signal();
    letGo.join();
    ports.holdSystem (false);
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return updateButton().isEnabled(); }, 5000));
    EXPECT_EQ (updateColour(), juce::Colour (0xff7ebf7e));
    EXPECT_EQ (selector().getText(), "Pedal");
}

TEST_F (ContentPanel, UpdateWithoutADeviceOnlyShowsTheMessageBox)
{
    // The button is disabled at start; a click can still arrive, e.g. from the keyboard.
    content->buttonClicked (&updateButton());

    ASSERT_EQ (messageBoxes.shown().size(), 1u);
    EXPECT_EQ (messageBoxes.shown()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (messageBoxes.shown()[0].title.isEmpty());
    EXPECT_EQ (messageBoxes.shown()[0].message, "Please select an output device:");
    EXPECT_FALSE (content->protocol->isThreadRunning());
    EXPECT_TRUE (ports.sent().empty());
}

TEST_F (ContentPanel, HelpTogglesTheHelpWindowAndPutsItBackInTheCentre)
{
    auto* help = helpWindow();
    const auto centred = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.withSizeKeepingCentre (550, 400);

    click (helpButton());
    EXPECT_TRUE (help->isShowing());
    EXPECT_EQ (help->getBounds(), centred);

    // Moved off centre before each step, so that finding the centred bounds afterwards proves they
    // were set again. Hiding recentres the window as well as showing it.
    help->setBounds (20, 30, 300, 250);
    click (helpButton());
    EXPECT_FALSE (help->isVisible());
    EXPECT_EQ (help->getBounds(), centred);

    help->setBounds (20, 30, 300, 250);
    help->setVisible (true);
    help->closeButtonPressed();
    EXPECT_FALSE (help->isVisible());

    click (helpButton());
    EXPECT_TRUE (help->isVisible());
    EXPECT_EQ (help->getBounds(), centred);
}

TEST_F (ContentPanel, DestroyingTheWindowInTheMiddleOfAPassStopsTheWorkerFirst)
{
    pick ("Pedal");
    click (updateButton());
    // Five messages out means the worker is well into the pass when the window goes.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ports.sent().size() >= 5; }, 10000));

    const auto before = juce::Time::getMillisecondCounterHiRes();
    // Destroys the content panel too, so from here on the test may touch only the ports, not
    // content or the control accessors.
    window = nullptr;
    const auto took = juce::Time::getMillisecondCounterHiRes() - before;

    // The message being paced may finish its pause (599 / 3 + 10 ms), nothing more.
    EXPECT_LT (took, 209 + 500);

    const auto sentAtDestruction = ports.sent().size();
    // Longer than the 209 ms pause, so a worker that had survived would have sent its next message
    // by the end.
    MessageLoop::runFor (300);
    EXPECT_EQ (ports.sent().size(), sentAtDestruction) << "nothing is sent once the window is gone";
    EXPECT_EQ (ports.openOutputCount(), 0);
}

TEST_F (ContentPanelShortPass, UpdateStaysUsableAfterAClickBetweenDoneAndTheWorkersEnd)
{
    auto& protocol = *content->protocol;
    pick ("Pedal");

    // At Done the worker still has to store its value, report "Update completed" and enable
    // the interface panel under the message-manager lock before its pass ends. A click posted
    // at Done reaches the message thread before that lock can, so it lands in those last steps.
    struct ClickAtDone final : juce::ChangeListener
    {
        ClickAtDone (ContentComp& c, juce::Button& b) : panel (c), button (b) {}

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            // Done may be announced more than once; the exchange lets only the first notice post a
            // click. The posted lambda holds this, so the listener has to live until the click has
            // run.
            if (panel.protocol->getProgress() == ProtocolBaseClass::Done && ! posted.exchange (true))
                juce::MessageManager::callAsync ([this] { click(); });
        }

        void click()
        {
            // Without the message thread the worker gets as far as "Update completed", no further.
            auto& p = *panel.protocol;
            const auto until = juce::Time::getMillisecondCounter() + 5000;

            // Blocks the message thread on purpose, which keeps the worker from getting the
            // message-manager lock. The 5 s limit turns a text that never comes into a failed
            // check instead of a hang.
            while (p.getProgressText() != BasicSysexProtocolClass::completedText && juce::Time::getMillisecondCounter() < until)
                juce::Thread::sleep (1);

            // Read before the click, as proof that it landed while the pass was still ending.
            passRunningAtClick = p.isPassRunning();
            panel.buttonClicked (&button);
            progressAfterClick = p.getProgress();
            clicked = true;
        }

        ContentComp& panel;
        juce::Button& button;
        std::atomic<bool> posted { false };
        // Plain members suffice: click() and the test body both run on the message thread.
        bool clicked = false, passRunningAtClick = false;
        // Starts at a value no check expects, so a click that never ran cannot pass for a reset to
        // 0.
        double progressAfterClick = -1.0;
    } clickAtDone (*content, updateButton());

    protocol.addChangeListener (&clickAtDone);
    click (updateButton());

    const bool ended = MessageLoop::runUntil ([&] { return clickAtDone.clicked && ! protocol.isThreadRunning(); }, 10000);
    MessageLoop::runFor (100);  // the pass-end message
    // The listener is a local object and must be detached before it goes out of scope.
    protocol.removeChangeListener (&clickAtDone);

    ASSERT_TRUE (ended);
    // Fatal, since the checks below say nothing about the overlap if the click came too late.
    ASSERT_TRUE (clickAtDone.passRunningAtClick) << "the click came after the worker's end";
    EXPECT_EQ (clickAtDone.progressAfterClick, 0.0) << "the click resets the finished pass";
    // One pass of this fixture's image is 3 messages; a second pass would have raised the count.
    EXPECT_EQ (ports.sent().size(), 3u) << "and starts no second one while the first is ending";

    EXPECT_TRUE (updateButton().isEnabled());
    EXPECT_EQ (updateColour(), juce::Colour (0xff7ebf7e));
    EXPECT_TRUE (interfacePanel().isEnabled());

    // Usable, not only enabled: the next click sends the image again.
    click (updateButton());
    // 3 messages from the first pass and 3 from this one make 6.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ports.sent().size() == 6 && ! protocol.isThreadRunning(); }, 5000));
}

namespace
{
    // Whether the toolkit's bar reads its value now: its reading timer is a private base.
    bool barReads (juce::ProgressBar& bar)
    {
        // A C-style cast may convert to an inaccessible base, where static_cast would not compile.
        return ((juce::Timer&) bar).isTimerRunning();
    }
}

TEST_F (ContentPanelShortPass, TheBarReadsItsValueOnlyWhileItCanChangeAndRestsShowingIt)
{
    auto& bar = progressBar();
    const auto restWithinMs = ProgressBarPolling::catchUpMs + 1000;

    // The bar must be at rest first; otherwise finding it reading after the click would not show
    // that the update started it.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! barReads (bar); }, restWithinMs)) << "the idle bar keeps reading";

    pick ("Pedal");
    click (updateButton());
    EXPECT_TRUE (barReads (bar)) << "the bar does not follow the update";
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! content->protocol->isThreadRunning(); }, 10000));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! barReads (bar); }, restWithinMs)) << "the bar keeps reading after the update";

    // At rest it shows the whole bar, as one that has read 1 all along does.
    double whole = 1.0;
    // ProgressBar keeps a reference to the value, so whole is declared first and outlives it.
    juce::ProgressBar reference (whole);
    reference.setBounds (bar.getBounds());
    reference.setVisible (true);
    // Gives the reference time to settle on its value before the two snapshots are compared.
    MessageLoop::runFor (ProgressBarPolling::catchUpMs);

    EXPECT_TRUE (StyleTest::sameImage (bar.createComponentSnapshot (bar.getLocalBounds()),
                                       reference.createComponentSnapshot (reference.getLocalBounds())));
}
