#pragma once

#include "transport/MidiPorts.h"

/**
    The system's MIDI devices through the toolkit. The lists are read afresh on every call, and
    a device is opened by the identifier of the entry at the given index of the list as it
    stands at that moment.
*/
class JuceMidiPorts final : public MidiPorts
{
public:
    JuceMidiPorts() = default;

    juce::StringArray outputNames() override;
    juce::StringArray inputNames() override;

    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPorts)
};
