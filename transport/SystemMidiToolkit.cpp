#include "transport/SystemMidi.h"

#include "transport/JuceMidiPorts.h"
#include "transport/MidiStreamSplitter.h"

// Platforms without a file of their own reach outputs through the toolkit alone: a send's
// result is not known there, and the device counts as connected while the system lists it.

namespace
{
    class ToolkitOutputPort final : public MidiOutputPort
    {
    public:
        ToolkitOutputPort (std::unique_ptr<juce::MidiOutput> deviceToUse, juce::MidiDeviceInfo info)
            : device (std::move (deviceToUse)), listedAs (std::move (info))
        {
        }

        ~ToolkitOutputPort() override
        {
            const juce::ScopedLock sl (JuceMidiPorts::toolkitLock());
            device.reset();
        }

        bool send (const void* data, std::size_t numBytes) override
        {
            // The toolkit hands each message to the system's encoder, which keeps nothing from
            // one message to the next; the splitter keeps what a block leaves unfinished.
            splitter.push (data, numBytes, [this] (const std::uint8_t* bytes, std::size_t size)
            {
                device->sendMessageNow (juce::MidiMessage (bytes, (int) size, 0.0));
            });

            return true;
        }

        bool isConnected() override
        {
            const juce::ScopedLock sl (JuceMidiPorts::toolkitLock());
            return juce::MidiOutput::getAvailableDevices().contains (listedAs);
        }

    private:
        std::unique_ptr<juce::MidiOutput> device;
        const juce::MidiDeviceInfo listedAs;
        MidiStreamSplitter splitter;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolkitOutputPort)
    };
}

std::unique_ptr<MidiOutputPort> SystemMidi::openOutput (const juce::MidiDeviceInfo& info, juce::String&)
{
    if (auto opened = juce::MidiOutput::openDevice (info.identifier))
        return std::make_unique<ToolkitOutputPort> (std::move (opened), info);

    return {};
}

juce::String SystemMidi::unreachableReason()
{
    return {};
}

void SystemMidi::keepLibraryQuiet()
{
    // Nothing prints on its own here.
}
