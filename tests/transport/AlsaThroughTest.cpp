// The panel on the system's real MIDI service. These need an ALSA sequencer with its
// "Midi Through Port-0", which echoes what is sent to it; the test transport.AlsaThrough runs
// them inside tools/alsa-vm, which has one. Elsewhere they skip.
#include "TransportTestSupport.h"

#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "transport/JuceMidiPorts.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace TransportTest;

namespace
{
    const juce::String throughPort ("Midi Through Port-0");

    /** Whole messages as they come back from the port, on the system's MIDI thread. */
    struct Collector final : public juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            {
                const std::lock_guard<std::mutex> sl (lock);
                messages.emplace_back (message.getRawData(), message.getRawData() + message.getRawDataSize());
            }

            arrived.notify_all();
        }

        /** Waits for count messages, or gives up after timeoutMs; returns what came, and forgets it. */
        std::vector<Bytes> take (std::size_t count, int timeoutMs)
        {
            std::unique_lock<std::mutex> sl (lock);
            arrived.wait_for (sl, std::chrono::milliseconds (timeoutMs), [&] { return messages.size() >= count; });
            return std::exchange (messages, {});
        }

        std::mutex lock;
        std::condition_variable arrived;
        std::vector<Bytes> messages;
    };

    /** The image's own messages, found by their F7. */
    std::vector<Bytes> imageMessages (std::size_t count)
    {
        std::vector<Bytes> messages;
        auto* at = ZiduzOzurazFirmwareClass::code;

        while (messages.size() < count)
        {
            auto* end = std::find (at, ZiduzOzurazFirmwareClass::code + sizeof (ZiduzOzurazFirmwareClass::code), 0xf7) + 1;
            messages.emplace_back (at, end);
            at = end;
        }

        return messages;
    }

    void waitMs (double ms)
    {
        const auto until = juce::Time::getMillisecondCounterHiRes() + ms;

        while (juce::Time::getMillisecondCounterHiRes() < until)
            juce::Thread::sleep (1);
    }
}

class AlsaThrough : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JuceMidiPorts ports;
        const auto outputIndex = ports.outputNames().indexOf (throughPort);
        const auto inputIndex = ports.inputNames().indexOf (throughPort);

        if (outputIndex < 0 || inputIndex < 0)
            GTEST_SKIP() << "no \"" << throughPort << "\" here (no ALSA sequencer); transport.AlsaThrough runs this inside tools/alsa-vm";

        // The test's own ear on the port, so that messages longer than the ring can be checked whole.
        for (auto& device : juce::MidiInput::getAvailableDevices())
            if (device.name == throughPort)
                listener = juce::MidiInput::openDevice (device.identifier, &collector);

        ASSERT_NE (listener, nullptr);
        listener->start();

        // The panel with the system's devices, both picked as a person would.
        panel = std::make_unique<MidiInterfaceClass> (true, true);
        pump();
        selectorNamed (*panel, "Output Selector")->setSelectedId (outputIndex + 1, juce::sendNotificationSync);
        selectorNamed (*panel, "Input Selector")->setSelectedId (inputIndex + 1, juce::sendNotificationSync);
        ASSERT_TRUE (panel->IsConnected());
    }

    void TearDown() override
    {
        panel.reset();
        listener.reset();
    }

    Bytes rxAll()
    {
        Bytes buffer (1024);
        buffer.resize (panel->Rx (buffer.data(), buffer.size()));
        return buffer;
    }

    Collector collector;
    std::unique_ptr<juce::MidiInput> listener;
    std::unique_ptr<MidiInterfaceClass> panel;
};

TEST_F (AlsaThrough, WholeSysexMessagesComeBackWholeAndByteIdentical)
{
    auto messages = imageMessages (3);  // 9, 599 and 599 bytes
    ASSERT_EQ (messages[0].size(), 9u);
    ASSERT_EQ (messages[1].size(), 599u);

    for (auto& message : messages)
    {
        SCOPED_TRACE (message.size());
        rxAll();

        auto copy = message;
        EXPECT_EQ (panel->Tx (copy.data(), copy.size()), 0);
        waitMs ((double) message.size() / 3 + 10);

        const auto back = collector.take (1, 5000);
        ASSERT_EQ (back.size(), 1u);
        EXPECT_EQ (back.front(), message);

        // The panel's own ring got the same bytes: all of them, or as many as a 256-byte ring keeps.
        waitMs (50);
        const auto kept = message.size() % 256;
        EXPECT_EQ (rxAll(), Bytes (message.end() - (long) kept, message.end()));
    }
}

TEST_F (AlsaThrough, BlocksCutAcrossMessagesComeBackAsTheImagesOwnMessages)
{
    const auto messages = imageMessages (4);  // 9, 599, 599, 599 bytes
    Bytes stream;

    for (auto& m : messages)
        stream.insert (stream.end(), m.begin(), m.end());

    for (std::size_t at = 0; at < stream.size(); at += 64)
    {
        Bytes block (stream.begin() + (long) at, stream.begin() + (long) std::min (stream.size(), at + 64));
        panel->Tx (block.data(), block.size());
        waitMs (16);
    }

    EXPECT_EQ (collector.take (messages.size(), 5000), messages);
}

TEST_F (AlsaThrough, ShortMessagesSplitAcrossBlocksComeBackInOrder)
{
    const std::vector<Bytes> blocks { { 0xb0, 0x07, 0x64, 0xc0 }, { 0x05, 0x90, 0x3c }, { 0x40, 0x3e, 0x41 } };
    const std::vector<Bytes> expected { { 0xb0, 0x07, 0x64 }, { 0xc0, 0x05 }, { 0x90, 0x3c, 0x40 }, { 0x90, 0x3e, 0x41 } };

    for (auto block : blocks)
    {
        panel->Tx (block.data(), block.size());
        waitMs (5);
    }

    EXPECT_EQ (collector.take (expected.size(), 5000), expected);
}
