#include "MainWindowFixture.h"

#include "protocol/BasicSysexProtocolClass.h"
#include "support/WaitFor.h"
#include "transport/HeadlessTransport.h"

#include <atomic>

/*
    The end of a pass against a device that goes, in every order that matters: the sender at
    each of its last steps (the last hand-over, the wait for delivery, the wait's reading of a
    card whose counters say every byte has left) while the system announces the device's end
    or drops the connection without a word, and the window's device thread has let go of the
    port by then or not yet. Whatever the order, a device gone before the wait has seen it
    there for its whole confirmation fails the pass in the device's own words; one gone after
    the wait has decided leaves the update completed.
*/
namespace
{
    using Step = VirtualMidiPorts::SenderStep;

    const juce::String failedStatus ("Update progress: Update failed: the device was disconnected");
    const juce::String completedStatus ("Update progress: Update completed");

    enum class Going
    {
        announced,             // the system says so; the window's device thread has not acted yet
        announcedAndLetGo,     // ... and the device thread has shown it gone and let go of the port
        droppedWithoutAWord    // the connection ends and nothing says so (a lost announcement)
    };

    struct Order
    {
        const char* name;
        Step step;               // the sender's step at which the device goes
        bool atTheLastMessage;   // for the hand-over steps: the last message's, not the first's
        Going going;
        bool completes;
    };

    void PrintTo (const Order& o, std::ostream* os) { *os << o.name; }

    const Order orders[] {
        { "GoneBeforeTheLastHandOver", Step::beforeHandOver, true, Going::announced, false },
        { "GoneAndLetGoBeforeTheLastHandOver", Step::beforeHandOver, true, Going::announcedAndLetGo, false },
        { "GoneBetweenTheLastHandOverAndTheWait", Step::afterHandOver, true, Going::announced, false },
        { "GoneAndLetGoBetweenTheLastHandOverAndTheWait", Step::afterHandOver, true, Going::announcedAndLetGo, false },
        { "DroppedBetweenTheLastHandOverAndTheWait", Step::afterHandOver, true, Going::droppedWithoutAWord, false },
        { "GoneAsTheWaitBegins", Step::waitBegins, false, Going::announced, false },
        { "GoneAndLetGoAsTheWaitBegins", Step::waitBegins, false, Going::announcedAndLetGo, false },
        // The card's counters have said that every byte left: the driver may still hold them.
        { "GoneAfterTheWaitsDrainedReading", Step::waitHasRead, false, Going::announced, false },
        { "GoneAndLetGoAfterTheWaitsDrainedReading", Step::waitHasRead, false, Going::announcedAndLetGo, false },
        { "DroppedAfterTheWaitsDrainedReading", Step::waitHasRead, false, Going::droppedWithoutAWord, false },
        { "GoneOnceTheWaitHasDecided", Step::waitEnded, false, Going::announced, true },
        { "GoneAndLetGoOnceTheWaitHasDecided", Step::waitEnded, false, Going::announcedAndLetGo, true },
    };

    /** Makes the device go once, when the sender reaches the order's step. */
    class DeviceThatGoes
    {
    public:
        DeviceThatGoes (VirtualMidiPorts& portsToUse, const Order& orderToDrive, std::size_t messagesInImage,
                        std::function<void()> letGoToUse)
            : ports (portsToUse), order (orderToDrive), messages (messagesInImage), letGo (std::move (letGoToUse))
        {
            ports.waitAsACardThatHasSentEverything (true);
            ports.onSenderStep ([this] (Step step, std::size_t) { atStep (step); });
        }

        ~DeviceThatGoes() { ports.onSenderStep (nullptr); }

        bool hasGone() const { return gone.load(); }

    private:
        void atStep (Step step)
        {
            if (step == Step::beforeHandOver)
                ++handOvers;

            const auto isLast = handOvers == (int) messages;

            if (gone || step != order.step || (order.atTheLastMessage && ! isLast))
                return;

            gone = true;

            if (order.going == Going::droppedWithoutAWord)
                ports.dropConnection ("Pedal");
            else
                ports.announceEnd ("Pedal");

            if (order.going == Going::announcedAndLetGo)
                letGo();
        }

        VirtualMidiPorts& ports;
        const Order order;
        const std::size_t messages;
        const std::function<void()> letGo;
        int handOvers = 0;  // the sender's thread only
        std::atomic<bool> gone { false };
    };

    class PassEndOrders : public ShortPassWindowFixture, public ::testing::WithParamInterface<Order>
    {
    };

    class PassEndOrdersHeadless : public ::testing::TestWithParam<Order>
    {
    };
}

TEST_P (PassEndOrders, TheWindowSaysCompletedOnlyForADeviceThatStayedToTheEnd)
{
    auto& panel = dynamic_cast<MidiInterfaceClass&> (interfacePanel());

    // The window's device thread acting while the sender waits at its step: the panel closes
    // the vanished output on that thread, shows "(Disconnected)" and lets go of the port.
    DeviceThatGoes device (ports, GetParam(), 3, [&panel]
    {
        juce::MessageManager::callAsync ([&panel] { panel.closeVanishedDevices(); });
        EXPECT_TRUE (waitFor ([&panel] { return panel.getOpenOutputName().isEmpty() && ! panel.isWaitingForDevices(); }, 5000))
            << "the device thread let go of the port";
    });

    pick ("Pedal");
    click (updateButton());

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! content->protocol->isThreadRunning(); }, 10000));
    MessageLoop::runFor (50);
    ASSERT_TRUE (device.hasGone());

    const auto completes = GetParam().completes;
    EXPECT_EQ (statusLabel()->getText(), completes ? completedStatus : failedStatus);
    EXPECT_EQ (content->protocol->getPassResult(),
               completes ? ProtocolBaseClass::PassResult::completed : ProtocolBaseClass::PassResult::deviceLost);
    EXPECT_EQ (barLooksFull(), completes);
    EXPECT_EQ (content->protocol->getProgress() == ProtocolBaseClass::Done, completes);
}

INSTANTIATE_TEST_SUITE_P (Orders, PassEndOrders, ::testing::ValuesIn (orders),
                          [] (const auto& info) { return std::string (info.param.name); });

// The command-line program's sender, with no device thread: the same orders, the same outcome
// (the orders that let go of the port are the window's; here the port stays).
TEST_P (PassEndOrdersHeadless, TheCommandLineSenderFailsForADeviceGoneBeforeTheWaitHadDecided)
{
    VirtualMidiPorts ports { { "Pedal" } };
    MidiDeviceLink link (ports);
    HeadlessTransport transport (link);
    ASSERT_TRUE (link.openOutput (ports.outputDevices()[0]));

    TestImage image { TestImage::sysex ({ 9, 30, 9 }) };
    BasicSysexProtocolClass protocol (&transport, &image);
    DeviceThatGoes device (ports, GetParam(), 3, [&link] { link.detachOutput().reset(); });

    protocol.Upload();
    ASSERT_TRUE (waitFor ([&protocol] { return ! protocol.isThreadRunning(); }, 10000));
    ASSERT_TRUE (device.hasGone());

    const auto completes = GetParam().completes;
    EXPECT_EQ (protocol.getPassResult(),
               completes ? ProtocolBaseClass::PassResult::completed : ProtocolBaseClass::PassResult::deviceLost);
    EXPECT_EQ (protocol.getBytesSent(), completes ? 48u : 39u) << "the last message counts only once delivered";
}

INSTANTIATE_TEST_SUITE_P (Orders, PassEndOrdersHeadless, ::testing::ValuesIn (orders),
                          [] (const auto& info) { return std::string (info.param.name); });

// A wait that ended on the card's counters (bytes dropped, a stall, too long) for a device that
// has gone by then is told as the device gone, before any cause the counters suggest; with the
// device still there, the counters' cause stands.
TEST (PassEndWords, ADeviceGoneIsSaidAsSuchBeforeWhatTheCountersSuggest)
{
    using PassResult = ProtocolBaseClass::PassResult;

    for (const auto delivery : { DeliveryOutcome::bytesDropped, DeliveryOutcome::stalled, DeliveryOutcome::tookTooLong })
    {
        for (const bool gone : { true, false })
        {
            VirtualMidiPorts ports { { "Pedal" } };
            MidiDeviceLink link (ports);
            HeadlessTransport transport (link);
            ASSERT_TRUE (link.openOutput (ports.outputDevices()[0]));
            ports.setDeliveryOutcome (delivery);

            ports.onSenderStep ([&ports, gone] (Step step, std::size_t)
            {
                if (gone && step == Step::waitEnded)
                    ports.dropConnection ("Pedal");
            });

            TestImage image { TestImage::sysex ({ 9, 30, 9 }) };
            BasicSysexProtocolClass protocol (&transport, &image);
            protocol.Upload();
            ASSERT_TRUE (waitFor ([&protocol] { return ! protocol.isThreadRunning(); }, 10000));
            ports.onSenderStep (nullptr);

            const auto expected = gone ? PassResult::deviceLost
                                : delivery == DeliveryOutcome::bytesDropped ? PassResult::bytesDropped
                                : delivery == DeliveryOutcome::stalled ? PassResult::stalled
                                : PassResult::tookTooLong;
            EXPECT_EQ (protocol.getPassResult(), expected) << (int) delivery << (gone ? " gone" : " still there");
            const auto* words = gone ? BasicSysexProtocolClass::deviceLostText
                              : delivery == DeliveryOutcome::bytesDropped ? BasicSysexProtocolClass::bytesDroppedText
                              : delivery == DeliveryOutcome::stalled ? BasicSysexProtocolClass::stalledText
                              : BasicSysexProtocolClass::tookTooLongText;
            EXPECT_EQ (protocol.getProgressText(), juce::String (words));
        }
    }
}
