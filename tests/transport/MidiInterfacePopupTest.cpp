#include "TransportTestSupport.h"

#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

#include <thread>

using namespace TransportTest;

namespace
{
    bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    /** Opens selector lists inside the panel rather than in windows of their own: the test
        needs no window manager (without one, the toolkit's desktop windows stop a test program
        on an X error).
    */
    struct ListsInsideTheParent final : public juce::LookAndFeel_V4
    {
        juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override
        {
            return LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label).withParentComponent (box.getParentComponent());
        }
    };

    /** Picks from the selector's pop-up list with the keyboard, as a person could. */
    void pickFromPopup (juce::ComboBox& selector, std::initializer_list<int> keysBeforeReturn)
    {
        // The list is built at once. The keys go to it before the loop runs: the list closes itself
        // within milliseconds when no window of the program has the focus, and this one has none.
        selector.showPopup();

        auto* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (menu, nullptr) << "no pop-up list";

        for (auto key : keysBeforeReturn)
            menu->keyPressed (juce::KeyPress (key));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (200);
        ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the pop-up list stayed open";
    }
}

TEST (MidiInterfacePopup, EveryPickFromTheListIsActedOnOnce)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display (the test command provides one)";

    VirtualMidiPorts ports ({ "Pedal A", "Pedal B" });
    ListsInsideTheParent lookAndFeel;
    MidiInterfaceClass panel (true, false, ports);
    panel.setLookAndFeel (&lookAndFeel);
    panel.setBounds (0, 0, 622, 200);
    ChangeRecorder changes (panel);

    auto& selector = *selectorNamed (panel, "Output Selector");
    selector.setSelectedId (2, juce::sendNotificationSync);
    pump();
    changes.sources.clear();
    ASSERT_EQ (ports.events(), juce::StringArray ("open output 1"));

    // The list opens on the entry shown; picking it again closes and reopens the device.
    pickFromPopup (selector, {});
    EXPECT_EQ (ports.events(), juce::StringArray ("open output 1", "close output 1", "open output 1"));
    EXPECT_EQ (changes.sources.size(), 1u);
    EXPECT_EQ (selector.getSelectedId(), 2);

    // Another entry: reported once, through the selector's own change notification.
    changes.sources.clear();
    pickFromPopup (selector, { juce::KeyPress::upKey });
    EXPECT_EQ (selector.getSelectedId(), 1);
    EXPECT_EQ (ports.events().joinIntoString (","),
               "open output 1,close output 1,open output 1,close output 1,open output 0");
    EXPECT_EQ (changes.sources.size(), 1u);

    panel.setLookAndFeel (nullptr);
}

TEST (MidiInterfacePopup, OpeningTheListOffersADevicePluggedInSinceAndPicksWhatItShows)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display (the test command provides one)";

    VirtualMidiPorts ports ({ "Early", "Pedal" });
    ListsInsideTheParent lookAndFeel;
    MidiInterfaceClass panel (true, false, ports);
    panel.setLookAndFeel (&lookAndFeel);
    panel.setBounds (0, 0, 622, 200);
    pump();

    std::thread ([&] { ports.removeOutput ("Early"); ports.addOutput ("Late"); }).join();

    // From "(Disconnected)" at the top: down to "Pedal", down to "Late".
    auto& selector = *selectorNamed (panel, "Output Selector");
    pickFromPopup (selector, { juce::KeyPress::downKey, juce::KeyPress::downKey });

    EXPECT_EQ (entriesOf (selector), expectedEntries ({ "Pedal", "Late" }));
    EXPECT_EQ (selector.getText(), "Late");
    ASSERT_TRUE (panel.IsConnected());

    auto message = sysex (9);
    panel.Tx (message.data(), message.size());
    ASSERT_EQ (ports.sent().size(), 1u);
    EXPECT_EQ (ports.sent().front().deviceName, "Late");

    panel.setLookAndFeel (nullptr);
}
