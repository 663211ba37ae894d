/*
 * Builds the name lists and the opens by index on the virtual device lists and opens, so derived
 * classes share them, and words two messages about other programs. Nothing is kept between calls.
 */
#include "transport/MidiPorts.h"

juce::StringArray MidiPorts::namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (auto& device : devices)
        names.add (device.name);

    return names;
}

// Case is ignored in the comparison and the first of a set is numbered too: Synth, synth and Piano
// become Synth (1), synth (2) and Piano. The order stays that of devices, so an entry's index
// still picks its device.
juce::StringArray MidiPorts::entryTextsOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    auto names = namesOf (devices);

    // Two devices of one name must stay apart.
    names.appendNumbersToDuplicates (true, true);
    return names;
}

juce::String MidiPorts::heldByAnotherProgram (const juce::String& deviceName)
{
    return "another program is using \"" + deviceName + "\"";
}

juce::String MidiPorts::otherSendersSentence (const juce::String& deviceName, const juce::StringArray& senders)
{
    return (senders.size() == 1 ? "another program is connected to send to \"" : "other programs are connected to send to \"")
           + deviceName + "\": " + senders.joinIntoString ("; ");
}

juce::StringArray MidiPorts::outputNames()
{
    return namesOf (outputDevices());
}

juce::StringArray MidiPorts::inputNames()
{
    return namesOf (inputDevices());
}

std::unique_ptr<MidiOutputPort> MidiPorts::openOutput (int index)
{
    // One reading of the list serves both the range check and the pick, so a device that goes in
    // between cannot put the index out of range.
    const auto devices = outputDevices();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return {};

    return openOutput (devices.getReference (index));
}

std::unique_ptr<MidiInputPort> MidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    const auto devices = inputDevices();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return {};

    return openInput (devices.getReference (index), callback);
}
