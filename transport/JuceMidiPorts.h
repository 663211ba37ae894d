#pragma once

#include "transport/MidiPorts.h"

/**
    The system's MIDI devices. The toolkit reads the lists afresh on every call and opens the
    inputs; outputs are the platform's (SystemMidi).

    The toolkit's ALSA layer shares one sequencer client, made and freed on demand, between
    every list reading, open and close in the process, without a lock of its own; all of those
    go through one process-wide lock here, so that two threads (the panel's device thread and
    another) never use that client at once. The platform outputs take no part in it: they send
    and ask after their device through handles of their own (on Linux, a sequencer client of
    each output's), so the upload worker's presence check never waits on this lock.
*/
class JuceMidiPorts final : public MidiPorts
{
public:
    JuceMidiPorts() = default;

    juce::Array<juce::MidiDeviceInfo> outputDevices() override;
    juce::Array<juce::MidiDeviceInfo> inputDevices() override;

    std::unique_ptr<MidiOutputPort> openOutput (const juce::MidiDeviceInfo& device) override;
    std::unique_ptr<MidiOutputPort> openOutputSaying (const juce::MidiDeviceInfo& device, juce::String& whyNot) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::MidiDeviceInfo& device,
                                              juce::MidiInputCallback& callback) override;

    juce::String unreachableReason() override;

    using MidiPorts::openOutput;
    using MidiPorts::openInput;

    /** Held around every use of the toolkit's device lists and devices. */
    static juce::CriticalSection& toolkitLock();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPorts)
};
