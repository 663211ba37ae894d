#include "transport/HeadlessTransport.h"
#include "transport/MidiDeviceLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{
    /**
        Two output devices, "A" and "B", whose ports say what the link asked of them: the bytes
        sent, the delivery counts started, and whether their delivery wait saw the link's
        shouldStop answer true. A wait runs duringWait once, polls shouldStop a few times, then
        answers `answer` whatever it saw, as a port whose system says so would. The test's
        thread only.
    */
    class ScriptedPorts final : public MidiPorts
    {
    public:
        struct Record
        {
            std::vector<std::uint8_t> sent;
            int countsStarted = 0;
            int waits = 0;
            bool sawStop = false;
            bool connected = true;
        };

        juce::Array<juce::MidiDeviceInfo> outputDevices() override { return { a, b }; }
        juce::Array<juce::MidiDeviceInfo> inputDevices() override { return {}; }

        std::unique_ptr<MidiOutputPort> openOutput (const juce::MidiDeviceInfo& device) override
        {
            if (device != a && device != b)
                return nullptr;

            return std::make_unique<Port> (*this, device == a ? recordA : recordB);
        }

        std::unique_ptr<MidiInputPort> openInput (const juce::MidiDeviceInfo&, juce::MidiInputCallback&) override { return nullptr; }

        const juce::MidiDeviceInfo a { "A", "a-0" }, b { "B", "b-0" };
        Record recordA, recordB;
        std::function<void()> duringWait = [] {};
        DeliveryOutcome answer = DeliveryOutcome::delivered;
        std::shared_ptr<MidiOutputPort> held;  // a port let go by the link, not yet by its holder

    private:
        class Port final : public MidiOutputPort
        {
        public:
            Port (ScriptedPorts& portsToUse, Record& recordToUse) : ports (portsToUse), record (recordToUse) {}

            bool send (const void* data, std::size_t numBytes) override
            {
                const auto* bytes = static_cast<const std::uint8_t*> (data);
                record.sent.insert (record.sent.end(), bytes, bytes + numBytes);
                return true;
            }

            bool isConnected() override { return record.connected; }
            void startDeliveryCount() override { ++record.countsStarted; }

            DeliveryOutcome waitUntilDelivered (const std::function<bool()>& shouldStop) override
            {
                ++record.waits;
                std::exchange (ports.duringWait, [] {}) ();

                for (int poll = 0; poll < 3 && ! record.sawStop; ++poll)
                    record.sawStop = shouldStop();

                return ports.answer;
            }

        private:
            ScriptedPorts& ports;
            Record& record;
        };
    };

    const auto never = [] { return false; };
}

// Only the output that was open when the wait began can deliver: one replaced or closed during
// the wait is told to stop, and what it answers then does not count (the device has gone). What
// the one open throughout answers is passed on as it is.
TEST (MidiDeviceLinkDelivery, OnlyTheOutputOpenThroughoutTheWaitDelivers)
{
    struct Case
    {
        const char* name;
        DeliveryOutcome answer;
        std::function<void (MidiDeviceLink&, ScriptedPorts&)> duringWait;
        DeliveryOutcome outcome;
        bool told;
    };

    const Case cases[] {
        { "the port delivers", DeliveryOutcome::delivered, nullptr, DeliveryOutcome::delivered, false },
        { "the port cannot confirm it", DeliveryOutcome::unconfirmed, nullptr, DeliveryOutcome::unconfirmed, false },
        { "the device stopped taking data", DeliveryOutcome::stalled, nullptr, DeliveryOutcome::stalled, false },
        { "replaced by another device", DeliveryOutcome::delivered, [] (MidiDeviceLink& link, ScriptedPorts& ports) { link.openOutput (ports.b); }, DeliveryOutcome::deviceGone, true },
        { "opened afresh on the same device", DeliveryOutcome::delivered, [] (MidiDeviceLink& link, ScriptedPorts& ports) { link.openOutput (ports.a); }, DeliveryOutcome::deviceGone, true },
        { "closed", DeliveryOutcome::delivered, [] (MidiDeviceLink& link, ScriptedPorts&) { link.closeOutput(); }, DeliveryOutcome::deviceGone, true },
    };

    for (const auto& c : cases)
    {
        ScriptedPorts ports;
        MidiDeviceLink link (ports);
        ASSERT_TRUE (link.openOutput (ports.a));
        ports.answer = c.answer;

        if (c.duringWait != nullptr)
            ports.duringWait = [&] { c.duringWait (link, ports); };

        EXPECT_EQ (link.waitUntilDelivered (never), c.outcome) << c.name;
        EXPECT_EQ (ports.recordA.waits, 1) << c.name;
        EXPECT_EQ (ports.recordA.sawStop, c.told) << c.name;
    }
}

TEST (MidiDeviceLinkDelivery, WithNoOutputOpenNothingIsDeliveredAndAStopIsPassedOn)
{
    ScriptedPorts ports;
    MidiDeviceLink link (ports);
    link.startDeliveryCount();
    EXPECT_EQ (link.waitUntilDelivered (never), DeliveryOutcome::deviceGone);

    // A count begun with nothing open is not waited for on an output opened later.
    ASSERT_TRUE (link.openOutput (ports.a));
    EXPECT_EQ (link.waitUntilDelivered (never), DeliveryOutcome::deviceGone);
    EXPECT_EQ (ports.recordA.waits, 0);

    link.startDeliveryCount();
    link.waitUntilDelivered ([] { return true; });
    EXPECT_TRUE (ports.recordA.sawStop) << "the sender's stop reached the port's wait";
}

// From the start of its count, a pass speaks to that port alone: once the link has let it go
// (the device thread closing a device gone) or opened another in its place, the sender's calls
// answer as for a device gone and reach no other port, and the next count binds afresh.
TEST (MidiDeviceLinkDelivery, APassKeepsToThePortItsCountBeganOn)
{
    struct Case
    {
        const char* name;
        std::function<void (MidiDeviceLink&, ScriptedPorts&)> meanwhile;
        bool stillOurs;
    };

    const Case cases[] {
        { "left open", [] (MidiDeviceLink&, ScriptedPorts&) {}, true },
        { "let go", [] (MidiDeviceLink& link, ScriptedPorts&) { link.detachOutput().reset(); }, false },
        { "let go, held by the device thread", [] (MidiDeviceLink& link, ScriptedPorts& p) { p.held = link.detachOutput(); }, false },
        { "replaced by another device", [] (MidiDeviceLink& link, ScriptedPorts& p) { link.openOutput (p.b); }, false },
        { "opened afresh on the same device", [] (MidiDeviceLink& link, ScriptedPorts& p) { link.openOutput (p.a); }, false },
    };

    std::uint8_t message[] { 0xf0, 0x01, 0xf7 };

    for (const auto& c : cases)
    {
        ScriptedPorts ports;
        MidiDeviceLink link (ports);
        ASSERT_TRUE (link.openOutput (ports.a));
        link.startDeliveryCount();
        c.meanwhile (link, ports);

        EXPECT_EQ (link.Tx (message, sizeof (message)) == 0, c.stillOurs) << c.name;
        EXPECT_EQ (link.isOutputPresent(), c.stillOurs) << c.name;
        EXPECT_EQ (link.outputEndAnnounced(), ! c.stillOurs) << c.name;
        EXPECT_EQ (link.waitUntilDelivered (never), c.stillOurs ? DeliveryOutcome::delivered : DeliveryOutcome::deviceGone) << c.name;

        const auto sentAnywhere = ports.recordA.sent.size() + ports.recordB.sent.size();
        EXPECT_EQ (sentAnywhere, c.stillOurs ? sizeof (message) : 0u) << c.name;
        EXPECT_EQ (ports.recordA.waits + ports.recordB.waits, c.stillOurs ? 1 : 0) << c.name;

        // The next pass counts on whatever is open now.
        if (link.isOutputOpen())
        {
            link.startDeliveryCount();
            EXPECT_EQ (link.Tx (message, sizeof (message)), 0) << c.name;
            EXPECT_TRUE (link.isOutputPresent()) << c.name;
        }
    }
}

// Every call of the transport reaches the link's open output as it is.
TEST (HeadlessTransport, ForwardsEachCallToTheLinksOpenOutput)
{
    ScriptedPorts ports;
    MidiDeviceLink link (ports);
    HeadlessTransport transport (link);

    EXPECT_FALSE (transport.hasPanel());
    EXPECT_EQ (transport.getHeight(), 0);
    EXPECT_FALSE (transport.IsConnected());
    EXPECT_FALSE (transport.IsDevicePresent());
    std::uint8_t message[] { 0xf0, 0x01, 0x02, 0xf7 };
    EXPECT_EQ (transport.Tx (message, sizeof (message)), InterfaceBaseClass::txNotHandedOver);

    transport.setOutputDevice (2);  // the second listed, "B"
    ASSERT_EQ (link.deviceOfOpenOutput(), ports.b);
    EXPECT_TRUE (transport.IsConnected());
    EXPECT_TRUE (transport.IsDevicePresent());

    transport.StartDeliveryCount();
    EXPECT_EQ (transport.Tx (message, sizeof (message)), 0);
    EXPECT_EQ (ports.recordB.sent, std::vector<std::uint8_t> (std::begin (message), std::end (message)));
    EXPECT_EQ (ports.recordB.countsStarted, 1);

    ports.answer = DeliveryOutcome::bytesDropped;
    EXPECT_EQ (transport.WaitUntilDelivered (never), DeliveryOutcome::bytesDropped);
    ports.answer = DeliveryOutcome::delivered;
    EXPECT_EQ (transport.WaitUntilDelivered (never), DeliveryOutcome::delivered);
    EXPECT_FALSE (ports.recordB.sawStop);
    transport.WaitUntilDelivered ([] { return true; });
    EXPECT_TRUE (ports.recordB.sawStop) << "the sender's stop reached the port's wait";
    EXPECT_EQ (ports.recordB.waits, 3);

    // Open but no longer reaching the device: present is the connection, connected the open port.
    ports.recordB.connected = false;
    EXPECT_TRUE (transport.IsConnected());
    EXPECT_FALSE (transport.IsDevicePresent());

    std::uint8_t received[4] {};
    EXPECT_EQ (transport.Rx (received, sizeof (received)), 0u) << "no input open";

    transport.setOutputDevice (1);
    EXPECT_EQ (link.deviceOfOpenOutput(), ports.a);
    EXPECT_EQ (ports.recordA.sent.size(), 0u);
}
