#include "transport/JuceMidiPorts.h"

#include "transport/MidiStreamSplitter.h"

namespace
{
    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;

        for (auto& device : devices)
            names.add (device.name);

        // Two devices of one name must stay apart in a selector.
        names.appendNumbersToDuplicates (true, true);
        return names;
    }

    class JuceOutputPort final : public MidiOutputPort
    {
    public:
        explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> deviceToUse)
            : device (std::move (deviceToUse))
        {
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

        // The toolkit's MidiInput stops itself when deleted and waits for a delivery in progress.
        void start() override { device->start(); }
        void stop() override { device->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> device;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceInputPort)
    };
}

juce::StringArray JuceMidiPorts::outputNames()
{
    return namesOf (juce::MidiOutput::getAvailableDevices());
}

juce::StringArray JuceMidiPorts::inputNames()
{
    return namesOf (juce::MidiInput::getAvailableDevices());
}

std::unique_ptr<MidiOutputPort> JuceMidiPorts::openOutput (int index)
{
    auto devices = juce::MidiOutput::getAvailableDevices();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return {};

    if (auto device = juce::MidiOutput::openDevice (devices.getReference (index).identifier))
        return std::make_unique<JuceOutputPort> (std::move (device));

    return {};
}

std::unique_ptr<MidiInputPort> JuceMidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    auto devices = juce::MidiInput::getAvailableDevices();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return {};

    if (auto device = juce::MidiInput::openDevice (devices.getReference (index).identifier, &callback))
        return std::make_unique<JuceInputPort> (std::move (device));

    return {};
}
