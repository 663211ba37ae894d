#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <cstddef>
#include <memory>

/** An open MIDI output. Deleting it closes the device. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    /** Hands the bytes to the device and returns without waiting for them to go out. They may
        be any piece of a MIDI byte stream, a whole message or a block cut anywhere; they reach
        the device unchanged and in order, as far as the system's MIDI service can carry them
        (see MidiStreamSplitter). The bytes are read only during the call. A device that has
        gone away drops them.
    */
    virtual void send (const void* data, std::size_t numBytes) = 0;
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
    The MIDI devices as the interface panel sees them: two lists of names, opened by their index
    in the list as it stands at the moment of opening. The application uses the system's devices
    (JuceMidiPorts); tests use VirtualMidiPorts.

    Everything here is called on the message thread, except MidiOutputPort::send (the upload
    worker) and the input callback (the device's own thread).
*/
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    virtual juce::StringArray outputNames() = 0;
    virtual juce::StringArray inputNames() = 0;

    /** Null when the index is outside the current list or the device cannot be opened. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (int index) = 0;

    /** Null when the index is outside the current list or the device cannot be opened. The port
        is returned stopped; received messages go to the callback on the device's own thread,
        whole (each SysEx once its F7 has arrived).
    */
    virtual std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) = 0;
};
