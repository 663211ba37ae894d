/*
 * Exercises what the link learns about its output apart from sending: that the device's end was
 * announced, why an open failed, and which other programs send to it. Virtual ports named "Early"
 * and "Pedal" play the system, and the link is asked after each step.
 */
#include "support/VirtualMidiPorts.h"
#include "support/WaitFor.h"
#include "transport/MidiDeviceLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    constexpr int anHour = 3600 * 1000;
}

// An hour between the watch's looks: only the announcement can bring one within the test.
TEST (DeviceNotices, AnAnnouncedEndHasTheWatchLookAtOnceUnlessPaused)
{
    for (const bool paused : { false, true })
    {
        SCOPED_TRACE (paused ? "paused" : "watching");
        VirtualMidiPorts ports ({ "Early", "Pedal" });
        MidiDeviceLink link (ports);
        ASSERT_TRUE (link.openOutput (ports.outputDevices()[1]));

        std::atomic<int> gone { 0 };
        link.startWatch (anHour, [&] { ++gone; });
        // Pausing first makes the second call a real resume in the watching case, and a resume
        // brings a look of its own. That look is waited for, so the later callback can be put down
        // to the announcement. In the paused case no look is due, hence the "or paused".
        link.setWatchPaused (true);
        link.setWatchPaused (paused);
        ASSERT_TRUE (waitFor ([&] { return ports.presenceChecks() > 0 || paused; }, 5000)) << "the resume's look";
        EXPECT_FALSE (link.outputEndAnnounced());

        // The end comes from another thread, as a system notice may, and the join lets the link's
        // answers be checked straight afterwards.
        std::thread ([&] { ASSERT_TRUE (ports.announceEnd ("Pedal")); }).join();

        EXPECT_TRUE (link.outputEndAnnounced());
        EXPECT_FALSE (link.isOutputPresent());

        if (paused)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            EXPECT_EQ (gone, 0) << "the watch looked while paused";
            link.setWatchPaused (false);
        }

        EXPECT_TRUE (waitFor ([&] { return gone > 0; }, 5000));
        // gone is destroyed before link, being declared after it, so the watch whose callback
        // refers to gone is stopped first.
        link.stopWatch();
    }
}

TEST (DeviceNotices, WhyAnOutputDidNotOpenIsKeptUntilTheNextOpen)
{
    struct Case
    {
        const char* name;
        bool held, refused;
        juce::String why;
    };

    const Case cases[] {
        { "opened", false, false, {} },
        { "held by another program", true, false, "another program is using \"Pedal\"" },
        { "refused without a reason", false, true, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualMidiPorts ports ({ "Early", "Pedal" });
        ports.setOutputHeld (1, c.held);
        ports.setOutputRefused (1, c.refused);
        MidiDeviceLink link (ports);

        EXPECT_EQ (link.openOutput (ports.outputDevices()[1]), ! c.held && ! c.refused);
        EXPECT_EQ (link.whyOutputNotOpened(), c.why);

        // Any other open, and a close, forget it.
        EXPECT_TRUE (link.openOutput (ports.outputDevices()[0]));
        EXPECT_EQ (link.whyOutputNotOpened(), juce::String());
    }
}

TEST (DeviceNotices, OtherSendersAreTheOpenDevicesOnly)
{
    VirtualMidiPorts ports ({ "Early", "Pedal" });
    ports.setOtherSenders ("Pedal", { "Clock (130:0)" });
    MidiDeviceLink link (ports);

    EXPECT_TRUE (link.otherSenders().isEmpty()) << "nothing open";
    // "Early" is open here while the other sender is on "Pedal", so the list has to stay empty.
    ASSERT_TRUE (link.openOutput (ports.outputDevices()[0]));
    EXPECT_TRUE (link.otherSenders().isEmpty());
    ASSERT_TRUE (link.openOutput (ports.outputDevices()[1]));
    EXPECT_EQ (link.otherSenders(), juce::StringArray ({ "Clock (130:0)" }));
}
