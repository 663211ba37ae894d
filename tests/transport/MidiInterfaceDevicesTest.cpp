/*
 * Exercises a MIDI panel against virtual ports while devices are plugged in, removed, swapped or
 * refused around it. A test picks an entry by its selector id, changes the ports behind the panel,
 * then compares the shown text, the connection state, the port log and the device that really took
 * a message. Change notifications arrive through the message loop, so a test pumps before it
 * counts them, and it clears the recorded sources after a setup pick so that only later ones
 * count. Loss of an open device reaches the panel by a periodic watch, by rereading the list or by
 * a direct request, and the tests cover these routes.
 */
#include "TransportTestSupport.h"
#include "support/MessageLoop.h"

#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

#include <thread>

using namespace TransportTest;

namespace
{
    /** A panel with the output selector only, over "Early", "Pedal" and "Filler", after its
        first notification.
    */
    struct DevicePanel : public PanelOnVirtualPorts
    {
        // Selector ids count from 1 and "(Disconnected)" takes the id after the last device, so
        // here "Pedal" is 2 and "(Disconnected)" is 4. The port log counts from 0: picking id 2 is
        // logged as "open output 1".
        DevicePanel() : PanelOnVirtualPorts ({ "Early", "Pedal", "Filler" }, {}) {}

        void SetUp() override { makePanel (true, false); }

        /** Hands one message to the panel and returns the name of the device that took it, or
            an empty string when none did.
        */
        juce::String whoReceives()
        {
            // Earlier messages are forgotten first, so the single entry checked below can only
            // come from this send. A test that counts sent messages over its whole run therefore
            // can't call this in between.
            ports.clearSent();
            auto message = sysex (9);
            panel->Tx (message.data(), message.size());
            const auto sent = ports.sent();
            return sent.size() == 1 ? sent.front().deviceName : juce::String();
        }

        /** Changes the devices from a thread of its own, as the system would. */
        void elsewhere (std::function<void()> change)
        {
            // Joined at once, so the change is complete before the test goes on; only the thread
            // it comes from differs.
            std::thread (std::move (change)).join();
        }

    };
}

TEST_F (DevicePanel, ADevicePluggedInLateIsListedOnceTheListIsReadAgainAndCanBePicked)
{
    elsewhere ([this] { ports.addOutput ("Late"); });
    EXPECT_EQ (entriesOf (output()), expectedEntries ({ "Early", "Pedal", "Filler" })) << "read only when the list opens";

    panel->refreshDeviceLists();

    EXPECT_EQ (entriesOf (output()), expectedEntries ({ "Early", "Pedal", "Filler", "Late" }));
    EXPECT_EQ (output().getText(), "(Disconnected)");
    // Four devices are listed now, so "(Disconnected)" has moved from id 4 to id 5, and the
    // selection has to move with it; id 4 is now "Late".
    EXPECT_EQ (output().getSelectedId(), 5);

    output().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_TRUE (panel->IsConnected());
    EXPECT_EQ (whoReceives(), "Late");
}

//==============================================================================
struct ListChange
{
    const char* name;
    std::function<void (VirtualMidiPorts&)> change;  // after the list was read, before the pick
    const char* receiver;                            // empty: the output stays closed
};

// GoogleTest finds this by the argument's type and prints the case name in place of the raw bytes
// of the struct.
void PrintTo (const ListChange& c, std::ostream* os) { *os << c.name; }

// Shows that a pick is resolved by the device the entry stood for when the list was read, not by
// its position among the ports at the moment of the pick.
class EntryOpensWhatItNames : public DevicePanel, public ::testing::WithParamInterface<ListChange>
{
};

TEST_P (EntryOpensWhatItNames, OrNothingWhenThatDeviceHasGone)
{
    // The panel is not told to read its list again, so id 2 still reads "Pedal" whatever the ports
    // have become.
    GetParam().change (ports);

    // With "Early" gone the ports are "Pedal", "Filler": going by position, id 2 would open
    // "Filler". With "Newcomer" in front it would open "Early".
    output().setSelectedId (2, juce::sendNotificationSync);  // shown as "Pedal"
    const juce::String expected (GetParam().receiver);

    // The text stays on the picked entry even when the open fails; only the connection state tells
    // the two outcomes apart.
    EXPECT_EQ (output().getText(), "Pedal");
    EXPECT_EQ (panel->IsConnected(), expected.isNotEmpty());
    EXPECT_EQ (ports.openOutputCount(), expected.isNotEmpty() ? 1 : 0);
    EXPECT_EQ (whoReceives(), expected);
    pump();
    EXPECT_EQ (changes->sources.size(), 1u) << "a failed open is announced like any other";
}

INSTANTIATE_TEST_SUITE_P (
    Changes, EntryOpensWhatItNames,
    ::testing::Values (
        ListChange { "Unchanged", [] (auto&) {}, "Pedal" },
        ListChange { "AnEarlierDeviceWentAway", [] (auto& p) { p.removeOutput ("Early"); }, "Pedal" },
        ListChange { "ADeviceArrivedInFront", [] (auto& p) { p.setOutputNames ({ "Newcomer", "Early", "Pedal", "Filler" }); }, "Pedal" },
        ListChange { "ReplugKeptIdentifierAndName", [] (auto& p)
                     {
                         // Read before the removal, while the device is still listed, so that it
                         // can return with the same identifier and name and count as the same
                         // device.
                         const auto pedal = p.outputDevices()[1];
                         p.removeOutput ("Pedal");
                         p.addOutput ("Pedal", pedal.identifier);
                     }, "Pedal" },
        ListChange { "ThePedalWentAway", [] (auto& p) { p.removeOutput ("Pedal"); }, "" },
        ListChange { "ItsIdentifierNowNamesAnother", [] (auto& p)
                     {
                         const auto pedal = p.outputDevices()[1];
                         p.removeOutput ("Pedal");
                         // The identifier matches but the name doesn't, so the pick must open
                         // nothing rather than send to a device the user didn't choose.
                         p.addOutput ("Other", pedal.identifier);
                     }, "" },
        ListChange { "ReplugUnderANewIdentifier", [] (auto& p)
                     {
                         p.removeOutput ("Pedal");
                         // Here the name matches but the identifier is not carried over, and that
                         // too opens nothing: a match needs both.
                         p.addOutput ("Pedal");
                     }, "" }),
    [] (const auto& info) { return std::string (info.param.name); });

// The same rule for a pick made by code: 2 means the second entry shown, "Pedal", although
// "Filler" is second among the ports once "Early" has gone.
TEST_F (DevicePanel, SetOutputDeviceGoesByTheListTheSelectorShows)
{
    ports.removeOutput ("Early");
    panel->setOutputDevice (2);
    pump();

    EXPECT_EQ (output().getText(), "Pedal");
    EXPECT_EQ (whoReceives(), "Pedal");
}

TEST_F (DevicePanel, TheOpenDeviceStaysTheSelectedEntryWhileItIsListed)
{
    output().setSelectedId (2, juce::sendNotificationSync);

    elsewhere ([this] { ports.removeOutput ("Early"); ports.addOutput ("Late"); });
    panel->refreshDeviceLists();

    EXPECT_EQ (entriesOf (output()), expectedEntries ({ "Pedal", "Filler", "Late" }));
    // "Pedal" moved up from id 2 to id 1 when "Early" left, so the selection has to follow the
    // device and not keep its number.
    EXPECT_EQ (output().getSelectedId(), 1);
    EXPECT_EQ (output().getText(), "Pedal");
    EXPECT_EQ (ports.events(), juce::StringArray ("open output 1")) << "a fresh list does not reopen the device";
    EXPECT_EQ (whoReceives(), "Pedal");
    pump();
    EXPECT_TRUE (changes->sources.size() == 1u) << "only the pick was announced";
}

//==============================================================================
struct Notice
{
    const char* name;
    bool byWatch;      // else: by the user opening the list
    bool staysListed;  // only the connection goes (a device that reset), not the listing
};

void PrintTo (const Notice& n, std::ostream* os) { *os << n.name; }

class OpenDeviceGoesAway : public DevicePanel, public ::testing::WithParamInterface<Notice>
{
};

// Runs the same loss through both ways of noticing it, for a device that leaves the list and for
// one that stays listed with a dead connection.
TEST_P (OpenDeviceGoesAway, ClosesTheOutputShowsDisconnectedAndBroadcastsOnce)
{
    output().setSelectedId (2, juce::sendNotificationSync);
    // Delivers the pick's own notification before the record is cleared; otherwise it would arrive
    // later and be counted as a second broadcast.
    pump();
    changes->sources.clear();

    elsewhere ([this]
    {
        if (GetParam().staysListed)
            ASSERT_TRUE (ports.dropConnection ("Pedal"));
        else
            ports.removeOutput ("Pedal");
    });

    // A sender learns it at once; the panel when it next looks.
    EXPECT_FALSE (panel->IsDevicePresent());
    // The presence query reports the loss without closing anything, so the panel still counts as
    // connected until the watch or a list reading acts on it.
    EXPECT_TRUE (panel->IsConnected());

    // The wait ends as soon as the output closes; ten intervals are only the upper limit, leaving
    // room for a slow machine.
    if (GetParam().byWatch)
        EXPECT_TRUE (MessageLoop::runUntil ([this] { return ! panel->IsConnected(); }, 10 * MidiInterfaceClass::presenceCheckIntervalMs));
    else
        panel->refreshDeviceLists();

    pump();
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (ports.openOutputCount(), 0);
    EXPECT_EQ (output().getText(), "(Disconnected)");
    // "(Disconnected)" is the first item in the list although its id is the highest, and that id
    // depends on how many devices remain, so it is looked up by position.
    EXPECT_EQ (output().getSelectedId(), output().getItemId (0));
    EXPECT_EQ (changes->sources.size(), 1u);
    EXPECT_EQ (changes->sources.front(), panel.get());
    EXPECT_EQ (whoReceives(), "");

    // Still listed, the same entry connects afresh when picked again.
    if (GetParam().staysListed)
    {
        EXPECT_EQ (entriesOf (output()), expectedEntries ({ "Early", "Pedal", "Filler" }));
        // The selection has moved to "(Disconnected)", so choosing id 2 is a real change and
        // triggers a new open.
        output().setSelectedId (2, juce::sendNotificationSync);
        EXPECT_TRUE (panel->IsDevicePresent());
        EXPECT_EQ (whoReceives(), "Pedal");
    }
}

INSTANTIATE_TEST_SUITE_P (NoticedBy, OpenDeviceGoesAway,
                          ::testing::Values (Notice { "UnpluggedPresenceWatch", true, false },
                                             Notice { "UnpluggedOpeningTheList", false, false },
                                             Notice { "ConnectionGoneWhileListedPresenceWatch", true, true },
                                             Notice { "ConnectionGoneWhileListedOpeningTheList", false, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (DevicePanel, ARefusedSendIsReportedAndTheNextOneGoesOut)
{
    auto message = sysex (9);
    const auto tx = [&] { return panel->Tx (message.data(), message.size()); };

    output().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (tx(), 0);

    ports.refuseSends (true);
    EXPECT_EQ (tx(), InterfaceBaseClass::txNotHandedOver) << "refused";
    EXPECT_EQ (ports.refusedSendCount(), 1);

    ports.refuseSends (false);
    EXPECT_EQ (tx(), 0);
    // The first and third messages count; the refused one is not among those sent, and the refusal
    // did not close the output.
    EXPECT_EQ (ports.sent().size(), 2u);
}

TEST_F (DevicePanel, AnotherDeviceGoingAwayLeavesTheOpenOneAlone)
{
    output().setSelectedId (2, juce::sendNotificationSync);
    pump();
    changes->sources.clear();

    // One neighbour before and one after the open device, so its position shifts from 1 to 0 and
    // the list shrinks behind it as well.
    elsewhere ([this] { ports.removeOutput ("Early"); ports.removeOutput ("Filler"); });
    MessageLoop::runFor (3 * MidiInterfaceClass::presenceCheckIntervalMs);

    EXPECT_TRUE (panel->IsConnected());
    EXPECT_TRUE (panel->IsDevicePresent());
    EXPECT_EQ (output().getText(), "Pedal");
    EXPECT_TRUE (changes->sources.empty());
    EXPECT_EQ (whoReceives(), "Pedal");
}

TEST_F (DevicePanel, IsDevicePresentIsFalseWithNothingOpen)
{
    EXPECT_FALSE (panel->IsDevicePresent());

    // Port 1 is "Pedal", the device behind id 2, so this pick is made but its open fails.
    ports.setOutputRefused (1, true);
    output().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (panel->IsDevicePresent());
}

// Closing a vanished device must return while a send is still inside it; the port itself is let go
// only after that send comes back.
TEST_F (DevicePanel, ASendStuckInAGoneDeviceDoesNotHoldUpTheMessageThread)
{
    output().setSelectedId (2, juce::sendNotificationSync);
    ports.holdSends (true);

    std::thread worker ([this]
    {
        auto message = sysex (599);
        panel->Tx (message.data(), message.size());
    });

    // The device may go only once the worker is known to be inside the send; removed earlier, the
    // message would not be held in it.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ports.heldSends() == 1; }, 5000));
    ports.removeOutput ("Pedal");

    // A watchdog lets the send go after a long while, so that a close that waits for it would
    // come back only then, and find no send held any more.
    juce::WaitableEvent finished;
    std::thread watchdog ([&]
    {
        // The wait answers true when the test signals the end, so the sends are released here only
        // after 20 seconds without a signal.
        if (! finished.wait (20000))
            ports.holdSends (false);
    });

    EXPECT_FALSE (panel->IsDevicePresent());
    EXPECT_TRUE (panel->closeVanishedDevices());
    // Still one held send after the close returned proves that the close did not wait for it.
    EXPECT_EQ (ports.heldSends(), 1) << "the message thread waited for the send";
    EXPECT_FALSE (panel->IsConnected());

    // The order matters: releasing the send lets the worker finish, joining it makes the counts
    // below final, and the signal spares the watchdog its full wait.
    ports.holdSends (false);
    worker.join();
    finished.signal();
    watchdog.join();

    EXPECT_EQ (ports.openOutputCount(), 0) << "the device closes once the send has returned";
    EXPECT_EQ (ports.droppedCount(), 1);
}

//==============================================================================
TEST_F (DevicePanel, WhileDisabledTheWatchRestsAndOnceEnabledClosesTheGoneDevice)
{
    output().setSelectedId (2, juce::sendNotificationSync);
    pump();
    changes->sources.clear();

    // As during an upload, whose sender asks before every message.
    panel->setEnabled (false);
    elsewhere ([this] { ports.removeOutput ("Pedal"); });
    // Three intervals give the watch time to act if it were still running; the device is already
    // gone, so a connected panel means that it rested.
    MessageLoop::runFor (3 * MidiInterfaceClass::presenceCheckIntervalMs);
    EXPECT_TRUE (panel->IsConnected()) << "the watch looked while the panel was disabled";

    panel->setEnabled (true);
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return ! panel->IsConnected(); }, 10 * MidiInterfaceClass::presenceCheckIntervalMs));
    pump();
    EXPECT_EQ (output().getText(), "(Disconnected)");
    EXPECT_EQ (changes->sources.size(), 1u);
}

namespace
{
    // The counterpart with only the input selector, where "Early" is id 1 and "Pedal" id 2.
    struct InputPanel : public PanelOnVirtualPorts
    {
        InputPanel() : PanelOnVirtualPorts ({ "Out" }, { "Early", "Pedal" }) {}

        void SetUp() override { makePanel (false, true); }
    };
}

TEST_F (InputPanel, AnOpenInputThatGoesAwayIsClosedByTheWatch)
{
    input().setSelectedId (2, juce::sendNotificationSync);
    ASSERT_TRUE (panel->IsConnected());
    pump();
    changes->sources.clear();

    // The open input moves from position 1 to 0 here, which must not be mistaken for its loss.
    std::thread ([this] { ports.removeInput ("Early"); }).join();
    MessageLoop::runFor (3 * MidiInterfaceClass::presenceCheckIntervalMs);
    EXPECT_TRUE (panel->IsConnected()) << "another input going away closed the open one";

    std::thread ([this] { ports.removeInput ("Pedal"); }).join();
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return ! panel->IsConnected(); }, 10 * MidiInterfaceClass::presenceCheckIntervalMs));
    pump();
    EXPECT_EQ (input().getText(), "(Disconnected)");
    EXPECT_EQ (changes->sources.size(), 1u);
    // The log still says 1, the position "Pedal" had when it was opened, although "Early" left
    // before the close.
    EXPECT_EQ (ports.events()[ports.events().size() - 1], "close input 1");
}
