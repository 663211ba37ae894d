/*
 * Helpers for tests that drive a MidiInterfaceClass on VirtualMidiPorts and look at what comes of
 * it. Change messages arrive only while pump runs the message loop, and a ChangeRecorder then
 * stores their sources. Controls are found among the panel's children, and a selector's menu is
 * read with entriesOf for comparison with expectedEntries. PanelOnVirtualPorts ties these
 * together; its makePanel must come before its other helpers are used.
 */
#pragma once

#include "transport/DeviceSelector.h"
#include "transport/MidiInterfaceClass.h"
#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace TransportTest
{
    using Bytes = std::vector<std::uint8_t>;

    // To be called on the message thread, since it runs that thread's loop.
    inline void pump (int ms = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** Hears change messages the way the content panel does: by their source pointer. */
    struct ChangeRecorder final : public juce::ChangeListener
    {
        // Registered for as long as it lives, so the broadcaster must outlive the recorder.
        explicit ChangeRecorder (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
        ~ChangeRecorder() override { broadcaster.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster* source) override { sources.push_back (source); }

        juce::ChangeBroadcaster& broadcaster;
        std::vector<juce::ChangeBroadcaster*> sources;
    };

    // Returns null when no child has the name or the first that has it is no DeviceSelector.
    inline DeviceSelector* selectorNamed (juce::Component& panel, const juce::String& name)
    {
        for (auto* child : panel.getChildren())
            if (child->getName() == name)
                return dynamic_cast<DeviceSelector*> (child);

        return nullptr;
    }

    inline juce::Label* labelAttachedTo (juce::Component& panel, juce::Component* selector)
    {
        for (auto* child : panel.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->getAttachedComponent() == selector)
                    return label;

        return nullptr;
    }

    /** A SysEx message of the given length whose data bytes count up from seed. */
    inline Bytes sysex (std::size_t length, int seed = 0)
    {
        // Needs a length of at least 2, for F0 and F7 replace the first and last bytes of the
        // count: sysex (4, 5) is F0 06 07 F7. The mask keeps data bytes below 80.
        Bytes bytes (length);

        for (std::size_t i = 0; i < length; ++i)
            bytes[i] = (std::uint8_t) ((seed + (int) i) & 0x7f);

        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return bytes;
    }

    struct MenuEntry
    {
        juce::String text;  // empty for a separator
        int id = 0;

        bool operator== (const MenuEntry& other) const { return text == other.text && id == other.id; }
    };

    inline void PrintTo (const MenuEntry& e, std::ostream* os) { *os << "{\"" << e.text << "\", " << e.id << "}"; }

    inline std::vector<MenuEntry> entriesOf (juce::ComboBox& box)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator items (*box.getRootMenu()); items.next();)
        {
            auto& item = items.getItem();
            // A separator is reduced to an empty entry, which is what expectedEntries puts in its
            // place.
            entries.push_back (item.isSeparator ? MenuEntry {} : MenuEntry { item.text, item.itemID });
        }

        return entries;
    }

    inline std::vector<MenuEntry> expectedEntries (const juce::StringArray& devices)
    {
        // Devices have ids from 1, because a ComboBox uses 0 for no selection, and
        // "(Disconnected)" takes the next free one. For "Pedal" and "Late" that gives 3, a
        // separator, 1 and 2.
        std::vector<MenuEntry> entries { { "(Disconnected)", devices.size() + 1 } };

        if (! devices.isEmpty())
            entries.push_back ({});

        for (int i = 0; i < devices.size(); ++i)
            entries.push_back ({ devices[i], i + 1 });

        return entries;
    }

    /** A panel on virtual ports and a recorder of its change messages; makePanel returns after
        the panel's first notification, with the recorder cleared.
    */
    struct PanelOnVirtualPorts : public ::testing::Test
    {
        PanelOnVirtualPorts (juce::StringArray outputs, juce::StringArray inputs)
            : ports (std::move (outputs), std::move (inputs))
        {
        }

        void makePanel (bool withOutput, bool withInput)
        {
            panel = std::make_unique<MidiInterfaceClass> (withOutput, withInput, ports);
            changes = std::make_unique<ChangeRecorder> (*panel);
            pump();
            changes->sources.clear();
        }

        void TearDown() override
        {
            // The recorder goes first: its destructor still calls the panel to remove itself.
            changes.reset();
            panel.reset();
        }

        DeviceSelector& output() { return *selectorNamed (*panel, "Output Selector"); }
        DeviceSelector& input() { return *selectorNamed (*panel, "Input Selector"); }

        int changesAfterPump()
        {
            // Counts everything since sources was last cleared, not just this pump. Several change
            // messages sent before the loop runs can arrive as one.
            pump();
            return (int) changes->sources.size();
        }

        // Declared before the panel, which uses it, and therefore destroyed after it.
        VirtualMidiPorts ports;
        std::unique_ptr<MidiInterfaceClass> panel;
        std::unique_ptr<ChangeRecorder> changes;
    };
}
