// Run these under ThreadSanitizer and AddressSanitizer too (build-tsan, build-asan).
#include "TransportTestSupport.h"

#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace TransportTest;

// The worker calls Tx without a pause while the test's own thread, acting as the message thread,
// goes through 2000 device switches.
TEST (MidiInterfaceThreads, TxWhileTheMessageThreadSwitchesDevicesSendsWholeMessagesOnly)
{
    VirtualMidiPorts ports ({ "A", "B" });
    // Held by pointer so that the panel can be destroyed before the ports, whose open count is
    // read afterwards.
    auto panel = std::make_unique<MidiInterfaceClass> (true, false, ports);
    pump();
    auto& selector = *selectorNamed (*panel, "Output Selector");

    // F0, then 06 to 43 counting up, then F7: a cut, doubled or mixed message cannot compare
    // equal.
    const auto message = sysex (64, 5);
    std::atomic<bool> stop { false };
    std::atomic<int> sends { 0 };

    std::thread worker ([&]
    {
        auto copy = message;

        while (! stop)
        {
            panel->Tx (copy.data(), copy.size());
            ++sends;
        }
    });

    // The first switch waits until one Tx has returned, so the two threads really overlap.
    while (sends == 0)
        std::this_thread::yield();

    // Every way the message thread closes or replaces the output: picks of each entry, a pick
    // of the open device, and setOutputDevice.
    std::size_t checked = 0;

    auto checkSent = [&]
    {
        // A failed ASSERT leaves only this lambda. The test goes on to stop and join the worker,
        // which a return from the test itself would skip.
        for (auto& s : ports.takeSent())
        {
            ASSERT_EQ (s.bytes, message);
            ASSERT_TRUE (s.portIndex == 0 || s.portIndex == 1);
            ++checked;
        }
    };

    for (int i = 0; i < 2000; ++i)
    {
        // Entries 1 and 2 are the devices and 3 is "(Disconnected)", two devices plus one. Case 2
        // calls the listener directly because selecting the id already shown notifies nobody. The
        // default case reopens a device after the disconnection in case 3.
        switch (i % 5)
        {
            case 0: selector.setSelectedId (1, juce::sendNotificationSync); break;
            case 1: selector.setSelectedId (2, juce::sendNotificationSync); break;
            case 2: panel->comboBoxChanged (&selector); break;
            case 3: selector.setSelectedId (3, juce::sendNotificationSync); break;
            default: panel->setOutputDevice (2); break;
        }

        // Let the worker send a few times in each state.
        for (const auto target = sends + 3; sends < target;)
            std::this_thread::yield();

        if (i % 50 == 0)
            checkSent();
    }

    // The worker is joined before the last check, so no send can come after it, and before the
    // panel it uses is destroyed.
    stop = true;
    worker.join();
    pump();
    checkSent();

    // Without this, a run whose sends all fell in the disconnected state would pass with nothing
    // compared.
    EXPECT_GT (checked, 0u) << sends.load() << " sends, " << ports.events().size() << " events, dropped " << ports.droppedCount();
    EXPECT_EQ (ports.droppedCount(), 0);
    EXPECT_LE (ports.openOutputCount(), 1);

    panel.reset();
    EXPECT_EQ (ports.openOutputCount(), 0);
}

TEST (MidiInterfaceThreads, TheRingCarriesAStreamInOrderFromTheDeviceThreadToTheReader)
{
    VirtualMidiPorts ports ({}, { "In" });
    MidiInterfaceClass panel (false, true, ports);
    pump();
    panel.setInputDevice (1);

    const int messages = 20000;
    std::atomic<long> bytesRead { 0 };
    Bytes expected;

    // The number of the message is spread over its two data bytes: 300 gives 90 2C 02. Lost or
    // swapped messages therefore show up in the comparison.
    for (int i = 0; i < messages; ++i)
        for (auto b : { 0x90, i & 0x7f, (i >> 7) & 0x7f })
            expected.push_back ((std::uint8_t) b);

    // At three bytes a message, at most 203 bytes are unread after an inject.
    std::thread device ([&]
    {
        for (int i = 0; i < messages; ++i)
        {
            // Stay well inside the ring: overflow is not what this test is about.
            while ((long) (i * 3) - bytesRead.load() > 200)
                std::this_thread::yield();

            ports.inject (0, juce::MidiMessage (0x90, i & 0x7f, (i >> 7) & 0x7f));
        }
    });

    Bytes received;
    std::uint8_t buffer[64];
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (received.size() < expected.size() && juce::Time::getMillisecondCounter() < deadline)
    {
        // 64 is no multiple of three, so a read may end inside a message; only the order of the
        // bytes counts.
        const auto got = panel.Rx (buffer, sizeof (buffer));
        received.insert (received.end(), buffer, buffer + got);
        bytesRead += (long) got;

        if (got == 0)
            std::this_thread::yield();
    }

    device.join();
    EXPECT_EQ (received, expected);
}

TEST (MidiInterfaceThreads, NoDeliveryReachesThePanelOnceItIsGone)
{
    VirtualMidiPorts ports ({}, { "In" });
    auto panel = std::make_unique<MidiInterfaceClass> (false, true, ports);
    pump();
    panel->setInputDevice (1);

    std::atomic<bool> stop { false }, gone { false };
    std::atomic<int> delivered { 0 }, deliveredAfterwards { 0 };

    std::thread device ([&]
    {
        const juce::MidiMessage message (0xb0, 7, 100);

        while (! stop)
        {
            // Read before the inject: a delivery that began while the panel was still there must
            // not count as one made afterwards.
            const bool startedAfterwards = gone;

            if (ports.inject (0, message))
            {
                ++delivered;

                if (startedAfterwards)
                    ++deliveredAfterwards;
            }
        }
    });

    while (delivered < 100)
        std::this_thread::yield();

    panel.reset();
    gone = true;
    // The device thread keeps injecting for these 20 ms, which gives a wrong delivery time to
    // happen.
    juce::Thread::sleep (20);

    stop = true;
    device.join();

    EXPECT_EQ (deliveredAfterwards.load(), 0);
    EXPECT_EQ (ports.openInputCount(), 0);
}
