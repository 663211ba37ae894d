/*
 * Clicks through the window against simulated ports and recorded message boxes, to pin what stands
 * between a click on update and the first message sent. Other programs sending to the picked
 * device lead to a question, and the pass then hangs on the answer and on the device still being
 * picked. The outcome is read from the messages sent, the button's colour and enabled state, and
 * the status line.
 */
#include "MainWindowFixture.h"

#include <thread>

namespace
{
    const juce::Colour green (0xff7ebf7e), red (0xffff7e7e);

    using OtherPrograms = ShortPassWindowFixture;
}

// The default answer starts nothing; only "Start anyway" does, and only with the device still open.
TEST_F (OtherPrograms, SendingToThePedalAreNamedAndTheUpdateStartsOnlyIfThePersonSaysSo)
{
    struct Case
    {
        const char* name;
        bool goOn;
        bool pickedAwayMeanwhile;
        std::size_t messagesSent;
        juce::Colour colourAfter;
    };

    const Case cases[] {
        { "not started", false, false, 0, green },
        { "started anyway", true, false, 3, green },
        { "device closed while the box was up", true, true, 0, red },
    };

    ports.setOtherSenders ("Pedal", { "Clock Generator (130:0)", "Sequencer, Out (131:1)" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pick ("Pedal");
        // The second round sends 3 messages; left in the list, they would make the third round's
        // count 3 where 0 is expected.
        ports.clearSent();
        const auto boxesBefore = messageBoxes.asked().size();

        click (updateButton());

        ASSERT_EQ (messageBoxes.asked().size(), boxesBefore + 1);
        const auto box = messageBoxes.asked().back();
        EXPECT_EQ (box.title, juce::String ("Another program is sending to the pedal"));
        EXPECT_TRUE (box.message.startsWith ("Other programs are connected to send to \"Pedal\": Clock Generator (130:0); Sequencer, Out (131:1)."))
            << box.message;
        EXPECT_EQ (box.stayText, juce::String ("Do not start"));
        EXPECT_EQ (box.goText, juce::String ("Start anyway"));
        EXPECT_FALSE (updateButton().isEnabled()) << "pressed again while the box is up";
        MessageLoop::runFor (100);
        EXPECT_TRUE (ports.sent().empty()) << "started before the answer";

        if (c.pickedAwayMeanwhile)
            pick ("(Disconnected)");

        box.answered (c.goOn);
        // Where nothing was started this holds at once; the 50 ms after it give a wrongly started
        // pass time to send something.
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! content->isUpdateRunning(); }, 5000));
        MessageLoop::runFor (50);

        EXPECT_EQ (ports.sent().size(), c.messagesSent);
        EXPECT_EQ (updateColour(), c.colourAfter);
        EXPECT_EQ (updateButton().isEnabled(), c.colourAfter == green);
    }
}

TEST_F (OtherPrograms, WithNoneTheUpdateStartsWithoutAsking)
{
    ports.setOtherSenders ("Other", { "Clock Generator (130:0)" });
    pick ("Pedal");
    click (updateButton());

    // Not running would also hold before the pass had begun, so the three messages are waited for
    // too.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ports.sent().size() == 3 && ! content->isUpdateRunning(); }, 5000));
    EXPECT_TRUE (messageBoxes.asked().empty());
}

TEST_F (OtherPrograms, APedalHeldByAnotherProgramIsSaidInTheStatusLineUntilTheNextPick)
{
    ports.setOutputHeld (0, true);
    pick ("Pedal");

    ASSERT_NE (statusLabel(), nullptr);
    EXPECT_EQ (statusLabel()->getText(), juce::String ("Update progress: another program is using \"Pedal\"; quit it and pick the device again"));
    EXPECT_EQ (updateColour(), red);

    // The port is still held here, so the message must go because of the pick and not because the
    // port came free.
    pick ("(Disconnected)");
    EXPECT_EQ (statusLabel()->getText(), juce::String ("Update progress:"));

    ports.setOutputHeld (0, false);
    pick ("Pedal");
    EXPECT_EQ (statusLabel()->getText(), juce::String ("Update progress:"));
    EXPECT_EQ (updateColour(), green);
}

// Which programs send to the pedal is a question that the system may hold as it holds the other
// device calls (a pulled card's buffer draining): the window goes on answering meanwhile, and
// asks the person once the system has answered.
TEST_F (OtherPrograms, WhileTheSystemHoldsTheQuestionTheWindowAnswersAndAsksOnceItIsAnswered)
{
    ports.setOtherSenders ("Pedal", { "Clock Generator (130:0)" });
    pick ("Pedal");

    // A question that waited for the system itself would be let go after 5 s, and found out below.
    ports.holdSystem (true);
    juce::WaitableEvent released;
    // Lets go by itself only if no signal comes within 5 s, so a click that blocks on the held
    // system ends instead of hanging the test.
    std::thread letGo ([&] { if (! released.wait (5000)) ports.holdSystem (false); });

    click (updateButton());
    // Read straight after the click: had the click blocked until the thread let go, no call would
    // still be held and this would be false.
    const auto heldMeanwhile = ports.heldSystemCalls() > 0;
    click (helpButton());

    // Only EXPECT until the join: an ASSERT that returned early would destroy a thread still
    // joinable, which ends the program.
    EXPECT_TRUE (heldMeanwhile) << "the question waited for the system on the message thread";
    EXPECT_TRUE (helpWindow()->isShowing());
    EXPECT_FALSE (updateButton().isEnabled()) << "pressed again while the system is asked";
    EXPECT_TRUE (messageBoxes.asked().empty()) << "asked before the system answered";

    released.signal();
    letGo.join();
    ports.holdSystem (false);

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! messageBoxes.asked().empty(); }, 5000));
    EXPECT_EQ (messageBoxes.asked().back().title, juce::String ("Another program is sending to the pedal"));
    EXPECT_TRUE (ports.sent().empty());
}
