/*
 * Lists and opens the system's MIDI devices, taking one process-wide lock for each listing and
 * open, and again when an input is deleted. An open checks the device against a fresh list before
 * going on to the toolkit (inputs) or SystemMidi (outputs), and a null port tells the caller it
 * failed. Inputs come back wrapped, so their owner can delete them without knowing of the lock.
 */
#include "transport/JuceMidiPorts.h"

#include "transport/SystemMidi.h"

juce::CriticalSection& JuceMidiPorts::toolkitLock()
{
    static juce::CriticalSection lock;
    return lock;
}

namespace
{
    class JuceInputPort final : public MidiInputPort
    {
    public:
        explicit JuceInputPort (std::unique_ptr<juce::MidiInput> deviceToUse)
            : device (std::move (deviceToUse))
        {
        }

        ~JuceInputPort() override
        {
            // Reset by hand while the lock is held: left to the member's own destructor, the
            // device would be deleted only after sl had let go.
            const juce::ScopedLock sl (JuceMidiPorts::toolkitLock());
            device.reset();
        }

        // The toolkit's MidiInput stops itself when deleted and waits for a delivery in progress.
        void start() override { device->start(); }
        void stop() override { device->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> device;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceInputPort)
    };
}

juce::Array<juce::MidiDeviceInfo> JuceMidiPorts::outputDevices()
{
    const juce::ScopedLock sl (JuceMidiPorts::toolkitLock());
    return juce::MidiOutput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiPorts::inputDevices()
{
    const juce::ScopedLock sl (JuceMidiPorts::toolkitLock());
    return juce::MidiInput::getAvailableDevices();
}

std::unique_ptr<MidiOutputPort> JuceMidiPorts::openOutput (const juce::MidiDeviceInfo& device)
{
    juce::String whyNot;
    return openOutputSaying (device, whyNot);
}

std::unique_ptr<MidiOutputPort> JuceMidiPorts::openOutputSaying (const juce::MidiDeviceInfo& device, juce::String& whyNot)
{
    // Held across the check and the open alike. An unlisted device returns null with whyNot
    // untouched.
    const juce::ScopedLock sl (JuceMidiPorts::toolkitLock());

    // The toolkit opens by identifier alone; the name makes sure it is still the same device.
    if (! juce::MidiOutput::getAvailableDevices().contains (device))
        return {};

    return SystemMidi::openOutput (device, whyNot);
}

std::unique_ptr<MidiInputPort> JuceMidiPorts::openInput (const juce::MidiDeviceInfo& device,
                                                        juce::MidiInputCallback& callback)
{
    const juce::ScopedLock sl (JuceMidiPorts::toolkitLock());

    if (! juce::MidiInput::getAvailableDevices().contains (device))
        return {};

    // The toolkit keeps only a pointer to the callback, so the callback must outlive the returned
    // port.
    if (auto opened = juce::MidiInput::openDevice (device.identifier, &callback))
        return std::make_unique<JuceInputPort> (std::move (opened));

    return {};
}

juce::String JuceMidiPorts::unreachableReason()
{
    return SystemMidi::unreachableReason();
}
