#include "transport/MidiInterfaceClass.h"

#include "transport/JuceMidiPorts.h"

const juce::String MidiInterfaceClass::openingNote { " (opening...)" };
const juce::String MidiInterfaceClass::listOnItsWayNote { "(reading the list...)" };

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
    , deviceCalls (std::make_unique<DeviceCallThread>())
{
    if (hasOutputSelector)
        outputSelector = makeSelector ("Output Selector", "Select an output device:", "Output device",
                                       "the MIDI output to send the firmware to, the pedal in its update mode", outputLabel);

    if (hasInputSelector)
        inputSelector = makeSelector ("Input Selector", "Select an input device:", "Input device",
                                      "the MIDI input that the device's answers arrive at", inputLabel);

    // The notification arrives once the message loop runs and is handled like a user's pick
    // of "(Disconnected)", so the owner hears one change message for the initial state.
    if (hasOutputSelector)
        showList (Side::output, ports.outputDevices(), juce::sendNotificationAsync);

    if (hasInputSelector)
        showList (Side::input, ports.inputDevices(), juce::sendNotificationAsync);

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

    // Drops the calls not yet made and waits for the one in progress, as long as the system
    // takes: the window is off the screen by now.
    deviceCalls.reset();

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

bool MidiInterfaceClass::callDevices (std::function<void()> call, std::function<void()> apply)
{
    auto applyLate = [safeThis = SafePointer<MidiInterfaceClass> (this), apply]
    {
        if (safeThis != nullptr)
            apply();
    };

    if (! deviceCalls->runWithin (DeviceCallThread::windowWaitMs, std::move (call), std::move (applyLate)))
        return false;

    apply();
    return true;
}

void MidiInterfaceClass::refreshDeviceLists()
{
    // One reading waits on the system already: it brings the newest list there is.
    if (listReadingOnItsWay)
        return;

    struct Reading
    {
        bool outputClosed = false, inputClosed = false;
        std::shared_ptr<DetachedPorts> detached = std::make_shared<DetachedPorts>();
        juce::Array<juce::MidiDeviceInfo> outputs, inputs;
    };

    auto reading = std::make_shared<Reading>();
    const auto withOutputs = hasOutputSelector, withInputs = hasInputSelector;

    const auto inTime = callDevices ([this, reading, withOutputs, withInputs]
    {
        // A device that has gone is closed (and said so) before the new list hides it.
        reading->outputClosed = closeIfGone (Side::output, *reading->detached);
        reading->inputClosed = closeIfGone (Side::input, *reading->detached);

        if (withOutputs)
            reading->outputs = ports.outputDevices();

        if (withInputs)
            reading->inputs = ports.inputDevices();
    },
    [this, reading, withOutputs, withInputs]
    {
        listReadingOnItsWay = false;

        // The pop-up's entries would no longer name the devices they stand for.
        for (auto* selector : { outputSelector.get(), inputSelector.get() })
            if (selector != nullptr && selector->isPopupActive())
                selector->hidePopup();

        showClosed (reading->outputClosed, reading->inputClosed, reading->detached);

        if (withOutputs)
            showList (Side::output, reading->outputs, juce::dontSendNotification);

        if (withInputs)
            showList (Side::input, reading->inputs, juce::dontSendNotification);
    });

    if (inTime)
        return;

    listReadingOnItsWay = true;

    for (auto* selector : { outputSelector.get(), inputSelector.get() })
        if (selector != nullptr)
            selector->addSectionHeading (listOnItsWayNote);
}

DeviceSelector* MidiInterfaceClass::selectorFor (Side side) const noexcept
{
    return side == Side::output ? outputSelector.get() : inputSelector.get();
}

const juce::Array<juce::MidiDeviceInfo>& MidiInterfaceClass::devicesFor (Side side) const noexcept
{
    return side == Side::output ? outputDevices : inputDevices;
}

void MidiInterfaceClass::showList (Side side, juce::Array<juce::MidiDeviceInfo> devices, juce::NotificationType notification)
{
    auto* selector = selectorFor (side);

    if (selector == nullptr)
        return;

    const auto isOutput = side == Side::output;
    auto& shown = isOutput ? outputDevices : inputDevices;
    shown = std::move (devices);

    const auto entryTexts = MidiPorts::entryTextsOf (shown);

    if (isOutput)
        outputDeviceNames = entryTexts;

    const auto isOpen = isOutput ? link.isOutputOpen() : link.isInputOpen();
    const auto openIndex = isOpen ? shown.indexOf (isOutput ? link.deviceOfOpenOutput() : link.deviceOfOpenInput()) : -1;
    showDevices (*selector, entryTexts, openIndex, notification);
}

void MidiInterfaceClass::showOpenDevice (Side side)
{
    auto* selector = selectorFor (side);

    if (selector == nullptr)
        return;

    const auto isOutput = side == Side::output;
    const auto& devices = devicesFor (side);
    const auto isOpen = isOutput ? link.isOutputOpen() : link.isInputOpen();
    const auto openIndex = isOpen ? devices.indexOf (isOutput ? link.deviceOfOpenOutput() : link.deviceOfOpenInput()) : -1;
    selector->setSelectedId (openIndex >= 0 ? openIndex + 1 : devices.size() + 1, juce::dontSendNotification);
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

    // An id of 0 (the selector showing a device on its way) opens nothing, as before.
    if (id <= disconnectedId)
        changeDevice (side, id, true);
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
    changeDevice (side, id, false);
}

//==============================================================================
void MidiInterfaceClass::openOutputDevice (int id)
{
    changeDevice (Side::output, id, false);
}

void MidiInterfaceClass::openInputDevice (int id)
{
    changeDevice (Side::input, id, false);
}

void MidiInterfaceClass::setOutputDisconnected()
{
    changeDevice (Side::output, 0, false);
}

void MidiInterfaceClass::setInputDisconnected()
{
    changeDevice (Side::input, 0, false);
}

void MidiInterfaceClass::changeDevice (Side side, int id, bool announceWhenDone)
{
    // The entry's own device, or nothing: the ports refuse a device they no longer list. Any
    // other id closes the direction.
    const auto& devices = devicesFor (side);
    const auto device = id > 0 && id <= devices.size() ? devices[id - 1] : juce::MidiDeviceInfo();
    const auto opening = device != juce::MidiDeviceInfo();
    auto& onTheirWay = side == Side::output ? outputCallsOnTheirWay : inputCallsOnTheirWay;
    ++onTheirWay;

    auto call = [this, side, device, opening]
    {
        if (side == Side::output)
        {
            if (opening)
                link.openOutput (device);
            else
                link.closeOutput();
        }
        else
        {
            if (opening)
                link.openInput (device);
            else
                link.closeInput();
        }
    };

    // Set once the panel has stopped waiting, before the result can be shown.
    auto late = std::make_shared<bool> (false);

    const auto inTime = callDevices (std::move (call), [this, side, announceWhenDone, late]
    {
        auto& count = side == Side::output ? outputCallsOnTheirWay : inputCallsOnTheirWay;
        --count;

        if (*late && count == 0)
            showOpenDevice (side);

        if (announceWhenDone || *late)
            sendChangeMessage();
    });

    if (inTime)
        return;

    *late = true;

    // The owner hears at once that the device is not ready (IsConnected is false meanwhile).
    if (opening)
        if (auto* selector = selectorFor (side))
            selector->setText (MidiPorts::entryTextsOf (devices)[id - 1] + openingNote, juce::dontSendNotification);

    sendChangeMessage();
}

//==============================================================================
bool MidiInterfaceClass::IsDevicePresent()
{
    return link.isOutputPresent();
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

void MidiInterfaceClass::findOtherSenders (std::function<void (const juce::StringArray&)> answered)
{
    auto others = std::make_shared<juce::StringArray>();
    callDevices ([this, others] { *others = link.otherSenders(); },
                 [others, answered = std::move (answered)] { answered (*others); });
}

juce::String MidiInterfaceClass::WhyNotConnected()
{
    return link.whyOutputNotOpened();
}

bool MidiInterfaceClass::closeIfGone (Side side, DetachedPorts& detached)
{
    const auto isOutput = side == Side::output;
    const auto gone = isOutput ? link.outputHasGone() : link.inputHasGone();

    if (gone)
    {
        if (isOutput)
            detached.output = link.detachOutput();
        else
            detached.input = link.detachInput();
    }

    return gone;
}

void MidiInterfaceClass::showClosed (bool outputClosed, bool inputClosed, std::shared_ptr<DetachedPorts> detached)
{
    for (auto [side, closed] : { std::pair (Side::output, outputClosed), std::pair (Side::input, inputClosed) })
        if (auto* selector = selectorFor (side); closed && selector != nullptr)
            selector->setSelectedId (devicesFor (side).size() + 1, juce::dontSendNotification);

    if (outputClosed || inputClosed)
        sendChangeMessage();

    // Let go of after the person has been told; nothing waits for it to be done.
    if (detached->output != nullptr || detached->input != nullptr)
        callDevices ([detached]
                     {
                         detached->output.reset();
                         detached->input.reset();
                     },
                     [] {});
}

bool MidiInterfaceClass::closeVanishedDevices()
{
    struct Check
    {
        bool outputClosed = false, inputClosed = false;
        std::shared_ptr<DetachedPorts> detached = std::make_shared<DetachedPorts>();
    };

    auto check = std::make_shared<Check>();
    presenceCheckOnItsWay = true;

    const auto inTime = callDevices ([this, check]
    {
        check->outputClosed = closeIfGone (Side::output, *check->detached);
        check->inputClosed = closeIfGone (Side::input, *check->detached);
    },
    [this, check]
    {
        presenceCheckOnItsWay = false;
        showClosed (check->outputClosed, check->inputClosed, check->detached);
    });

    // The watch found something gone: the owner hears at once that the device is not ready.
    if (! inTime)
        sendChangeMessage();

    return inTime && (check->outputClosed || check->inputClosed);
}

void MidiInterfaceClass::enabledStateChanged()
{
    link.setWatchPaused (isDisabledNow());
}

void MidiInterfaceClass::handleAsyncUpdate()
{
    // The watch keeps calling while a check waits on the system; one at a time is enough.
    if (! presenceCheckOnItsWay)
        closeVanishedDevices();
}

bool MidiInterfaceClass::IsConnected()
{
    // The device pointers only; a device that went away while open still counts. One on its
    // way does not, nor does the one it replaces, nor one that a check on its way found gone.
    const auto outputOpen = link.isOutputOpen() && outputCallsOnTheirWay == 0 && ! presenceCheckOnItsWay;
    const auto inputOpen = link.isInputOpen() && inputCallsOnTheirWay == 0 && ! presenceCheckOnItsWay;

    if (hasOutputSelector && hasInputSelector)
        return outputOpen && inputOpen;

    if (hasOutputSelector)
        return outputOpen;

    if (hasInputSelector)
        return inputOpen;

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
