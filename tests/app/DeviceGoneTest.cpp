#include "MainWindowFixture.h"

#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"

#include <thread>

using UnpluggedPedal = MainWindowFixture;

namespace
{
    const juce::Colour red (0xffff7e7e), green (0xff7ebf7e);
    const juce::String failedStatus ("Update progress: Update failed: the device was disconnected");

    /** Unplugs from a thread of its own, as the system would. */
    void unplug (VirtualMidiPorts& ports, const juce::String& name)
    {
        std::thread ([&] { ports.removeOutput (name); }).join();
    }
}

TEST_F (UnpluggedPedal, WhileIdleTheButtonTurnsRedAndTheSelectorSaysDisconnected)
{
    pick ("Pedal");
    ASSERT_EQ (updateColour(), green);

    unplug (ports, "Pedal");

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return updateColour() == red; }, 5000));
    EXPECT_FALSE (updateButton().isEnabled());
    EXPECT_EQ (selector().getText(), "(Disconnected)");
    EXPECT_TRUE (interfacePanel().isEnabled());
    EXPECT_EQ (ports.openOutputCount(), 0);
    EXPECT_TRUE (messageBoxes.shown().empty());
}

TEST_F (UnpluggedPedal, MidPassTheUpdateFailsAndPickingItAgainStartsFromTheFirstMessage)
{
    pick ("Pedal");
    click (updateButton());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ports.sent().size() >= 5; }, 10000));

    unplug (ports, "Pedal");

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return statusLabel()->getText() == failedStatus; }, 10000))
        << statusLabel()->getText();
    MessageLoop::runFor (100);
    saveScreenshot (*window, "device-lost-mid-pass.png");

    // Nothing more reached anything, and the bar stopped where the pass did.
    const auto handedOver = ports.sent().size() + (std::size_t) ports.droppedCount();
    EXPECT_LE (ports.droppedCount(), 1) << "at most the message under way when it went";
    EXPECT_LT (content->protocol->getProgress(), ProtocolBaseClass::Done);
    EXPECT_FALSE (barLooksFull());
    EXPECT_EQ (content->protocol->getPassResult(), ProtocolBaseClass::PassResult::deviceLost);

    MessageLoop::runFor (3 * 209);
    EXPECT_EQ (ports.sent().size() + (std::size_t) ports.droppedCount(), handedOver) << "no further Tx";

    // The controls are usable again: the selector takes a pick, the button is red until then.
    EXPECT_TRUE (interfacePanel().isEnabled());
    EXPECT_EQ (updateColour(), red);
    EXPECT_FALSE (content->protocol->isThreadRunning());

    // Plugged back in and picked from the freshly read list: a whole new update.
    ports.addOutput ("Pedal");
    dynamic_cast<MidiInterfaceClass&> (interfacePanel()).refreshDeviceLists();
    pick ("Pedal");
    ASSERT_EQ (updateColour(), green);
    ports.clearSent();

    click (updateButton());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ports.sent().size() >= 2; }, 10000));

    const auto sent = ports.sent();
    const auto* code = ZiduzOzurazFirmwareClass::code;
    ASSERT_EQ (sent[0].bytes.size(), 9u);
    EXPECT_TRUE (std::equal (sent[0].bytes.begin(), sent[0].bytes.end(), code));
    EXPECT_TRUE (std::equal (sent[1].bytes.begin(), sent[1].bytes.end(), code + 9));
    EXPECT_EQ (statusLabel()->getText(), "Update progress: Uploading firmware");
}
