// Run these under ThreadSanitizer and AddressSanitizer too (build-tsan, build-asan).
#include "TransportTestSupport.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace TransportTest;

namespace
{
    /** Two devices, the system held (as while the kernel removes a card whose buffer drains)
        around one device call made on the message thread.
    */
    struct HeldSystem : public PanelOnVirtualPorts
    {
        HeldSystem() : PanelOnVirtualPorts ({ "Pedal A", "Pedal B" }, {}) {}

        void SetUp() override { makePanel (true, false); }

        void TearDown() override
        {
            release();
            PanelOnVirtualPorts::TearDown();
        }

        /** Runs the call with the system held; true when it came back while the system still
            kept the device call it made waiting. A call that waits for the system itself is
            let go after 3 s, and answers false.
        */
        bool returnsWhileHeld (const std::function<void()>& call)
        {
            ports.holdSystem (true, holdCloses);
            letGo = std::thread ([this] { if (! released.wait (3000)) ports.holdSystem (false); });
            call();
            return MessageLoop::runUntil ([this] { return ports.heldSystemCalls() > 0; }, 2000);
        }

        void release()
        {
            released.signal();

            if (letGo.joinable())
                letGo.join();

            ports.holdSystem (false);
        }

        bool releaseAndSettle()
        {
            release();
            return MessageLoop::runUntil ([this] { return ! panel->isWaitingForDevices(); }, 5000);
        }

        std::thread letGo;
        juce::WaitableEvent released;
        bool holdCloses = false;  // only the closes wait

        void pick (int id) { output().setSelectedId (id, juce::sendNotificationSync); }

        /** A pick made while the system answers at once; its change message heard and forgotten. */
        void picked (int id)
        {
            pick (id);
            pump();
            changes->sources.clear();
        }
    };
}

TEST_F (HeldSystem, APickWaitingOnTheSystemIsShownOnItsWayAndOpensWhenTheSystemLetsIt)
{
    ASSERT_TRUE (returnsWhileHeld ([this] { pick (2); }));

    // The owner hears at once that no device is ready yet, and the selector says why.
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (output().getText(), "Pedal B" + MidiInterfaceClass::openingNote);
    EXPECT_EQ (changesAfterPump(), 1);
    EXPECT_TRUE (panel->isWaitingForDevices());

    ASSERT_TRUE (releaseAndSettle());
    EXPECT_TRUE (panel->IsConnected());
    EXPECT_EQ (output().getSelectedId(), 2);
    EXPECT_EQ (output().getText(), "Pedal B");
    EXPECT_EQ (changesAfterPump(), 2);
    EXPECT_EQ (ports.openOutputCount(), 1);
}

TEST_F (HeldSystem, ACloseWaitingOnTheSystemLeavesTheOutputUnreadyUntilDone)
{
    picked (1);
    ASSERT_TRUE (panel->IsConnected());

    // "(Disconnected)"
    ASSERT_TRUE (returnsWhileHeld ([this] { pick (3); }));
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (output().getSelectedId(), 3);

    ASSERT_TRUE (releaseAndSettle());
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (output().getSelectedId(), 3);
    EXPECT_EQ (changesAfterPump(), 2);
    EXPECT_EQ (ports.openOutputCount(), 0);
}

TEST_F (HeldSystem, PicksMadeWhileOneWaitsAreMadeInOrderAndTheLastOneShows)
{
    ASSERT_TRUE (returnsWhileHeld ([this] { pick (1); }));
    pick (2);
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (output().getText(), "Pedal B" + MidiInterfaceClass::openingNote);

    ASSERT_TRUE (releaseAndSettle());
    EXPECT_EQ (ports.events(), juce::StringArray ({ "open output 0", "close output 0", "open output 1" }));
    EXPECT_TRUE (panel->IsConnected());
    EXPECT_EQ (output().getSelectedId(), 2);

    const auto sent = sysex (16);
    auto copy = sent;
    EXPECT_EQ (panel->Tx (copy.data(), copy.size()), 0);
    ASSERT_EQ (ports.sent().size(), 1u);
    EXPECT_EQ (ports.sent()[0].deviceName, "Pedal B");
}

TEST_F (HeldSystem, AListWaitingOnTheSystemIsSaidAndShownWhenItComes)
{
    ASSERT_TRUE (returnsWhileHeld ([this] { panel->refreshDeviceLists(); }));

    // Opened again meanwhile: the reading on its way is the one to wait for, said once.
    panel->refreshDeviceLists();
    auto entries = entriesOf (output());
    EXPECT_EQ (entries.back().text, MidiInterfaceClass::listOnItsWayNote) << "the open list says nothing of the one on its way";
    EXPECT_EQ (entries.size(), expectedEntries ({ "Pedal A", "Pedal B" }).size() + 1);

    // Plugged in while the system is held: the reading that comes may or may not have it, the
    // next one does.
    ports.addOutput ("Pedal C");
    ASSERT_TRUE (releaseAndSettle());
    panel->refreshDeviceLists();
    EXPECT_EQ (entriesOf (output()), expectedEntries ({ "Pedal A", "Pedal B", "Pedal C" }));
}

TEST_F (HeldSystem, ADeviceFoundGoneWhileTheSystemIsHeldIsShownGoneWhenItCloses)
{
    picked (1);
    panel->setEnabled (false);  // the watch rests; this test asks itself
    ports.dropConnection ("Pedal A");

    ASSERT_TRUE (returnsWhileHeld ([this] { EXPECT_FALSE (panel->closeVanishedDevices()); }));
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (changesAfterPump(), 1);

    ASSERT_TRUE (releaseAndSettle());
    EXPECT_EQ (output().getSelectedId(), 3);
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (changesAfterPump(), 2);
    EXPECT_EQ (ports.openOutputCount(), 0);
}

TEST_F (HeldSystem, ADeviceFoundGoneIsShownGoneBeforeTheSystemLetsGoOfIt)
{
    picked (1);
    panel->setEnabled (false);
    ports.dropConnection ("Pedal A");

    // The check answers at once; letting go of the port is what the system holds.
    holdCloses = true;
    ASSERT_TRUE (returnsWhileHeld ([this] { EXPECT_TRUE (panel->closeVanishedDevices()); }));
    EXPECT_EQ (output().getSelectedId(), 3);
    EXPECT_FALSE (panel->IsConnected());
    EXPECT_EQ (changesAfterPump(), 1);
    EXPECT_EQ (ports.openOutputCount(), 1);

    ASSERT_TRUE (releaseAndSettle());
    EXPECT_EQ (ports.openOutputCount(), 0);
    EXPECT_EQ (changesAfterPump(), 1);
}

TEST_F (HeldSystem, ThePanelGoesOnceTheCallInProgressIsDoneAndLeavesNothingOpen)
{
    ASSERT_TRUE (returnsWhileHeld ([this] { pick (1); }));
    pick (2);  // dropped: not started when the panel goes

    std::thread system ([this] { juce::Thread::sleep (200); release(); });
    changes.reset();
    panel.reset();
    system.join();

    EXPECT_EQ (ports.openOutputCount(), 0);
    EXPECT_EQ (ports.events(), juce::StringArray ({ "open output 0", "close output 0" }));
    pump();
}

//==============================================================================
TEST (DeviceCallThread, ACallPostedBehindALateOneIsNotAppliedAheadOfIt)
{
    DeviceCallThread calls;
    juce::WaitableEvent release;
    juce::StringArray applied;

    EXPECT_FALSE (calls.runWithin (20, [&] { release.wait (5000); }, [&] { applied.add ("first"); }));

    // It could finish within its wait, but the first result is not applied yet.
    EXPECT_FALSE (calls.runWithin (1000, [] {}, [&] { applied.add ("second"); }));
    release.signal();

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! calls.isBusy(); }, 5000));
    EXPECT_EQ (applied, juce::StringArray ({ "first", "second" }));

    // Nothing unfinished: a quick call is done within its wait again, and applied by the caller.
    EXPECT_TRUE (calls.runWithin (1000, [] {}, [&] { applied.add ("third"); }));
    pump();
    EXPECT_EQ (applied.size(), 2);
}
