/*
 * Drives the MIDI panel through its selectors, its device calls and its Tx and Rx, on virtual
 * ports that log what is opened, started, stopped and closed. A pick or a device call acts on the
 * ports first, and its change message reaches the recorder once the message loop is pumped.
 * Outgoing bytes are read back from the ports, and incoming ones are injected into them and
 * fetched with Rx. Fixture tests share one set of ports, one panel and one recorder, and makePanel
 * has to run before the selectors or the panel are used.
 */
#include "TransportTestSupport.h"

#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

using namespace TransportTest;

namespace
{
    /** A panel on virtual ports with two outputs and two inputs. */
    struct MidiInterfacePanel : public PanelOnVirtualPorts
    {
        MidiInterfacePanel() : PanelOnVirtualPorts ({ "Pedal A", "Pedal B" }, { "In A", "In B" }) {}
    };
}

//==============================================================================
class MidiInterfaceSelectors : public ::testing::TestWithParam<juce::StringArray>
{
};

TEST_P (MidiInterfaceSelectors, ListDisconnectedFirstThenTheDevicesWithTheirIds)
{
    const auto devices = GetParam();
    VirtualMidiPorts ports (devices, devices);
    MidiInterfaceClass panel (true, true, ports);

    for (auto [name, prompt] : { std::pair { "Output Selector", "Select an output device:" },
                                 std::pair { "Input Selector", "Select an input device:" } })
    {
        SCOPED_TRACE (name);
        auto* selector = selectorNamed (panel, name);
        ASSERT_NE (selector, nullptr);
        EXPECT_TRUE (selector->isVisible());
        EXPECT_EQ (entriesOf (*selector), expectedEntries (devices));
        // Devices take the ids from 1 up, and "(Disconnected)" takes the one after the last
        // although it is listed first: 3 with two devices, 1 with none.
        EXPECT_EQ (selector->getSelectedId(), devices.size() + 1);
        EXPECT_EQ (selector->getText(), "(Disconnected)");

        auto* label = labelAttachedTo (panel, selector);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), prompt);
        EXPECT_TRUE (label->getName().isEmpty());
    }

    EXPECT_FALSE (panel.IsConnected());
    // Selecting "(Disconnected)" while the panel is built must not open or close any port.
    EXPECT_TRUE (ports.events().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (DeviceLists, MidiInterfaceSelectors,
                          ::testing::Values (juce::StringArray(),
                                             juce::StringArray ("Only"),
                                             juce::StringArray ("A", "B")));

//==============================================================================
TEST_F (MidiInterfacePanel, FirstNotificationArrivesOnceTheLoopRunsAndCarriesThePanel)
{
    VirtualMidiPorts ports ({ "A", "B" });
    MidiInterfaceClass panel (true, false, ports);
    // The recorder is attached after the panel is built and still hears its first notification,
    // because change messages wait for the loop. A notification sent synchronously from the
    // constructor would be missed here.
    ChangeRecorder changes (panel);
    juce::ChangeBroadcaster otherBroadcaster;
    otherBroadcaster.addChangeListener (&changes);

    EXPECT_FALSE (panel.IsConnected());
    EXPECT_TRUE (changes.sources.empty());

    // A second source shows that the recorder tells the senders apart: two messages arrive, and
    // exactly one of them is the panel's.
    otherBroadcaster.sendChangeMessage();
    pump();

    ASSERT_EQ (changes.sources.size(), 2u);
    const auto panelMessages = std::count (changes.sources.begin(), changes.sources.end(), &panel);
    EXPECT_EQ (panelMessages, 1);

    // The owner holds the panel as an InterfaceBaseClass; that pointer must match too.
    InterfaceBaseClass* asTransport = &panel;
    EXPECT_EQ (std::count (changes.sources.begin(), changes.sources.end(), asTransport), 1);

    EXPECT_FALSE (panel.IsConnected());
    EXPECT_TRUE (ports.events().isEmpty());
    otherBroadcaster.removeChangeListener (&changes);
}

TEST_F (MidiInterfacePanel, PickingADeviceOpensItAndPickingDisconnectedClosesIt)
{
    makePanel (true, false);

    // The synchronous notification makes the panel act before this call returns, so the ports can
    // be checked without pumping. Selector ids start at 1 and port indexes at 0, so picking 2
    // opens output 1.
    output().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (panel->IsConnected());
    EXPECT_EQ (ports.events(), juce::StringArray ("open output 1"));
    EXPECT_EQ (changesAfterPump(), 1);
    EXPECT_EQ (changes->sources.back(), panel.get());

    output().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_TRUE (panel->IsConnected());
    // The old output is closed before the new one is opened, so the two are not held at the same
    // time.
    EXPECT_EQ (ports.events(), juce::StringArray ("open output 1", "close output 1", "open output 0"));
    EXPECT_EQ (ports.openOutputCount(), 1);
    EXPECT_EQ (changesAfterPump(), 2);

    output().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (ports.events().joinIntoString (","), "open output 1,close output 1,open output 0,close output 0");
    EXPECT_EQ (ports.openOutputCount(), 0);
    // The recorder is not cleared between the picks, so these counts are running totals: one more
    // message per pick, the disconnecting one included.
    EXPECT_EQ (changesAfterPump(), 3);
}

TEST_F (MidiInterfacePanel, PickOfTheOpenDeviceClosesAndReopensItAndBroadcasts)
{
    makePanel (true, false);
    output().setSelectedId (1, juce::sendNotificationSync);
    pump();
    // Clearing the recorder leaves the message of the second pick as the one counted below.
    changes->sources.clear();

    // What the selector reports when its pop-up list is picked without a change.
    panel->comboBoxChanged (&output());

    EXPECT_EQ (ports.events(), juce::StringArray ("open output 0", "close output 0", "open output 0"));
    EXPECT_TRUE (panel->IsConnected());
    EXPECT_EQ (changesAfterPump(), 1);
}

struct FailedOpen
{
    const char* name;
    std::function<void (VirtualMidiPorts&)> breakDevice;
    const char* expectedEvent;  // empty when the ports are not even asked
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// beside the one the panel fixture already has.
class MidiInterfaceFailedOpen : public MidiInterfacePanel, public ::testing::WithParamInterface<FailedOpen>
{
};

TEST_P (MidiInterfaceFailedOpen, LeavesTheOutputClosedButStillBroadcasts)
{
    makePanel (true, false);
    // The device breaks after the panel has filled its selector, so entry 2 can still be picked
    // although opening it must fail.
    GetParam().breakDevice (ports);

    output().setSelectedId (2, juce::sendNotificationSync);

    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (ports.openOutputCount(), 0);
    // A refused open reaches the ports and is logged. A device missing from the present list is
    // noticed before the ports are asked, so the log stays empty.
    EXPECT_EQ (ports.events().joinIntoString (","), juce::String (GetParam().expectedEvent));
    EXPECT_EQ (changesAfterPump(), 1);

    // Nothing goes anywhere, nothing breaks, and the sender hears that nothing was handed over.
    auto message = sysex (9);
    EXPECT_EQ (panel->Tx (message.data(), message.size()), InterfaceBaseClass::txNotHandedOver);
    EXPECT_TRUE (ports.sent().empty());
}

INSTANTIATE_TEST_SUITE_P (Causes, MidiInterfaceFailedOpen,
                          ::testing::Values (FailedOpen { "Refused", [] (auto& p) { p.setOutputRefused (1, true); }, "refuse output 1" },
                                             FailedOpen { "GoneFromTheList", [] (auto& p) { p.setOutputNames ({ "Pedal A" }); }, "" },
                                             FailedOpen { "AllVanished", [] (auto& p) { p.vanish(); }, "" }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct SetDeviceCase
{
    int id;
    int selectedAfter;  // in a selector over two devices, "(Disconnected)" = 3
    bool openAfter;
    const char* eventsAfterLoop;
};

class MidiInterfaceSetOutputDevice : public MidiInterfacePanel, public ::testing::WithParamInterface<SetDeviceCase>
{
};

TEST_P (MidiInterfaceSetOutputDevice, ActsAtOnceAndAgainWhenTheSelectorReports)
{
    const auto param = GetParam();
    makePanel (true, false);

    // For id 2 the device is opened at once and the selector is moved to it. When the loop
    // delivers the selector's own report, the panel handles it as a pick and closes and reopens
    // the device, hence open, close, open. Ids 3, 7 and 0 name none of the two devices, so they
    // end on "(Disconnected)" with no port touched.
    panel->setOutputDevice (param.id);

    EXPECT_EQ (panel->IsConnected(), param.openAfter);  // before the loop runs
    EXPECT_EQ (output().getSelectedId(), param.selectedAfter);
    EXPECT_EQ (changesAfterPump(), 1);  // a second broadcast before delivery merges with the first
    EXPECT_EQ (changes->sources.front(), panel.get());
    EXPECT_EQ (panel->IsConnected(), param.openAfter);
    EXPECT_EQ (ports.events().joinIntoString (","), juce::String (param.eventsAfterLoop));
}

INSTANTIATE_TEST_SUITE_P (Ids, MidiInterfaceSetOutputDevice,
                          ::testing::Values (SetDeviceCase { 2, 2, true, "open output 1,close output 1,open output 1" },
                                             SetDeviceCase { 3, 3, false, "" },
                                             SetDeviceCase { 7, 3, false, "" },
                                             SetDeviceCase { 0, 3, false, "" }));

TEST_F (MidiInterfacePanel, SetDeviceWithoutThatSelectorOpensNothingButBroadcasts)
{
    // This panel has an input selector alone. The output id 1 does match an existing port, but
    // without an output selector it must not be opened, while listeners are still told.
    makePanel (false, true);

    panel->setOutputDevice (1);

    EXPECT_EQ (changesAfterPump(), 1);
    EXPECT_EQ (ports.openOutputCount(), 0);
    EXPECT_TRUE (ports.events().isEmpty());
}

TEST_F (MidiInterfacePanel, SetInputDeviceOpensAndStartsTheInput)
{
    makePanel (true, true);

    panel->setInputDevice (2);
    pump();

    EXPECT_EQ (input().getSelectedId(), 2);
    // The input is opened twice for the same reason as an output set by id: once by the call, once
    // by the selector's report. Each open is followed by a start, and a started input is stopped
    // before it is closed.
    EXPECT_EQ (ports.events().joinIntoString (","),
               "open input 1,start input 1,stop input 1,close input 1,open input 1,start input 1");
    EXPECT_FALSE (panel->IsConnected());  // both selectors: both devices must be open

    panel->setOutputDevice (1);
    EXPECT_TRUE (panel->IsConnected());

    input().setSelectedId (3, juce::sendNotificationSync);
    // The log also holds the output's opening by now, so the last two entries are compared, not
    // the whole of it.
    EXPECT_EQ (ports.events()[ports.events().size() - 2], "stop input 1");
    EXPECT_EQ (ports.events()[ports.events().size() - 1], "close input 1");
    EXPECT_FALSE (panel->IsConnected());
}

//==============================================================================
struct ConnectedCase
{
    bool withOutput, withInput, openOutput, openInput, connected;
};

class MidiInterfaceIsConnected : public MidiInterfacePanel, public ::testing::WithParamInterface<ConnectedCase>
{
};

TEST_P (MidiInterfaceIsConnected, AsksOnlyForTheDevicesOfItsSelectors)
{
    const auto param = GetParam();
    makePanel (param.withOutput, param.withInput);

    // The devices are opened directly, not through a selector, so a row sets what is open
    // independently of what is selected. In the last row there is no selector and nothing open,
    // and the panel must answer that it is not connected.
    if (param.openOutput)
        panel->openOutputDevice (1);

    if (param.openInput)
        panel->openInputDevice (1);

    EXPECT_EQ (panel->IsConnected(), param.connected);
}

INSTANTIATE_TEST_SUITE_P (Selectors, MidiInterfaceIsConnected,
                          ::testing::Values (ConnectedCase { true, true, true, true, true },
                                             ConnectedCase { true, true, true, false, false },
                                             ConnectedCase { true, true, false, true, false },
                                             ConnectedCase { true, false, true, false, true },
                                             ConnectedCase { true, false, false, false, false },
                                             ConnectedCase { false, true, false, true, true },
                                             ConnectedCase { false, true, false, false, false },
                                             ConnectedCase { false, false, false, false, false }));

//==============================================================================
struct LayoutCase
{
    // A selector's slot is 50 high, 20 of space and then the 30 of the selector, so with both the
    // second starts at 50 + 20 = 70 and the height is 100. A panel without selectors still reports
    // 50.
    bool withOutput, withInput;
    int height;
    std::vector<std::pair<const char*, juce::Rectangle<int>>> selectorBounds;
};

class MidiInterfaceLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (MidiInterfaceLayout, SelectorsStackWithTheirLabelsJustAbove)
{
    const auto& param = GetParam();
    VirtualMidiPorts ports ({ "A" }, { "B" });
    MidiInterfaceClass panel (param.withOutput, param.withInput, ports);

    EXPECT_EQ (panel.getHeight(), param.height);
    // The panel sets its own height when built, but the expected widths come from this call, so it
    // has to precede the checks of the bounds.
    panel.setBounds (0, 0, 622, panel.getHeight());

    for (auto& [name, bounds] : param.selectorBounds)
    {
        SCOPED_TRACE (name);
        auto* selector = selectorNamed (panel, name);
        ASSERT_NE (selector, nullptr);
        EXPECT_EQ (selector->getBounds(), bounds);

        auto* label = labelAttachedTo (panel, selector);
        ASSERT_NE (label, nullptr);
        // The label is 23 high and ends where its selector begins: for the selector at 70 it runs
        // from 47 to 70.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, bounds.getY() - 23, 622, 23));
    }

    // Each selector adds two children, itself and its label, so a panel with neither selector has
    // none.
    EXPECT_EQ (panel.getNumChildComponents(), 2 * (int) param.selectorBounds.size());
}

INSTANTIATE_TEST_SUITE_P (Flags, MidiInterfaceLayout,
                          ::testing::Values (LayoutCase { true, false, 50, { { "Output Selector", { 0, 20, 622, 30 } } } },
                                             LayoutCase { false, true, 50, { { "Input Selector", { 0, 20, 622, 30 } } } },
                                             LayoutCase { true, true, 100, { { "Output Selector", { 0, 20, 622, 30 } }, { "Input Selector", { 0, 70, 622, 30 } } } },
                                             LayoutCase { false, false, 50, {} }));

//==============================================================================
TEST_F (MidiInterfacePanel, TxWithNoDeviceSendsNothingBroadcastsNothingAndSaysSo)
{
    makePanel (true, false);
    auto message = sysex (9);

    EXPECT_EQ (panel->Tx (message.data(), message.size()), InterfaceBaseClass::txNotHandedOver);

    EXPECT_TRUE (ports.sent().empty());
    // A count of zero also relies on makePanel having left the panel's first notification out of
    // the recorder.
    EXPECT_EQ (changesAfterPump(), 0);
}

TEST_F (MidiInterfacePanel, TxHandsTheBytesOverUnchangedAsOneMessage)
{
    makePanel (true, false);
    output().setSelectedId (2, juce::sendNotificationSync);

    // The last of these is no well-formed MIDI message: it starts with data bytes and has F7
    // before F0. It must still go out as one piece, so Tx may not parse, split or repair what it
    // is given.
    for (auto& message : { sysex (9, 1), sysex (599, 2), Bytes { 0x10, 0x20, 0xf7, 0xf0, 0x00 } })
    {
        // Tx gets a copy because it takes a writable pointer, and the untouched original is what
        // the sent bytes are compared with.
        auto copy = message;
        const auto before = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (panel->Tx (copy.data(), copy.size()), 0);

        auto sent = ports.sent();
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.back().bytes, message);
        EXPECT_EQ (sent.back().portIndex, 1);
        EXPECT_GE (sent.back().timeMs, before);
    }

    EXPECT_EQ (ports.sent().size(), 3u);

    // Nothing to hand over.
    EXPECT_EQ (panel->Tx (nullptr, 0), 0);
    EXPECT_EQ (ports.sent().size(), 3u);
}

//==============================================================================
namespace
{
    /** count bytes as whole note-on messages, each 3 bytes, the data bytes counting up. */
    std::vector<juce::MidiMessage> noteStream (std::size_t count)
    {
        std::vector<juce::MidiMessage> messages;

        // The count should be a multiple of 3, as a remainder is dropped: 256 would give 85
        // messages, 255 bytes. The masks keep the data bytes below 0x80, so message 30 is 90 1e
        // 17. Up to 128 messages differ in their first data byte, so a shifted or repeated stretch
        // shows in a comparison.
        for (std::size_t i = 0; i < count / 3; ++i)
            messages.push_back (juce::MidiMessage (0x90, (int) (i & 0x7f), (int) ((i * 5 + 1) & 0x7f)));

        return messages;
    }

    Bytes bytesOf (const std::vector<juce::MidiMessage>& messages)
    {
        Bytes bytes;

        for (auto& m : messages)
            bytes.insert (bytes.end(), m.getRawData(), m.getRawData() + m.getRawDataSize());

        return bytes;
    }

    struct MidiInterfaceReceive : public MidiInterfacePanel
    {
        // GoogleTest runs this before each test body, so those tests begin with the first input
        // open and started.
        void SetUp() override
        {
            makePanel (false, true);
            input().setSelectedId (1, juce::sendNotificationSync);
        }

        /** Delivers from a thread of its own, as the system's MIDI thread would. */
        void arrive (const std::vector<juce::MidiMessage>& messages)
        {
            std::thread device ([&]
            {
                for (auto& m : messages)
                    ASSERT_TRUE (ports.inject (0, m));
            });
            // Joining makes the delivery complete on return, so a test can call Rx at once without
            // waiting. The assertion inside the lambda ends that thread's work alone, not the
            // test.
            device.join();
        }

        Bytes rx (unsigned long room)
        {
            // One byte more than the room is allocated and filled with a marker, so a write past
            // the end shows up. It also gives Rx a valid pointer when the room is 0.
            Bytes buffer (room + 1, 0xee);
            const auto got = panel->Rx (buffer.data(), room);
            EXPECT_LE (got, room);
            EXPECT_EQ (buffer[room], 0xee) << "wrote past the room it was given";
            buffer.resize (got);
            return buffer;
        }
    };
}

// In each case expectedBack is arrived modulo 256: 255 bytes all come back, 256 give none, 300
// give the last 44 and 599 the last 87. Whether they came as one SysEx or as short messages makes
// no difference, as the two cases of 300 show.
struct UnreadCase
{
    std::size_t arrived;       // bytes that arrived with none read
    bool asOneSysex;           // else as 3-byte messages
    std::size_t expectedBack;  // what Rx with room 512 returns: the last ones that arrived
};

class MidiInterfaceUnread : public MidiInterfaceReceive, public ::testing::WithParamInterface<UnreadCase>
{
};

TEST_P (MidiInterfaceUnread, RxReturnsWhatTheRingStillHolds)
{
    const auto param = GetParam();
    // MidiMessage copies the bytes it is given, so the temporary SysEx may go at the end of this
    // statement.
    auto messages = param.asOneSysex ? std::vector<juce::MidiMessage> { juce::MidiMessage (sysex (param.arrived).data(), (int) param.arrived) }
                                     : noteStream (param.arrived);
    const auto arrived = bytesOf (messages);
    // Guards the case itself: a count that noteStream cannot build exactly would make the expected
    // tail below wrong.
    ASSERT_EQ (arrived.size(), param.arrived);

    arrive (messages);

    EXPECT_EQ (rx (512), Bytes (arrived.end() - (long) param.expectedBack, arrived.end()));
    // The room of 512 exceeds what any case leaves to read, so the first read must have emptied
    // the ring.
    EXPECT_TRUE (rx (512).empty());
}

INSTANTIATE_TEST_SUITE_P (Counts, MidiInterfaceUnread,
                          ::testing::Values (UnreadCase { 9, true, 9 },
                                             UnreadCase { 255, false, 255 },
                                             UnreadCase { 256, true, 0 },
                                             UnreadCase { 300, false, 44 },
                                             UnreadCase { 300, true, 44 },
                                             UnreadCase { 599, true, 87 }));

TEST_F (MidiInterfaceReceive, RxTakesOnlyWhatFitsAndLeavesTheRestInOrder)
{
    const auto messages = noteStream (30);
    arrive (messages);
    const auto arrived = bytesOf (messages);

    EXPECT_TRUE (rx (0).empty());
    // Four bytes end just after the second note's status byte, so the rest must begin with that
    // note's data. Rx cuts by bytes, not by messages, and the 26 bytes left keep their order.
    auto first = rx (4);
    auto rest = rx (512);

    EXPECT_EQ (first, Bytes (arrived.begin(), arrived.begin() + 4));
    EXPECT_EQ (rest, Bytes (arrived.begin() + 4, arrived.end()));
}

TEST_F (MidiInterfaceReceive, RxWithTheInputClosedReturnsNothingAndKeepsTheBytes)
{
    const auto messages = noteStream (12);
    arrive (messages);

    input().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (ports.inject (0, messages.front()));  // stopped and closed: no more deliveries
    // The 12 bytes are still held, but Rx must not hand them out while the input is closed.
    EXPECT_TRUE (rx (512).empty());

    // Opening the input again must not clear what arrived earlier: all 12 bytes are then read, in
    // order.
    input().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (rx (512), bytesOf (messages));
}
