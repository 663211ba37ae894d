#pragma once

#include "transport/DeliveryOutcome.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <cstddef>
#include <functional>
#include <memory>

/** An open MIDI output. Deleting it closes the device. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    /** Hands the bytes to the device and returns without waiting for them to go out. They may
        be any piece of a MIDI byte stream, a whole message or a block cut anywhere; they reach
        the device unchanged and in order, as far as the system's MIDI service can carry them
        (see MidiStreamSplitter). The bytes are read only during the call.

        False when the system's MIDI service did not take every whole message (an error, or its
        pool full). True says they were handed over, not that the device is still there: ask
        isConnected for that.
    */
    virtual bool send (const void* data, std::size_t numBytes) = 0;

    /** True while what this port sends still reaches the device it was opened on. A device that
        went away, or that came back under the same identifier and name but without our
        connection to it (a USB device that reset), is not connected. Any thread; never waits on
        the device.
    */
    virtual bool isConnected() = 0;

    /** From here on, waitUntilDelivered waits for what send hands over. The sender calls it
        before the first message of a pass.
    */
    virtual void startDeliveryCount() {}

    /** Waits until what send has handed over since startDeliveryCount has left the computer for
        the device, and the device has stayed there long enough for a pull to have been told,
        and says how that ended (stopped as soon as shouldStop answers true). Called on the sender, after its last message. An output whose
        system has nothing more to tell answers delivered: what the sender asked isConnected
        right after its last message is all there is to know.
    */
    virtual DeliveryOutcome waitUntilDelivered (const std::function<bool()>& shouldStop)
    {
        juce::ignoreUnused (shouldStop);
        return DeliveryOutcome::delivered;
    }

    /** The other programs that the system lists as sending to the device this port was opened
        on (this program left out), each as "name (address)". Their messages would go out between
        an image's. Empty where the system cannot tell. Not on the sender during a pass.
    */
    virtual juce::StringArray otherSenders() { return {}; }

    /** Where the system announces it: true once it has said that the device has gone or that
        our connection to it has ended (isConnected answers false from then on). Any thread;
        reads a flag.
    */
    virtual bool endAnnounced() const { return false; }

    /** Called once, on a thread of the system's, when endAnnounced becomes true; set right after
        opening. A port whose system announces nothing never calls it.
    */
    virtual void whenEndAnnounced (std::function<void()> callback) { juce::ignoreUnused (callback); }

    /** Whether the system announces this port's end at all (endAnnounced can become true). */
    virtual bool announcesEnd() const { return false; }
};

/** An open MIDI input; it delivers nothing until started. Deleting it stops it and waits for a
    delivery in progress, so no callback for it runs once the destructor has returned.
*/
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
};

/**
    The MIDI devices as the interface panel sees them: two lists of devices, each with the
    toolkit's identifier and name, read afresh on every call. A device is opened by the entry it
    was listed under, and only while the system still lists a device with that identifier AND
    that name: ALSA hands a freed client number to the next client, so an identifier alone can
    come to name another device. The application uses the system's devices (JuceMidiPorts);
    tests use VirtualMidiPorts.

    Threads: the lists and the opens may be called from any thread; MidiOutputPort::send and the
    delivery count run on the upload worker, MidiOutputPort::isConnected on the worker (once per message) and on the
    presence watch, and the input callback on the device's own thread.
*/
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    virtual juce::Array<juce::MidiDeviceInfo> outputDevices() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> inputDevices() = 0;

    /** Null when no listed device has both this identifier and name, or it cannot be opened. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::MidiDeviceInfo& device) = 0;

    /** As openOutput; when the system says why the device cannot be opened in words a person
        can act on (another program holds it), whyNot is set to them.
    */
    virtual std::unique_ptr<MidiOutputPort> openOutputSaying (const juce::MidiDeviceInfo& device, juce::String& whyNot)
    {
        juce::ignoreUnused (whyNot);
        return openOutput (device);
    }

    /** Why an output cannot be opened when another program holds the device. */
    static juce::String heldByAnotherProgram (const juce::String& deviceName);

    /** Names the other programs that send to a device (MidiOutputPort::otherSenders). */
    static juce::String otherSendersSentence (const juce::String& deviceName, const juce::StringArray& senders);

    /** Null when no listed device has both this identifier and name, or it cannot be opened. The
        port is returned stopped; received messages go to the callback on the device's own
        thread, whole (each SysEx once its F7 has arrived).
    */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::MidiDeviceInfo& device,
                                                      juce::MidiInputCallback& callback) = 0;

    /** Empty while the system's MIDI service can be reached; otherwise what is wrong, in words a
        person can act on (with no service every list is empty and nothing opens).
    */
    virtual juce::String unreachableReason() { return {}; }

    /** The names alone, in list order (a device is found by name in tools and tests). */
    juce::StringArray outputNames();
    juce::StringArray inputNames();
    static juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices);

    /** The texts a person picks these devices by: their names, with " (2)" and so on added
        where two are the same.
    */
    static juce::StringArray entryTextsOf (const juce::Array<juce::MidiDeviceInfo>& devices);

    /** Opens the device at this index of the list as it stands now; null outside the list. */
    std::unique_ptr<MidiOutputPort> openOutput (int index);
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback);
};
