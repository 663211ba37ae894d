#include "transport/MidiInterfaceClass.h"

#include "transport/JuceMidiPorts.h"

MidiInterfaceClass::MidiInterfaceClass (bool withOutputSelector, bool withInputSelector)
    : MidiInterfaceClass (withOutputSelector, withInputSelector, std::make_unique<JuceMidiPorts>(), nullptr)
{
}

MidiInterfaceClass::MidiInterfaceClass (bool withOutputSelector, bool withInputSelector, MidiPorts& portsToUse)
    : MidiInterfaceClass (withOutputSelector, withInputSelector, nullptr, &portsToUse)
{
}

MidiInterfaceClass::MidiInterfaceClass (bool withOutputSelector, bool withInputSelector,
                                        std::unique_ptr<MidiPorts> portsToOwn, MidiPorts* borrowedPorts)
    : ownedPorts (std::move (portsToOwn))
    , ports (borrowedPorts != nullptr ? *borrowedPorts : *ownedPorts)
    , hasInputSelector (withInputSelector)
    , hasOutputSelector (withOutputSelector)
{
    if (hasOutputSelector)
    {
        outputDeviceNames = ports.outputNames();
        numOutputDevices = outputDeviceNames.size();
        outputSelector = makeSelector ("Output Selector", "Select an output device:", outputDeviceNames, outputLabel);
    }

    if (hasInputSelector)
    {
        inputDeviceNames = ports.inputNames();
        numInputDevices = inputDeviceNames.size();
        inputSelector = makeSelector ("Input Selector", "Select an input device:", inputDeviceNames, inputLabel);
    }
}

MidiInterfaceClass::~MidiInterfaceClass()
{
    outputLabel.reset();
    outputSelector.reset();
    inputLabel.reset();
    inputSelector.reset();

    setInputDisconnected();
    setOutputDisconnected();
}

std::unique_ptr<DeviceSelector> MidiInterfaceClass::makeSelector (const juce::String& name, const juce::String& prompt,
                                                                 const juce::StringArray& deviceNames,
                                                                 std::unique_ptr<AttachedLabel>& label)
{
    auto selector = std::make_unique<DeviceSelector> (name);
    addAndMakeVisible (*selector);

    // Attaching makes the label a child of this panel too, and keeps it just above the selector.
    label = std::make_unique<AttachedLabel> (prompt);
    label->attachToComponent (selector.get(), false);

    const auto disconnectedId = deviceNames.size() + 1;
    selector->addItem ("(Disconnected)", disconnectedId);

    if (! deviceNames.isEmpty())
        selector->addSeparator();

    selector->addItemList (deviceNames, 1);

    // The notification arrives once the message loop runs and is handled like a user's pick,
    // so the owner hears one change message for the initial state.
    selector->setSelectedId (disconnectedId, juce::sendNotificationAsync);
    selector->addListener (this);
    selector->onSamePick = [this, box = selector.get()] { comboBoxChanged (box); };

    return selector;
}

//==============================================================================
void MidiInterfaceClass::comboBoxChanged (juce::ComboBox* box)
{
    if (box != nullptr && box == outputSelector.get())
    {
        const auto id = outputSelector->getSelectedId();

        if (id <= numOutputDevices)
        {
            openOutputDevice (id);
            sendChangeMessage();
        }
        else if (id == numOutputDevices + 1)
        {
            setOutputDisconnected();
            sendChangeMessage();
        }
    }

    if (box != nullptr && box == inputSelector.get())
    {
        const auto id = inputSelector->getSelectedId();

        if (id <= numInputDevices)
        {
            openInputDevice (id);
            sendChangeMessage();
        }
        else if (id == numInputDevices + 1)
        {
            setInputDisconnected();
            sendChangeMessage();
        }
    }
}

void MidiInterfaceClass::setOutputDevice (int id)
{
    // Without a selector this still acts on the id: the list is empty, so the output ends closed.
    if (outputSelector != nullptr && outputSelector->indexOfItemId (id) >= 0)
        outputSelector->setSelectedId (id, juce::sendNotificationAsync);

    sendChangeMessage();
    openOutputDevice (id);
}

void MidiInterfaceClass::setInputDevice (int id)
{
    if (inputSelector != nullptr && inputSelector->indexOfItemId (id) >= 0)
        inputSelector->setSelectedId (id, juce::sendNotificationAsync);

    sendChangeMessage();
    openInputDevice (id);
}

//==============================================================================
void MidiInterfaceClass::openOutputDevice (int id)
{
    setOutputDisconnected();

    // An id of 0 or below asks for a negative index, which the ports refuse.
    if (id <= numOutputDevices)
        replaceOutput (ports.openOutput (id - 1));
}

void MidiInterfaceClass::setOutputDisconnected()
{
    replaceOutput (nullptr);
}

void MidiInterfaceClass::replaceOutput (std::unique_ptr<MidiOutputPort> newOutput)
{
    {
        // A Tx in progress finishes with the old device before it is taken away.
        const juce::ScopedLock sl (outputLock);
        std::swap (midiOutput, newOutput);
    }

    // Closed outside the lock: Tx never waits for a device to shut down.
    newOutput.reset();
}

void MidiInterfaceClass::openInputDevice (int id)
{
    setInputDisconnected();

    if (id <= numInputDevices)
    {
        midiInput = ports.openInput (id - 1, *this);

        // Devices open stopped.
        if (midiInput != nullptr)
        {
            midiInput->start();
            inputOpen = true;
        }
    }
}

void MidiInterfaceClass::setInputDisconnected()
{
    inputOpen = false;

    if (midiInput != nullptr)
    {
        midiInput->stop();
        midiInput.reset();
    }
}

bool MidiInterfaceClass::IsConnected()
{
    // The device pointers only; a device that went away while open still counts.
    if (hasOutputSelector && hasInputSelector)
        return midiOutput != nullptr && midiInput != nullptr;

    if (hasOutputSelector)
        return midiOutput != nullptr;

    if (hasInputSelector)
        return midiInput != nullptr;

    return false;
}

//==============================================================================
int MidiInterfaceClass::Tx (void* data, unsigned long length)
{
    const juce::ScopedLock sl (outputLock);

    if (midiOutput != nullptr && length > 0)
        midiOutput->send (data, (std::size_t) length);

    return 0;
}

void MidiInterfaceClass::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    auto* bytes = message.getRawData();
    const auto size = message.getRawDataSize();
    auto writePos = rxWritePos.load (std::memory_order_relaxed);

    for (int i = 0; i < size; ++i)
    {
        rxBuffer[writePos].store (bytes[i], std::memory_order_relaxed);
        writePos = (writePos + 1) & 0xff;
        rxWritePos.store (writePos, std::memory_order_release);
    }
}

unsigned long MidiInterfaceClass::Rx (void* buffer, unsigned long length)
{
    if (! inputOpen)
        return 0;

    auto* out = static_cast<std::uint8_t*> (buffer);
    auto readPos = rxReadPos.load (std::memory_order_relaxed);
    unsigned long copied = 0;

    while (copied < length && readPos != rxWritePos.load (std::memory_order_acquire))
    {
        out[copied++] = rxBuffer[readPos].load (std::memory_order_relaxed);
        readPos = (readPos + 1) & 0xff;
    }

    rxReadPos.store (readPos, std::memory_order_release);
    return copied;
}

//==============================================================================
int MidiInterfaceClass::getHeight()
{
    return hasOutputSelector && hasInputSelector ? 100 : 50;
}

void MidiInterfaceClass::resized()
{
    const auto width = getWidth();

    if (outputSelector != nullptr && inputSelector != nullptr)
    {
        outputSelector->setBounds (0, 20, width, 30);
        inputSelector->setBounds (0, 70, width, 30);
    }
    else if (auto* only = outputSelector != nullptr ? outputSelector.get() : inputSelector.get())
    {
        only->setBounds (0, 20, width, 30);
    }
}
