#include "MainWindowFixture.h"

#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"

#include <thread>

namespace
{
    const juce::Colour red (0xffff7e7e), green (0xff7ebf7e);
    const juce::String failedStatus ("Update progress: Update failed: the device was disconnected");

    /** One way the pedal stops taking what is sent, caused from a thread of its own as the
        system would, and how it is made to work again before it is picked again.
    */
    struct Loss
    {
        const char* name;
        std::function<void (VirtualMidiPorts&)> cause;
        std::function<void (VirtualMidiPorts&)> mend;
        bool seenWhileIdle;  // the panel notices it without a send (the first ones in the table)
    };

    void PrintTo (const Loss& l, std::ostream* os) { *os << l.name; }

    const Loss losses[] {
        { "Unplugged",
          [] (VirtualMidiPorts& p) { p.removeOutput ("Pedal"); },
          [] (VirtualMidiPorts& p) { p.addOutput ("Pedal"); },
          true },
        // A USB device that reset: listed again under the same identifier and name at once, but
        // the connection to it is gone.
        { "ConnectionGoneWhileListed",
          [] (VirtualMidiPorts& p) { p.dropConnection ("Pedal"); },
          [] (VirtualMidiPorts&) {},
          true },
        { "SendRefused",
          [] (VirtualMidiPorts& p) { p.refuseSends (true); },
          [] (VirtualMidiPorts& p) { p.refuseSends (false); },
          false },
    };
}

class LostPedal : public MainWindowFixture, public ::testing::WithParamInterface<Loss>
{
protected:
    void lose() { std::thread ([this] { GetParam().cause (ports); }).join(); }
};

class LostPedalWhileIdle : public LostPedal
{
};

TEST_P (LostPedalWhileIdle, TheButtonTurnsRedAndTheSelectorSaysDisconnected)
{
    pick ("Pedal");
    ASSERT_EQ (updateColour(), green);

    lose();

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return updateColour() == red; }, 5000));
    EXPECT_FALSE (updateButton().isEnabled());
    EXPECT_EQ (selector().getText(), "(Disconnected)");
    EXPECT_TRUE (interfacePanel().isEnabled());
    EXPECT_EQ (ports.openOutputCount(), 0);
    EXPECT_TRUE (messageBoxes.shown().empty());
}

TEST_P (LostPedal, MidPassTheUpdateFailsAndPickingItAgainStartsFromTheFirstMessage)
{
    pick ("Pedal");
    click (updateButton());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ports.sent().size() >= 5; }, 10000));

    lose();

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return statusLabel()->getText() == failedStatus; }, 10000))
        << statusLabel()->getText();
    MessageLoop::runFor (100);
    saveScreenshot (*window, juce::String ("device-lost-mid-pass-") + GetParam().name + ".png");

    // Nothing more reached anything, and the bar stopped where the pass did.
    const auto tried = [this] { return ports.sent().size() + (std::size_t) (ports.droppedCount() + ports.refusedSendCount()); };
    const auto handedOver = tried();
    EXPECT_LE (ports.droppedCount() + ports.refusedSendCount(), 1) << "at most the message under way when it went";
    EXPECT_LT (content->protocol->getProgress(), ProtocolBaseClass::Done);
    EXPECT_FALSE (barLooksFull());
    EXPECT_EQ (content->protocol->getPassResult(), ProtocolBaseClass::PassResult::deviceLost);

    MessageLoop::runFor (3 * 209);
    EXPECT_EQ (tried(), handedOver) << "no further Tx";

    // The controls are usable again: the selector takes a pick, the button is red until then
    // (a device that only refused a send is still open, and may be written again at once).
    EXPECT_TRUE (interfacePanel().isEnabled());
    EXPECT_EQ (updateColour(), GetParam().seenWhileIdle ? red : green);
    EXPECT_FALSE (content->protocol->isThreadRunning());

    // Working again and picked from the freshly read list: a whole new update.
    GetParam().mend (ports);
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

INSTANTIATE_TEST_SUITE_P (Ways, LostPedal, ::testing::ValuesIn (losses),
                          [] (const auto& info) { return std::string (info.param.name); });

// A refused send is told by the send alone.
INSTANTIATE_TEST_SUITE_P (Ways, LostPedalWhileIdle, ::testing::ValuesIn (losses, losses + 2),
                          [] (const auto& info) { return std::string (info.param.name); });

// A worker that does not start is a failed update in words, and the controls stay usable.
TEST_F (MainWindowFixture, AnUpdateWhoseWorkerDoesNotStartSaysSoAndLeavesTheControlsUsable)
{
    pick ("Pedal");

    {
        const ProtocolBaseClass::ScopedStartFailure noThreads;
        click (updateButton());
    }

    const juce::String notStarted ("Update progress: " + juce::String (BasicSysexProtocolClass::notStartedText));
    ASSERT_TRUE (MessageLoop::runUntil ([this, &notStarted] { return statusLabel()->getText() == notStarted; }, 5000))
        << statusLabel()->getText();
    MessageLoop::runFor (50);

    EXPECT_TRUE (ports.sent().empty());
    EXPECT_TRUE (updateButton().isEnabled());
    EXPECT_EQ (updateColour(), green);
    EXPECT_TRUE (interfacePanel().isEnabled());
    EXPECT_FALSE (content->isUpdateRunning());
}
