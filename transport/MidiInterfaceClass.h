#pragma once

#include "style/AttachedLabel.h"
#include "transport/DeviceCallThread.h"
#include "transport/DeviceSelector.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/MidiDeviceLink.h"
#include "transport/MidiPorts.h"

/**
    The MIDI transport: a panel with an output selector and/or an input selector, each with a
    prompt above it. It opens the chosen devices, sends the protocols' bytes to the output and
    keeps the bytes that arrive at the input in a ring for Rx (MidiDeviceLink::rxRingSize bytes).

    The devices themselves are a MidiDeviceLink's (opening, sending, the ring, the watch); the
    panel is the selectors in front of it.

    Devices come and go. The lists are read at construction and again each time a selector's
    list is opened (refreshDeviceLists), so a device plugged in late is offered. Selector ids go
    by the list the selector shows: the device at position i has the id i + 1, "(Disconnected)"
    N + 1. Each entry keeps the identifier and name of the device it was read from and opens
    exactly that device, or nothing if it has gone. When the link's watch finds the open
    output no longer connected (or the input no longer listed), the message thread closes that
    direction, its selector shows "(Disconnected)" and a change message goes out; where the
    system announces such an end (ALSA), the watch looks at once rather than at its next
    interval. The watch
    rests while the panel is disabled, as it is during an upload, whose sender asks before
    every message; it looks again as soon as the panel is enabled. A sender asks
    IsDevicePresent for the same answer without waiting for the watch.

    The calls that reach the system's devices after construction (reading the lists, opening,
    closing, asking whether a device has gone) run on a DeviceCallThread: the system may hold
    any of them for seconds (a USB device pulled while its buffer still drains), and the window
    must go on answering. The panel waits DeviceCallThread::windowWaitMs for each; one that takes
    longer is shown on its way (the selector reads "(opening...)", its list carries "(reading the
    list...)"), IsConnected answers false until it is done, and its result is shown, with a
    change message, when it comes. A list that comes while the pop-up list is open closes the
    pop-up, so that no pick is made from entries that no longer hold.

    Threads: the message thread does everything except Tx, IsDevicePresent and the delivery
    count (the upload worker), Rx (a worker), the input's deliveries (the device's thread) and
    the device calls above (the panel's device thread); see MidiDeviceLink.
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
    void StartDeliveryCount() override;
    DeliveryOutcome WaitUntilDelivered (const std::function<bool()>& shouldStop) override;
    bool EndAnnounced() override;
    bool CanAnnounceEnd() override;
    juce::StringArray OtherSenders() override;

    /** OtherSenders asked on the panel's device thread, where the question may wait on the
        system as the other device calls do: answered is called with them on the message
        thread, at once when the answer came within the window's wait, later otherwise (never
        once the panel has gone). Message thread only.
    */
    void findOtherSenders (std::function<void (const juce::StringArray&)> answered);
    juce::String WhyNotConnected() override;
    int getHeight() override;
    void setOutputDevice (int id) override;
    void setInputDevice (int id) override;

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    //==============================================================================
    /** Close the device of that direction and open the one with this selector id in the list
        the selector shows (ids outside it leave it closed). No change message when it is done
        within the panel's wait; one when it is done later.
    */
    void openOutputDevice (int id);
    void openInputDevice (int id);

    /** Close the device of that direction. Change messages as for openOutputDevice. */
    void setOutputDisconnected();
    void setInputDisconnected();

    /** Reads both device lists again and shows them; the open device stays the selected entry
        while it is listed. Opening a selector's list does this.
    */
    void refreshDeviceLists();

    /** The lists the selectors show; the entry at index i has the id i + 1. */
    const juce::Array<juce::MidiDeviceInfo>& getOutputDevices() const noexcept { return outputDevices; }
    const juce::Array<juce::MidiDeviceInfo>& getInputDevices() const noexcept { return inputDevices; }

    /** The name of the device the output is open on; empty while closed. */
    juce::String getOpenOutputName() const { return link.deviceOfOpenOutput().name; }

    /** The output selector's entry texts, in the same order (names, told apart when two match). */
    const juce::StringArray& getOutputEntryTexts() const noexcept { return outputDeviceNames; }

    /** Closes each open device that has gone (the output no longer connected, the input no
        longer listed), shows "(Disconnected)" for it and sends one change message. The presence
        watch has this called; true if something was closed within the panel's wait.
    */
    bool closeVanishedDevices();

    /** A device call is still on its way (see above). */
    bool isWaitingForDevices() const { return deviceCalls != nullptr && deviceCalls->isBusy(); }

    static constexpr int presenceCheckIntervalMs = 300;

    /** What the selector shows after an entry's text while its device is on its way, and the
        heading its list carries while the list is.
    */
    static const juce::String openingNote;
    static const juce::String listOnItsWayNote;

private:
    MidiInterfaceClass (bool withOutputSelector, bool withInputSelector,
                        std::unique_ptr<MidiPorts> ownedPorts, MidiPorts* borrowedPorts);

    std::unique_ptr<DeviceSelector> makeSelector (const juce::String& name, const juce::String& prompt,
                                                const juce::String& title, const juce::String& purpose,
                                                std::unique_ptr<AttachedLabel>& label);

    // The output and the input are handled alike; these take the direction.
    enum class Side { output, input };

    DeviceSelector* selectorFor (Side) const noexcept;
    const juce::Array<juce::MidiDeviceInfo>& devicesFor (Side) const noexcept;
    void showList (Side, juce::Array<juce::MidiDeviceInfo> devices, juce::NotificationType);
    void actOnPick (Side);
    void setDevice (Side, int id);
    void changeDevice (Side, int id, bool announceWhenDone);
    void showOpenDevice (Side);
    // Ports closed but not let go of yet: letting go may wait on the system for seconds, and
    // the person is told that the device has gone first.
    struct DetachedPorts
    {
        std::shared_ptr<MidiOutputPort> output;
        std::unique_ptr<MidiInputPort> input;
    };

    bool closeIfGone (Side, DetachedPorts&);  // on the device thread
    void showClosed (bool outputClosed, bool inputClosed, std::shared_ptr<DetachedPorts>);

    /** Runs call on the device thread; apply shows its result, at once when call was done
        within the panel's wait (true), else on the message thread once it is done.
    */
    bool callDevices (std::function<void()> call, std::function<void()> apply);

    void enabledStateChanged() override;
    void handleAsyncUpdate() override;

    // Declared first so the devices it opened are closed before it goes.
    std::unique_ptr<MidiPorts> ownedPorts;
    MidiPorts& ports;

    const bool hasInputSelector;
    const bool hasOutputSelector;

    juce::Array<juce::MidiDeviceInfo> outputDevices;  // as the output selector shows them
    juce::StringArray outputDeviceNames;             // their entries' texts
    juce::Array<juce::MidiDeviceInfo> inputDevices;  // as the input selector shows them

    std::unique_ptr<DeviceSelector> outputSelector;
    std::unique_ptr<AttachedLabel> outputLabel;
    std::unique_ptr<DeviceSelector> inputSelector;
    std::unique_ptr<AttachedLabel> inputLabel;

    // After the ports it uses; its watch is stopped first thing in the destructor.
    MidiDeviceLink link;

    // Uses the link; stopped in the destructor before the devices close.
    std::unique_ptr<DeviceCallThread> deviceCalls;
    int outputCallsOnTheirWay = 0, inputCallsOnTheirWay = 0;
    bool presenceCheckOnItsWay = false;
    bool listReadingOnItsWay = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInterfaceClass)
};
