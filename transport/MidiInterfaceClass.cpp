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
    , link (ports)
{
    if (hasOutputSelector)
        outputSelector = makeSelector ("Output Selector", "Select an output device:", outputLabel);

    if (hasInputSelector)
        inputSelector = makeSelector ("Input Selector", "Select an input device:", inputLabel);

    // For screen readers. The toolkit's combo box names itself by the entry it shows, so the
    // description says what the selector is for as well.
    if (outputSelector != nullptr)
    {
        outputSelector->setTitle ("Output device");
        outputSelector->setDescription ("Output device: the MIDI output to send the firmware to, the pedal in its update mode");
    }

    if (inputSelector != nullptr)
    {
        inputSelector->setTitle ("Input device");
        inputSelector->setDescription ("Input device: the MIDI input that the device's answers arrive at");
    }

    // The notification arrives once the message loop runs and is handled like a user's pick
    // of "(Disconnected)", so the owner hears one change message for the initial state.
    refreshOutputList (juce::sendNotificationAsync);
    refreshInputList (juce::sendNotificationAsync);

    for (auto* selector : { outputSelector.get(), inputSelector.get() })
        if (selector != nullptr)
            selector->addListener (this);

    link.startWatch (presenceCheckIntervalMs, [this] { triggerAsyncUpdate(); });
}

MidiInterfaceClass::~MidiInterfaceClass()
{
    // The watch may be asking about the devices right now; it is stopped before they close.
    link.stopWatch();
    cancelPendingUpdate();

    outputLabel.reset();
    outputSelector.reset();
    inputLabel.reset();
    inputSelector.reset();

    link.closeInput();
    link.closeOutput();
}

std::unique_ptr<DeviceSelector> MidiInterfaceClass::makeSelector (const juce::String& name, const juce::String& prompt,
                                                                 std::unique_ptr<AttachedLabel>& label)
{
    auto selector = std::make_unique<DeviceSelector> (name);
    addAndMakeVisible (*selector);

    // Attaching makes the label a child of this panel too, and keeps it just above the selector.
    label = std::make_unique<AttachedLabel> (prompt);
    label->attachToComponent (selector.get(), false);

    selector->onSamePick = [this, box = selector.get()] { comboBoxChanged (box); };
    selector->onListOpening = [this] { refreshDeviceLists(); };

    return selector;
}

namespace
{
    /** Fills a selector from a fresh reading and shows the open device, or "(Disconnected)". */
    void showDevices (juce::ComboBox& selector, const juce::StringArray& entryTexts, int openIndex,
                      juce::NotificationType notification)
    {
        const auto disconnectedId = entryTexts.size() + 1;

        selector.clear (juce::dontSendNotification);
        selector.addItem ("(Disconnected)", disconnectedId);

        if (! entryTexts.isEmpty())
            selector.addSeparator();

        selector.addItemList (entryTexts, 1);
        selector.setSelectedId (openIndex >= 0 ? openIndex + 1 : disconnectedId, notification);
    }
}

void MidiInterfaceClass::refreshDeviceLists()
{
    // A device that has gone is closed (and said so) before the new list hides it.
    closeVanishedDevices();
    refreshOutputList (juce::dontSendNotification);
    refreshInputList (juce::dontSendNotification);
}

void MidiInterfaceClass::refreshOutputList (juce::NotificationType notification)
{
    if (! hasOutputSelector)
        return;

    outputDevices = ports.outputDevices();
    outputDeviceNames = MidiPorts::entryTextsOf (outputDevices);
    showDevices (*outputSelector, outputDeviceNames, link.isOutputOpen() ? outputDevices.indexOf (link.openOutputDevice()) : -1, notification);
}

void MidiInterfaceClass::refreshInputList (juce::NotificationType notification)
{
    if (! hasInputSelector)
        return;

    inputDevices = ports.inputDevices();
    showDevices (*inputSelector, MidiPorts::entryTextsOf (inputDevices), link.isInputOpen() ? inputDevices.indexOf (link.openInputDevice()) : -1, notification);
}

//==============================================================================
void MidiInterfaceClass::comboBoxChanged (juce::ComboBox* box)
{
    if (box != nullptr && box == outputSelector.get())
    {
        const auto id = outputSelector->getSelectedId();

        if (id <= outputDevices.size())
        {
            openOutputDevice (id);
            sendChangeMessage();
        }
        else if (id == outputDevices.size() + 1)
        {
            setOutputDisconnected();
            sendChangeMessage();
        }
    }

    if (box != nullptr && box == inputSelector.get())
    {
        const auto id = inputSelector->getSelectedId();

        if (id <= inputDevices.size())
        {
            openInputDevice (id);
            sendChangeMessage();
        }
        else if (id == inputDevices.size() + 1)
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

    // The entry's own device, or nothing: the ports refuse a device they no longer list.
    if (id > 0 && id <= outputDevices.size())
        link.openOutput (outputDevices[id - 1]);
}

void MidiInterfaceClass::setOutputDisconnected()
{
    link.closeOutput();
}

void MidiInterfaceClass::openInputDevice (int id)
{
    setInputDisconnected();

    if (id > 0 && id <= inputDevices.size())
        link.openInput (inputDevices[id - 1]);
}

void MidiInterfaceClass::setInputDisconnected()
{
    link.closeInput();
}

//==============================================================================
bool MidiInterfaceClass::IsDevicePresent()
{
    return link.isOutputConnected();
}

bool MidiInterfaceClass::closeOutputIfGone()
{
    if (! link.outputHasGone())
        return false;

    setOutputDisconnected();
    outputSelector->setSelectedId (outputDevices.size() + 1, juce::dontSendNotification);
    return true;
}

bool MidiInterfaceClass::closeInputIfGone()
{
    if (! link.inputHasGone())
        return false;

    setInputDisconnected();
    inputSelector->setSelectedId (inputDevices.size() + 1, juce::dontSendNotification);
    return true;
}

bool MidiInterfaceClass::closeVanishedDevices()
{
    const auto outputClosed = closeOutputIfGone();
    const auto inputClosed = closeInputIfGone();

    if (outputClosed || inputClosed)
        sendChangeMessage();

    return outputClosed || inputClosed;
}

void MidiInterfaceClass::enabledStateChanged()
{
    link.setWatchPaused (isDisabledNow());
}

void MidiInterfaceClass::handleAsyncUpdate()
{
    closeVanishedDevices();
}

bool MidiInterfaceClass::IsConnected()
{
    // The device pointers only; a device that went away while open still counts.
    if (hasOutputSelector && hasInputSelector)
        return link.isOutputOpen() && link.isInputOpen();

    if (hasOutputSelector)
        return link.isOutputOpen();

    if (hasInputSelector)
        return link.isInputOpen();

    return false;
}

//==============================================================================
int MidiInterfaceClass::Tx (void* data, unsigned long length)
{
    return link.Tx (data, length);
}

void MidiInterfaceClass::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    link.handleIncomingMidiMessage (source, message);
}

unsigned long MidiInterfaceClass::Rx (void* buffer, unsigned long length)
{
    return link.Rx (buffer, length);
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
