#pragma once

#include "transport/DeviceSelector.h"
#include "transport/MidiInterfaceClass.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace TransportTest
{
    using Bytes = std::vector<std::uint8_t>;

    inline void pump (int ms = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** Hears change messages the way the content panel does: by their source pointer. */
    struct ChangeRecorder final : public juce::ChangeListener
    {
        explicit ChangeRecorder (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
        ~ChangeRecorder() override { broadcaster.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster* source) override { sources.push_back (source); }

        juce::ChangeBroadcaster& broadcaster;
        std::vector<juce::ChangeBroadcaster*> sources;
    };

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
        Bytes bytes (length);

        for (std::size_t i = 0; i < length; ++i)
            bytes[i] = (std::uint8_t) ((seed + (int) i) & 0x7f);

        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return bytes;
    }
}
