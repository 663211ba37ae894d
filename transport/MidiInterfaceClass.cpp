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
        outputSelector = makeSelector ("Output Selector", "Select an output device:", "Output device",
                                       "the MIDI output to send the firmware to, the pedal in its update mode", outputLabel);

    if (hasInputSelector)
        inputSelector = makeSelector ("Input Selector", "Select an input device:", "Input device",
                                      "the MIDI input that the device's answers arrive at", inputLabel);

    // The notification arrives once the message loop runs and is handled like a user's pick
    // of "(Disconnected)", so the owner hears one change message for the initial state.
    refreshList (Side::output, juce::sendNotificationAsync);
    refreshList (Side::input, juce::sendNotificationAsync);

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
                                                                 const juce::String& title, const juce::String& purpose,
                                                                 std::unique_ptr<AttachedLabel>& label)
{
    auto selector = std::make_unique<DeviceSelector> (name);
    addAndMakeVisible (*selector);

    // For screen readers. The toolkit's combo box names itself by the entry it shows, so the
    // description says what the selector is for as well.
    selector->setTitle (title);
    selector->setDescription (title + ": " + purpose);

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
    refreshList (Side::output, juce::dontSendNotification);
    refreshList (Side::input, juce::dontSendNotification);
}

DeviceSelector* MidiInterfaceClass::selectorFor (Side side) const noexcept
{
    return side == Side::output ? outputSelector.get() : inputSelector.get();
}

const juce::Array<juce::MidiDeviceInfo>& MidiInterfaceClass::devicesFor (Side side) const noexcept
{
    return side == Side::output ? outputDevices : inputDevices;
}

void MidiInterfaceClass::refreshList (Side side, juce::NotificationType notification)
{
    auto* selector = selectorFor (side);

    if (selector == nullptr)
        return;

    const auto isOutput = side == Side::output;
    auto& devices = isOutput ? outputDevices : inputDevices;
    devices = isOutput ? ports.outputDevices() : ports.inputDevices();

    const auto entryTexts = MidiPorts::entryTextsOf (devices);

    if (isOutput)
        outputDeviceNames = entryTexts;

    const auto isOpen = isOutput ? link.isOutputOpen() : link.isInputOpen();
    const auto openIndex = isOpen ? devices.indexOf (isOutput ? link.openOutputDevice() : link.openInputDevice()) : -1;
    showDevices (*selector, entryTexts, openIndex, notification);
}

//==============================================================================
void MidiInterfaceClass::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    for (auto side : { Side::output, Side::input })
        if (box == selectorFor (side))
            actOnPick (side);
}

void MidiInterfaceClass::actOnPick (Side side)
{
    const auto id = selectorFor (side)->getSelectedId();
    const auto disconnectedId = devicesFor (side).size() + 1;

    if (id < disconnectedId)
    {
        openDevice (side, id);
        sendChangeMessage();
    }
    else if (id == disconnectedId)
    {
        closeDevice (side);
        sendChangeMessage();
    }
}

void MidiInterfaceClass::setOutputDevice (int id)
{
    setDevice (Side::output, id);
}

void MidiInterfaceClass::setInputDevice (int id)
{
    setDevice (Side::input, id);
}

void MidiInterfaceClass::setDevice (Side side, int id)
{
    auto* selector = selectorFor (side);

    // Without a selector this still acts on the id: the list is empty, so the device ends closed.
    if (selector != nullptr && selector->indexOfItemId (id) >= 0)
        selector->setSelectedId (id, juce::sendNotificationAsync);

    sendChangeMessage();
    openDevice (side, id);
}

//==============================================================================
void MidiInterfaceClass::openOutputDevice (int id)
{
    openDevice (Side::output, id);
}

void MidiInterfaceClass::openInputDevice (int id)
{
    openDevice (Side::input, id);
}

void MidiInterfaceClass::setOutputDisconnected()
{
    closeDevice (Side::output);
}

void MidiInterfaceClass::setInputDisconnected()
{
    closeDevice (Side::input);
}

void MidiInterfaceClass::openDevice (Side side, int id)
{
    closeDevice (side);

    // The entry's own device, or nothing: the ports refuse a device they no longer list.
    const auto& devices = devicesFor (side);

    if (id <= 0 || id > devices.size())
        return;

    if (side == Side::output)
        link.openOutput (devices[id - 1]);
    else
        link.openInput (devices[id - 1]);
}

void MidiInterfaceClass::closeDevice (Side side)
{
    if (side == Side::output)
        link.closeOutput();
    else
        link.closeInput();
}

//==============================================================================
bool MidiInterfaceClass::IsDevicePresent()
{
    return link.isOutputConnected();
}

void MidiInterfaceClass::StartDeliveryCount()
{
    link.startDeliveryCount();
}

DeliveryOutcome MidiInterfaceClass::WaitUntilDelivered (const std::function<bool()>& shouldStop)
{
    return link.waitUntilDelivered (shouldStop);
}

bool MidiInterfaceClass::EndAnnounced()
{
    return link.outputEndAnnounced();
}

bool MidiInterfaceClass::CanAnnounceEnd()
{
    return link.outputAnnouncesEnd();
}

juce::StringArray MidiInterfaceClass::OtherSenders()
{
    return link.otherSenders();
}

juce::String MidiInterfaceClass::WhyNotConnected()
{
    return link.whyOutputNotOpened();
}

bool MidiInterfaceClass::closeIfGone (Side side)
{
    const auto gone = side == Side::output ? link.outputHasGone() : link.inputHasGone();

    if (! gone)
        return false;

    closeDevice (side);
    selectorFor (side)->setSelectedId (devicesFor (side).size() + 1, juce::dontSendNotification);
    return true;
}

bool MidiInterfaceClass::closeVanishedDevices()
{
    const auto outputClosed = closeIfGone (Side::output);
    const auto inputClosed = closeIfGone (Side::input);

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
