#pragma once

#include "style/AttachedLabel.h"
#include "transport/DeviceSelector.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/MidiPorts.h"

#include <array>
#include <atomic>
#include <cstdint>

/**
    The MIDI transport: a panel with an output selector and/or an input selector, each with a
    prompt above it. It opens the chosen devices, sends the protocols' bytes to the output and
    keeps the bytes that arrive at the input in a 256-byte ring for Rx.

    Selector ids: the device at position i of the list read at construction has the id i + 1,
    "(Disconnected)" has the id N + 1. An id opens whatever the system lists at index id - 1 at
    the moment of opening.

    Threads: the message thread does everything except Tx (the upload worker; it may run while
    the message thread changes devices, so the output is handed over under a lock), Rx (a worker;
    lock-free) and handleIncomingMidiMessage (the device's thread; the ring's only writer).
*/
class MidiInterfaceClass final : public InterfaceBaseClass
                               , public juce::ComboBox::Listener
                               , public juce::MidiInputCallback
{
public:
    /** The system's MIDI devices. */
    MidiInterfaceClass (bool withOutputSelector, bool withInputSelector);

    /** Devices from elsewhere (tests, tools); the ports must outlive the panel. */
    MidiInterfaceClass (bool withOutputSelector, bool withInputSelector, MidiPorts& portsToUse);

    ~MidiInterfaceClass() override;

    //==============================================================================
    void resized() override;
    unsigned long Rx (void* buffer, unsigned long length) override;
    int Tx (void* data, unsigned long length) override;
    bool IsConnected() override;
    int getHeight() override;
    void setOutputDevice (int id) override;
    void setInputDevice (int id) override;

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    //==============================================================================
    /** Close the device of that direction and open the one with this selector id (ids above
        the list leave it closed). No change message.
    */
    void openOutputDevice (int id);
    void openInputDevice (int id);

    /** Close the device of that direction. No change message. */
    void setOutputDisconnected();
    void setInputDisconnected();

private:
    MidiInterfaceClass (bool withOutputSelector, bool withInputSelector,
                        std::unique_ptr<MidiPorts> ownedPorts, MidiPorts* borrowedPorts);

    std::unique_ptr<DeviceSelector> makeSelector (const juce::String& name, const juce::String& prompt,
                                                const juce::StringArray& deviceNames,
                                                std::unique_ptr<AttachedLabel>& label);
    void replaceOutput (std::unique_ptr<MidiOutputPort> newOutput);

    // Declared first so the devices it opened are closed before it goes.
    std::unique_ptr<MidiPorts> ownedPorts;
    MidiPorts& ports;

    int numOutputDevices = 0;
    int numInputDevices = 0;
    const bool hasInputSelector;
    const bool hasOutputSelector;

    juce::StringArray outputDeviceNames;
    juce::CriticalSection outputLock;  // guards midiOutput between Tx and the message thread
    std::unique_ptr<MidiOutputPort> midiOutput;

    juce::StringArray inputDeviceNames;
    std::unique_ptr<MidiInputPort> midiInput;
    std::atomic<bool> inputOpen { false };  // what Rx sees of midiInput

    std::unique_ptr<DeviceSelector> outputSelector;
    std::unique_ptr<AttachedLabel> outputLabel;
    std::unique_ptr<DeviceSelector> inputSelector;
    std::unique_ptr<AttachedLabel> inputLabel;

    // One writer (the input device's thread) and one reader (Rx); each position is published
    // with release after the bytes it covers and read with acquire by the other side. The
    // writer never looks at the read position: unread bytes are overwritten when more than 255
    // arrive. The bytes are atomic too, so a reader racing an overwrite reads a stale byte
    // rather than undefined behaviour.
    std::array<std::atomic<std::uint8_t>, 256> rxBuffer {};
    std::atomic<std::uint32_t> rxWritePos { 0 };
    std::atomic<std::uint32_t> rxReadPos { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInterfaceClass)
};
