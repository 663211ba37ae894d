#pragma once

#include "style/AttachedLabel.h"
#include "transport/DeviceSelector.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/MidiPorts.h"
#include "transport/PresenceWatch.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

/**
    The MIDI transport: a panel with an output selector and/or an input selector, each with a
    prompt above it. It opens the chosen devices, sends the protocols' bytes to the output and
    keeps the bytes that arrive at the input in a 256-byte ring for Rx.

    Devices come and go. The lists are read at construction and again each time a selector's
    list is opened (refreshDeviceLists), so a device plugged in late is offered. Selector ids go
    by the list the selector shows: the device at position i has the id i + 1, "(Disconnected)"
    N + 1. Each entry keeps the identifier and name of the device it was read from and opens
    exactly that device, or nothing if it has gone. The system says nothing when an open device
    goes away, so a thread of its own (PresenceWatch) looks for it in the system's list every
    few hundred ms and calls the message thread only once it has gone: then the direction
    closes, its selector shows "(Disconnected)" and a change message goes out. The watch rests
    while the panel is disabled, as it is during an upload, whose sender asks before every
    message; it looks again as soon as the panel is enabled. A sender asks IsDevicePresent for
    the same answer without waiting for the watch.

    Threads: the message thread does everything except Tx and IsDevicePresent (the upload
    worker; the output is handed over under a lock that is never held across a send, so a
    device that has gone cannot keep the message thread waiting), Rx (a worker; lock-free),
    handleIncomingMidiMessage (the device's thread; the ring's only writer) and the presence
    watch (which reads what is open under the locks).
*/
class MidiInterfaceClass final : public InterfaceBaseClass
                               , public juce::ComboBox::Listener
                               , public juce::MidiInputCallback
                               , private juce::AsyncUpdater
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
    bool IsDevicePresent() override;
    int getHeight() override;
    void setOutputDevice (int id) override;
    void setInputDevice (int id) override;

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    //==============================================================================
    /** Close the device of that direction and open the one with this selector id in the list
        the selector shows (ids outside it leave it closed). No change message.
    */
    void openOutputDevice (int id);
    void openInputDevice (int id);

    /** Close the device of that direction. No change message. */
    void setOutputDisconnected();
    void setInputDisconnected();

    /** Reads both device lists again and shows them; the open device stays the selected entry
        while it is listed. Opening a selector's list does this.
    */
    void refreshDeviceLists();

    /** The lists the selectors show; the entry at index i has the id i + 1. */
    const juce::Array<juce::MidiDeviceInfo>& getOutputDevices() const noexcept { return outputDevices; }
    const juce::Array<juce::MidiDeviceInfo>& getInputDevices() const noexcept { return inputDevices; }

    /** The output selector's entry texts, in the same order (names, told apart when two match). */
    const juce::StringArray& getOutputEntryTexts() const noexcept { return outputDeviceNames; }

    /** Closes each open device that the system no longer lists, shows "(Disconnected)" for it
        and sends one change message. The presence watch has this called; true if something
        was closed.
    */
    bool closeVanishedDevices();

    static constexpr int presenceCheckIntervalMs = 300;

private:
    MidiInterfaceClass (bool withOutputSelector, bool withInputSelector,
                        std::unique_ptr<MidiPorts> ownedPorts, MidiPorts* borrowedPorts);

    std::unique_ptr<DeviceSelector> makeSelector (const juce::String& name, const juce::String& prompt,
                                                std::unique_ptr<AttachedLabel>& label);
    void refreshOutputList (juce::NotificationType notification);
    void refreshInputList (juce::NotificationType notification);
    void replaceOutput (std::unique_ptr<MidiOutputPort> newOutput, const juce::MidiDeviceInfo& device);
    bool closeOutputIfGone();
    bool closeInputIfGone();

    // Any thread: what is open is read under its lock, the system's list outside it.
    std::optional<juce::MidiDeviceInfo> deviceOfOpenOutput();
    std::optional<juce::MidiDeviceInfo> deviceOfOpenInput();
    bool outputHasGone();
    bool inputHasGone();
    void enabledStateChanged() override;
    void handleAsyncUpdate() override;

    // Declared first so the devices it opened are closed before it goes.
    std::unique_ptr<MidiPorts> ownedPorts;
    MidiPorts& ports;

    const bool hasInputSelector;
    const bool hasOutputSelector;

    juce::Array<juce::MidiDeviceInfo> outputDevices;  // as the output selector shows them
    juce::StringArray outputDeviceNames;             // their entries' texts
    juce::CriticalSection outputLock;  // guards midiOutput and openOutputInfo; never held across a send
    std::shared_ptr<MidiOutputPort> midiOutput;  // Tx keeps its own reference while it sends
    juce::MidiDeviceInfo openOutputInfo;

    juce::Array<juce::MidiDeviceInfo> inputDevices;  // as the input selector shows them
    std::unique_ptr<MidiInputPort> midiInput;
    juce::CriticalSection inputInfoLock;  // guards openInputInfo for the presence watch
    juce::MidiDeviceInfo openInputInfo;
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

    // Last, so it is gone before anything it reads; the destructor also stops it first.
    std::unique_ptr<PresenceWatch> presenceWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInterfaceClass)
};
