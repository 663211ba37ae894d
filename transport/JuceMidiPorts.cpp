#include "transport/JuceMidiPorts.h"

#include "transport/MidiStreamSplitter.h"

namespace
{
    juce::CriticalSection& toolkitDeviceLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    class JuceOutputPort final : public MidiOutputPort
    {
    public:
        explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> deviceToUse)
            : device (std::move (deviceToUse))
        {
        }

        ~JuceOutputPort() override
        {
            const juce::ScopedLock sl (toolkitDeviceLock());
            device.reset();
        }

        void send (const void* data, std::size_t numBytes) override
        {
            // The toolkit hands each message to the sequencer's encoder, which keeps nothing
            // from one message to the next; the splitter keeps what a block leaves unfinished.
            splitter.push (data, numBytes, [this] (const std::uint8_t* bytes, std::size_t size)
            {
                device->sendMessageNow (juce::MidiMessage (bytes, (int) size, 0.0));
            });
        }

    private:
        std::unique_ptr<juce::MidiOutput> device;
        MidiStreamSplitter splitter;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceOutputPort)
    };

    class JuceInputPort final : public MidiInputPort
    {
    public:
        explicit JuceInputPort (std::unique_ptr<juce::MidiInput> deviceToUse)
            : device (std::move (deviceToUse))
        {
        }

        ~JuceInputPort() override
        {
            const juce::ScopedLock sl (toolkitDeviceLock());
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
    const juce::ScopedLock sl (toolkitDeviceLock());
    return juce::MidiOutput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiPorts::inputDevices()
{
    const juce::ScopedLock sl (toolkitDeviceLock());
    return juce::MidiInput::getAvailableDevices();
}

std::unique_ptr<MidiOutputPort> JuceMidiPorts::openOutput (const juce::MidiDeviceInfo& device)
{
    const juce::ScopedLock sl (toolkitDeviceLock());

    // The toolkit opens by identifier alone; the name makes sure it is still the same device.
    if (! juce::MidiOutput::getAvailableDevices().contains (device))
        return {};

    if (auto opened = juce::MidiOutput::openDevice (device.identifier))
        return std::make_unique<JuceOutputPort> (std::move (opened));

    return {};
}

std::unique_ptr<MidiInputPort> JuceMidiPorts::openInput (const juce::MidiDeviceInfo& device,
                                                        juce::MidiInputCallback& callback)
{
    const juce::ScopedLock sl (toolkitDeviceLock());

    if (! juce::MidiInput::getAvailableDevices().contains (device))
        return {};

    if (auto opened = juce::MidiInput::openDevice (device.identifier, &callback))
        return std::make_unique<JuceInputPort> (std::move (opened));

    return {};
}
