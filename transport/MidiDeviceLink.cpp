#include "transport/MidiDeviceLink.h"

MidiDeviceLink::MidiDeviceLink (MidiPorts& portsToUse)
    : ports (portsToUse)
{
}

MidiDeviceLink::~MidiDeviceLink()
{
    // The watch may be asking about the devices right now; it is stopped before they close.
    stopWatch();
    closeInput();
    closeOutput();
}

//==============================================================================
bool MidiDeviceLink::openOutput (const juce::MidiDeviceInfo& device)
{
    closeOutput();

    // The ports refuse a device they no longer list. Nothing was open, so nothing is let go.
    juce::String whyNot;
    auto output = ports.openOutputSaying (device, whyNot);

    // The watch hears of the output's end as soon as the system announces it.
    if (output != nullptr)
        output->whenEndAnnounced ([this]
        {
            const std::lock_guard<std::mutex> sl (watchLock);

            if (watch != nullptr)
                watch->checkNow();
        });

    replaceOutput (std::move (output), device).reset();

    const juce::ScopedLock sl (outputLock);
    outputFailure = midiOutput == nullptr ? whyNot : juce::String();
    return midiOutput != nullptr;
}

juce::String MidiDeviceLink::whyOutputNotOpened() const
{
    const juce::ScopedLock sl (outputLock);
    return outputFailure;
}

juce::StringArray MidiDeviceLink::otherSenders()
{
    const auto output = currentOutput();
    return output != nullptr ? output->otherSenders() : juce::StringArray();
}

bool MidiDeviceLink::outputAnnouncesEnd() const
{
    const auto output = currentOutput();
    return output != nullptr && output->announcesEnd();
}

bool MidiDeviceLink::outputEndAnnounced() const
{
    if (const auto output = sendersOutput())
        return output->endAnnounced();

    // No port for the sender: within a counted pass its port was let go or replaced, which is as
    // final as an announced end; outside one, nothing is open to have ended.
    const juce::ScopedLock sl (outputLock);
    return passCounted;
}

void MidiDeviceLink::closeOutput()
{
    // Let go outside the lock: the device closes here, or when a Tx still using it returns.
    detachOutput().reset();
}

std::shared_ptr<MidiOutputPort> MidiDeviceLink::detachOutput()
{
    return replaceOutput (nullptr, {});
}

std::shared_ptr<MidiOutputPort> MidiDeviceLink::replaceOutput (std::unique_ptr<MidiOutputPort> newOutput,
                                                               const juce::MidiDeviceInfo& device)
{
    std::shared_ptr<MidiOutputPort> oldOutput (std::move (newOutput));

    const juce::ScopedLock sl (outputLock);
    std::swap (midiOutput, oldOutput);
    outputDevice = midiOutput != nullptr ? device : juce::MidiDeviceInfo();
    outputFailure = {};
    return oldOutput;
}

std::shared_ptr<MidiOutputPort> MidiDeviceLink::currentOutput() const
{
    const juce::ScopedLock sl (outputLock);
    return midiOutput;
}

std::shared_ptr<MidiOutputPort> MidiDeviceLink::sendersOutput() const
{
    const juce::ScopedLock sl (outputLock);

    // An expired pass port never equals the open one, even where a new port took its address.
    if (passCounted && passOutput.lock() != midiOutput)
        return nullptr;

    return midiOutput;
}

bool MidiDeviceLink::isOutputOpen() const
{
    return currentOutput() != nullptr;
}

juce::MidiDeviceInfo MidiDeviceLink::deviceOfOpenOutput() const
{
    const juce::ScopedLock sl (outputLock);
    return outputDevice;
}

bool MidiDeviceLink::openInput (const juce::MidiDeviceInfo& device)
{
    closeInput();
    midiInput = ports.openInput (device, *this);

    if (midiInput == nullptr)
        return false;

    {
        const juce::ScopedLock sl (inputInfoLock);
        inputDevice = device;
    }

    // Devices open stopped.
    midiInput->start();
    inputOpen = true;
    return true;
}

void MidiDeviceLink::closeInput()
{
    detachInput().reset();
}

std::unique_ptr<MidiInputPort> MidiDeviceLink::detachInput()
{
    inputOpen = false;

    {
        const juce::ScopedLock sl (inputInfoLock);
        inputDevice = {};
    }

    if (midiInput != nullptr)
        midiInput->stop();

    return std::move (midiInput);
}

juce::MidiDeviceInfo MidiDeviceLink::deviceOfOpenInput() const
{
    const juce::ScopedLock sl (inputInfoLock);
    return inputDevice;
}

//==============================================================================
bool MidiDeviceLink::isOutputPresent()
{
    const auto output = sendersOutput();
    return output != nullptr && output->isConnected();
}

void MidiDeviceLink::startDeliveryCount()
{
    const auto output = currentOutput();

    {
        const juce::ScopedLock sl (outputLock);
        passOutput = output;
        passCounted = true;
    }

    if (output != nullptr)
        output->startDeliveryCount();
}

DeliveryOutcome MidiDeviceLink::waitUntilDelivered (const std::function<bool()>& shouldStop)
{
    const auto output = sendersOutput();

    if (output == nullptr)
        return DeliveryOutcome::deviceGone;

    // The device thread lets go only of a device that has gone: a port let go while this waits
    // ends the wait as a device gone, whatever its counters said last. One let go after the
    // wait has decided changes nothing: the port's own readings (of a connection it still
    // holds) saw the device there to the end.
    bool letGo = false;
    const auto outcome = output->waitUntilDelivered ([&]
    {
        if (shouldStop())
            return true;

        letGo = sendersOutput() != output;
        return letGo;
    });

    return letGo ? DeliveryOutcome::deviceGone : outcome;
}

bool MidiDeviceLink::outputHasGone()
{
    // The connection, not the list: a device that reset is listed again at once, unconnected.
    const auto output = currentOutput();
    return output != nullptr && ! output->isConnected();
}

bool MidiDeviceLink::inputHasGone()
{
    const auto device = deviceOfOpenInput();

    // Empty exactly while no input is open.
    return device != juce::MidiDeviceInfo() && ! ports.inputDevices().contains (device);
}

void MidiDeviceLink::startWatch (int intervalMs, std::function<void()> somethingGone)
{
    stopWatch();
    auto newWatch = std::make_unique<PresenceWatch> (intervalMs, [this, gone = std::move (somethingGone)]
    {
        if (outputHasGone() || inputHasGone())
            gone();
    });

    const std::lock_guard<std::mutex> sl (watchLock);
    watch = std::move (newWatch);
}

void MidiDeviceLink::setWatchPaused (bool paused)
{
    const std::lock_guard<std::mutex> sl (watchLock);

    if (watch != nullptr)
        watch->setPaused (paused);
}

void MidiDeviceLink::stopWatch()
{
    std::unique_ptr<PresenceWatch> stopping;

    {
        const std::lock_guard<std::mutex> sl (watchLock);
        std::swap (stopping, watch);
    }

    // Outside the lock: a check in progress may be closing a device whose end was announced.
    stopping.reset();
}

//==============================================================================
int MidiDeviceLink::Tx (const void* data, unsigned long length)
{
    const auto output = sendersOutput();

    if (output == nullptr)
        return InterfaceBaseClass::txNotHandedOver;

    if (length > 0 && ! output->send (data, (std::size_t) length))
        return InterfaceBaseClass::txNotHandedOver;

    return 0;
}

void MidiDeviceLink::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    auto* bytes = message.getRawData();
    const auto size = message.getRawDataSize();
    auto writePos = rxWritePos.load (std::memory_order_relaxed);

    for (int i = 0; i < size; ++i)
    {
        rxBuffer[writePos].store (bytes[i], std::memory_order_relaxed);
        writePos = (writePos + 1) % rxRingSize;
        rxWritePos.store (writePos, std::memory_order_release);
    }
}

unsigned long MidiDeviceLink::Rx (void* buffer, unsigned long length)
{
    if (! inputOpen)
        return 0;

    auto* out = static_cast<std::uint8_t*> (buffer);
    auto readPos = rxReadPos.load (std::memory_order_relaxed);
    unsigned long copied = 0;

    while (copied < length && readPos != rxWritePos.load (std::memory_order_acquire))
    {
        out[copied++] = rxBuffer[readPos].load (std::memory_order_relaxed);
        readPos = (readPos + 1) % rxRingSize;
    }

    rxReadPos.store (readPos, std::memory_order_release);
    return copied;
}
