/*
 * Checks how the battery's charge and a refused request to stay awake show in the window around an
 * update. The fixture points the window at a folder of supply files, which the tests fill before
 * they click update, and the simulated ports count the messages that go out. A low battery off the
 * mains holds the start back behind a question; the other states start at once, some with a note
 * in the status line that lasts as long as the pass.
 */
#include "MainWindowFixture.h"

#include "protocol/KeepAwake.h"
#include "support/SupplyFolder.h"

namespace
{
    const juce::String completedLine = juce::String ("Update progress: ") + BasicSysexProtocolClass::completedText;
    const juce::String uploadingLine = juce::String ("Update progress: ") + BasicSysexProtocolClass::uploadingText;

    /** The window with a power-supply folder of its own and an image that takes about half a
        second, long enough to read the status line during the pass.
    */
    class PowerAndSleepWindow : public MainWindowFixture
    {
    protected:
        void SetUp() override
        {
            MainWindowFixture::SetUp();
            content->setPowerSupply (PowerSupply::fromFolder (supplies.root));
            sendInstead (image);
            pick ("Pedal");
        }

        bool runUntilPassEnds()
        {
            // True at once when no pass is running, so it proves an end only after a message is
            // known to have gone out: the tests call runUntilSent first.
            return MessageLoop::runUntil ([this] { return ! content->isUpdateRunning(); }, 10000);
        }

        bool runUntilSent (std::size_t messages)
        {
            return MessageLoop::runUntil ([&] { return ports.sent().size() >= messages; }, 10000);
        }

        SupplyFolder supplies;
        // Five messages: once the second has gone, two of the long ones are still to come, which
        // leaves time to read the status line.
        TestImage image { TestImage::sysex ({ 9, 300, 300, 300, 9 }) };
    };
}

TEST_F (PowerAndSleepWindow, ALowBatteryAsksFirstAndStartsNothingUntilTold)
{
    supplies.add ("BAT0", SupplyFolder::battery ("9", "Discharging"));

    // The refusal comes first and must send nothing, so the 5 messages counted in the second round
    // are that round's alone.
    for (const bool go : { false, true })
    {
        SCOPED_TRACE (go ? "Start anyway" : "Do not start");
        messageBoxes.asked().clear();
        click (updateButton());

        ASSERT_EQ (messageBoxes.asked().size(), 1u);
        const auto& question = messageBoxes.asked()[0];
        EXPECT_EQ (question.icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (question.title, ContentComp::lowBatteryTitle);
        EXPECT_TRUE (question.message.contains ("The battery is at 9 % and the computer is not on mains power")) << question.message;
        EXPECT_EQ (question.stayText, ContentComp::dontStartText);
        EXPECT_EQ (question.goText, ContentComp::startAnywayText);

        // While the box waits for its answer nothing is sent and update cannot be pressed again.
        MessageLoop::runFor (100);
        EXPECT_TRUE (ports.sent().empty());
        EXPECT_FALSE (updateButton().isEnabled());
        EXPECT_FALSE (content->isUpdateRunning());

        question.answered (go);

        if (! go)
        {
            MessageLoop::runFor (100);
            EXPECT_TRUE (ports.sent().empty());
            EXPECT_TRUE (updateButton().isEnabled()) << "usable again once the person said no";
            EXPECT_EQ (updateColour(), ContentComp::readyColour);
            continue;
        }

        ASSERT_TRUE (runUntilSent (1));
        ASSERT_TRUE (runUntilPassEnds());
        EXPECT_EQ (ports.sent().size(), 5u);
        EXPECT_EQ (statusLabel()->getText(), completedLine);
    }
}

TEST_F (PowerAndSleepWindow, WhatIsNotALowBatteryStartsAtOnce)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, SupplyFolder::Attributes>> supplies;
        juce::String statusDuringThePass;
    };

    // The test above asks at 9 %, so the first case places the limit: 10 % on battery already
    // starts. Mains power lifts the question even at 2 %, and a battery that gives no charge
    // starts too, but with a note.
    const std::vector<Case> cases {
        { "10 % on battery", { { "BAT0", SupplyFolder::battery ("10", "Discharging") } }, uploadingLine },
        { "2 % on mains",    { { "AC", SupplyFolder::mains ("1") }, { "BAT0", SupplyFolder::battery ("2", "Discharging") } }, uploadingLine },
        { "no battery",      {},                                                         uploadingLine },
        { "unreadable",      { { "BAT0", { { "type", "Battery" }, { "status", "Discharging" } } } }, uploadingLine + " (battery charge unknown)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The window was given this folder once, in SetUp, so each case swaps its contents in
        // place; otherwise the second case's mains supply would still be there in the later ones.
        supplies.root.deleteRecursively();
        supplies.root.createDirectory();

        for (const auto& [name, attributes] : c.supplies)
            supplies.add (name, attributes);

        ports.clearSent();
        click (updateButton());

        EXPECT_TRUE (messageBoxes.asked().empty());
        ASSERT_TRUE (runUntilSent (2));
        EXPECT_EQ (statusLabel()->getText(), c.statusDuringThePass);
        ASSERT_TRUE (runUntilPassEnds());
        MessageLoop::runFor (50);
        EXPECT_EQ (statusLabel()->getText(), completedLine) << "the note goes with the pass";
        EXPECT_EQ (ports.sent().size(), 5u);
    }
}

TEST_F (PowerAndSleepWindow, TheStatusLineSaysWhileAnUpdateIsNotKeptAwake)
{
    // Replaces the system's answer until the end of the test, so it must be made before the click.
    // It gives nothing held and a reason: the status line has the short note, the tooltip that
    // reason.
    const KeepAwake::ScopedStandIn refused ([] (const juce::String&) { return KeepAwake::Taken { nullptr, "no system bus" }; });
    click (updateButton());

    ASSERT_TRUE (runUntilSent (2));
    EXPECT_EQ (statusLabel()->getText(), uploadingLine + " (" + ContentComp::notKeptAwakeNote + ")");
    EXPECT_EQ (statusLabel()->getTooltip(), "no system bus");

    ASSERT_TRUE (runUntilPassEnds());
    MessageLoop::runFor (50);
    EXPECT_EQ (statusLabel()->getText(), completedLine);
    EXPECT_EQ (ports.sent().size(), 5u) << "the update went on";
}
