/*
 * Stands in for a system's MIDI service in tests: it lists devices, opens ports on them, records
 * what is sent and feeds in messages. Each opened port shares a state object with the owner's list
 * of open ports, so a test can make a device vanish or lose its connection while a caller still
 * holds the port. A send runs through the sender-step hook, then the hold, refusal and loss
 * checks, before it is recorded. One lock guards the device lists, the switches, the counts and
 * the event log; hooks and callbacks run outside it. A port calls back into its owner when it
 * closes, so the owner must outlive its ports.
 */
#include "support/VirtualMidiPorts.h"

#include "transport/DeliveryWait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

struct VirtualMidiPorts::Output
{
    Output (int i, juce::MidiDeviceInfo d) : index (i), device (std::move (d)) {}

    // The place in the device list when the port was opened. It is not updated when the list
    // changes, so events and sent messages keep naming this number.
    const int index;
    const juce::MidiDeviceInfo device;
    std::atomic<bool> present { true };    // listed since it was opened
    std::atomic<bool> connection { true }; // our connection to it stands
    std::atomic<bool> endAnnounced { false };
    std::mutex endCallbackLock;            // guards endCallback, held while it runs
    std::function<void()> endCallback;
};

struct VirtualMidiPorts::Input
{
    // The callback is kept by reference and must live until the port is closed.
    Input (int i, juce::MidiDeviceInfo d, juce::MidiInputCallback& c) : index (i), device (std::move (d)), callback (c) {}

    const int index;
    const juce::MidiDeviceInfo device;
    juce::MidiInputCallback& callback;
    // Written under the ports' lock but read by inject under delivery alone, hence atomic.
    std::atomic<bool> present { true };
    bool started = false;  // guarded by delivery
    bool closed = false;   // guarded by delivery
    std::mutex delivery;   // held while a message is delivered, so stop and close wait for it
};

class VirtualMidiPorts::OutputPort final : public MidiOutputPort
{
public:
    OutputPort (VirtualMidiPorts& o, std::shared_ptr<Output> s) : owner (o), state (std::move (s)) {}
    // Blocks while holdSystem holds closes, so destroying a port can take as long as the test
    // wishes.
    ~OutputPort() override { owner.closed (*state); }

    bool send (const void* data, std::size_t numBytes) override { return owner.record (*state, data, numBytes); }
    bool isConnected() override { return owner.connected (*state); }
    juce::StringArray otherSenders() override { return owner.otherSendersTo (*state); }
    // Reads the atomic without the ports' lock, so it answers even while holdSystem keeps
    // isConnected waiting.
    bool endAnnounced() const override { return state->endAnnounced; }

    // Takes the lock that announceEnd holds while it runs the callback, so replacing the callback
    // waits for a running one to finish. The callback must therefore not call this on its own
    // port. An end announced earlier is not replayed to a callback set later; endAnnounced tells
    // of it.
    void whenEndAnnounced (std::function<void()> callback) override
    {
        const std::lock_guard<std::mutex> sl (state->endCallbackLock);
        state->endCallback = std::move (callback);
    }

    // Unless the ports wait as a card, the outcome set by the test is returned at once and
    // shouldStop is not asked. As a card, the result of DeliveryWait replaces that outcome.
    DeliveryOutcome waitUntilDelivered (const std::function<bool()>& shouldStop) override
    {
        owner.senderStep (SenderStep::waitBegins);

        bool asACard = false;
        auto outcome = DeliveryOutcome::delivered;

        {
            // Both settings are copied and the lock let go before the wait, because isConnected
            // and senderStep take the same non-recursive lock.
            const std::lock_guard<std::mutex> sl (owner.lock);
            asACard = owner.waitsAsACard;
            outcome = owner.deliveryOutcome;
        }

        if (asACard)
        {
            // Tx count 1 of 1 and the buffer empty: the driver has taken every byte.
            const auto read = [this]
            {
                const DeliveryWait::Reading reading { isConnected(), RawMidiOutputState { 1, true, 1, 1 } };
                // Comes after the reading is taken and before DeliveryWait gets it, so a hook can
                // change the connection between the two, and the wait still judges the older
                // reading.
                owner.senderStep (SenderStep::waitHasRead);
                return reading;
            };

            outcome = DeliveryWait::waitUntilDrained (1, read, shouldStop, {}, DeliveryWait::systemClock());
        }

        owner.senderStep (SenderStep::waitEnded);
        return outcome;
    }

private:
    VirtualMidiPorts& owner;
    std::shared_ptr<Output> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPort)
};

class VirtualMidiPorts::InputPort final : public MidiInputPort
{
public:
    InputPort (VirtualMidiPorts& o, std::shared_ptr<Input> s) : owner (o), state (std::move (s)) {}

    // Closing first takes delivery, so it waits for a message being delivered, and none reaches
    // the callback afterwards. Delivery is released before owner.closed, which may block:
    // meanwhile inject can see the closed flag and return false instead of hanging. The port must
    // not be destroyed from inside its own callback, which runs with delivery held.
    ~InputPort() override
    {
        {
            const std::lock_guard<std::mutex> sl (state->delivery);
            state->started = false;
            state->closed = true;
        }

        owner.closed (*state);
    }

    void start() override { setStarted (true); }
    void stop() override { setStarted (false); }

private:
    // Once stop has returned, the callback is no longer running and will not be called until the
    // next start. Like closing, this must not be called from the port's own callback.
    void setStarted (bool shouldRun)
    {
        {
            const std::lock_guard<std::mutex> sl (state->delivery);
            state->started = shouldRun;
        }

        owner.logEvent ((shouldRun ? "start input " : "stop input ") + juce::String (state->index));
    }

    VirtualMidiPorts& owner;
    std::shared_ptr<Input> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputPort)
};

//==============================================================================
namespace
{
    // Works on its own copy of the list and removes each device of that name, duplicates included.
    juce::Array<juce::MidiDeviceInfo> withoutName (juce::Array<juce::MidiDeviceInfo> devices, const juce::String& name)
    {
        devices.removeIf ([&] (auto& d) { return d.name == name; });
        return devices;
    }

    // Open ports of a device that is no longer listed go dead for good.
    template <typename Port>
    void markGone (std::vector<std::shared_ptr<Port>>& open, const juce::Array<juce::MidiDeviceInfo>& listed)
    {
        // Devices compare by name and identifier, so a new device under an old name does not count
        // as the old one. Nothing sets present back to true: even if the same device is listed
        // again, the caller has to open a new port.
        for (auto& port : open)
            if (! listed.contains (port->device))
                port->present = false;
    }
}

VirtualMidiPorts::VirtualMidiPorts (juce::StringArray outputNamesToUse, juce::StringArray inputNamesToUse)
{
    setOutputNames (std::move (outputNamesToUse));
    setInputNames (std::move (inputNamesToUse));
}

VirtualMidiPorts::~VirtualMidiPorts()
{
    // The ports refer back to this object, so they must all be closed first.
    jassert (openOutputs.empty() && openInputs.empty());
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiPorts::outputDevices()
{
    std::unique_lock<std::mutex> sl (lock);
    waitWhileSystemHeld (sl);
    return outputs;
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiPorts::inputDevices()
{
    std::unique_lock<std::mutex> sl (lock);
    waitWhileSystemHeld (sl);
    return inputs;
}

bool VirtualMidiPorts::connected (const Output& output)
{
    std::unique_lock<std::mutex> sl (lock);
    waitWhileSystemHeld (sl);
    // Counted after the wait, so a question held by holdSystem does not show in presenceChecks
    // until it is released.
    ++presenceCheckCount;
    return output.present && output.connection;
}

// Cuts only the connections open now: the device stays listed, and a port opened on it later
// starts connected. Unlike announceEnd, it sets no end flag and calls no callback.
bool VirtualMidiPorts::dropConnection (const juce::String& name)
{
    const std::lock_guard<std::mutex> sl (lock);
    bool any = false;

    for (auto& output : openOutputs)
        if (output->device.name == name)
        {
            output->connection = false;
            any = true;
        }

    return any;
}

static void setMember (std::vector<int>& set, int index, bool member);

bool VirtualMidiPorts::announceEnd (const juce::String& name)
{
    std::vector<std::shared_ptr<Output>> ended;

    {
        const std::lock_guard<std::mutex> sl (lock);

        for (auto& output : openOutputs)
            if (output->device.name == name)
            {
                output->connection = false;
                output->endAnnounced = true;
                // This copy keeps the state, with its callback and lock, alive even if the port is
                // closed while the callbacks run. The flags are set for all matching ports before
                // the first callback, which thus finds its port disconnected and its end
                // announced.
                ended.push_back (output);
            }
    }

    // Outside the ports' lock, as the system's thread would call.
    for (auto& output : ended)
    {
        const std::lock_guard<std::mutex> sl (output->endCallbackLock);

        if (output->endCallback != nullptr)
            output->endCallback();
    }

    return ! ended.empty();
}

void VirtualMidiPorts::setOtherSenders (const juce::String& name, juce::StringArray senders)
{
    const std::lock_guard<std::mutex> sl (lock);
    otherSendersByName[name] = std::move (senders);
}

juce::StringArray VirtualMidiPorts::otherSendersTo (const Output& output)
{
    std::unique_lock<std::mutex> sl (lock);
    waitWhileSystemHeld (sl);
    const auto found = otherSendersByName.find (output.device.name);
    return found != otherSendersByName.end() ? found->second : juce::StringArray();
}

// Goes by position, not by device: whatever is at this index when openOutputSaying is called is
// held.
void VirtualMidiPorts::setOutputHeld (int index, bool held)
{
    const std::lock_guard<std::mutex> sl (lock);
    setMember (heldOutputs, index, held);
}

// Only this way of opening looks at the held outputs; openOutput ignores them. The reason is
// filled in for a held output alone, and whyNot is left as it was on other failures. The lock is
// released before openOutput, which takes it again.
std::unique_ptr<MidiOutputPort> VirtualMidiPorts::openOutputSaying (const juce::MidiDeviceInfo& device, juce::String& whyNot)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        const auto index = outputs.indexOf (device);

        if (index >= 0 && std::find (heldOutputs.begin(), heldOutputs.end(), index) != heldOutputs.end())
        {
            eventLog.add ("refuse output " + juce::String (index));
            whyNot = MidiPorts::heldByAnotherProgram (device.name);
            return {};
        }
    }

    return openOutput (device);
}

void VirtualMidiPorts::refuseSends (bool refuse)
{
    const std::lock_guard<std::mutex> sl (lock);
    sendsRefused = refuse;
}

void VirtualMidiPorts::setUnreachable (const juce::String& reason)
{
    const std::lock_guard<std::mutex> sl (lock);
    unreachable = reason;
}

juce::String VirtualMidiPorts::unreachableReason()
{
    const std::lock_guard<std::mutex> sl (lock);
    return unreachable;
}

void VirtualMidiPorts::setDeliveryOutcome (DeliveryOutcome outcome)
{
    const std::lock_guard<std::mutex> sl (lock);
    deliveryOutcome = outcome;
}

int VirtualMidiPorts::refusedSendCount() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return refusedSends;
}

int VirtualMidiPorts::presenceChecks() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return presenceCheckCount;
}

std::unique_ptr<MidiOutputPort> VirtualMidiPorts::openOutput (const juce::MidiDeviceInfo& device)
{
    std::unique_lock<std::mutex> sl (lock);
    waitWhileSystemHeld (sl);
    // Looked up after the wait, so a device removed while the call was held is not opened. An
    // unlisted device gives null without an event, a refused one gives null and a "refuse output"
    // event.
    const auto index = outputs.indexOf (device);

    if (index < 0)
        return {};

    if (std::find (refusedOutputs.begin(), refusedOutputs.end(), index) != refusedOutputs.end())
    {
        eventLog.add ("refuse output " + juce::String (index));
        return {};
    }

    auto state = std::make_shared<Output> (index, device);
    openOutputs.push_back (state);
    eventLog.add ("open output " + juce::String (index));
    return std::make_unique<OutputPort> (*this, std::move (state));
}

std::unique_ptr<MidiInputPort> VirtualMidiPorts::openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback)
{
    std::unique_lock<std::mutex> sl (lock);
    waitWhileSystemHeld (sl);
    const auto index = inputs.indexOf (device);

    if (index < 0)
        return {};

    if (std::find (refusedInputs.begin(), refusedInputs.end(), index) != refusedInputs.end())
    {
        eventLog.add ("refuse input " + juce::String (index));
        return {};
    }

    // The new state is not started, so inject returns false for it until the port's start is
    // called.
    auto state = std::make_shared<Input> (index, device, callback);
    openInputs.push_back (state);
    eventLog.add ("open input " + juce::String (index));
    return std::make_unique<InputPort> (*this, std::move (state));
}

//==============================================================================
juce::MidiDeviceInfo VirtualMidiPorts::makeDevice (const juce::String& name, const juce::String& identifier)
{
    // Callers hold the ports' lock, which guards the counter. Outputs and inputs draw on the same
    // counter, so an input and an output of one name get different made-up identifiers.
    return { name, identifier.isNotEmpty() ? identifier : "virtual-" + juce::String (nextIdentifier++) };
}

// Keeps the identity of devices whose names stay, so their open ports live on. With two devices
// called A listed, the names A, A, B keep both and make a new B; the name A alone keeps the first,
// and ports open on the second go dead.
juce::Array<juce::MidiDeviceInfo> VirtualMidiPorts::keepingDevices (const juce::Array<juce::MidiDeviceInfo>& current,
                                                                   const juce::StringArray& names)
{
    juce::Array<juce::MidiDeviceInfo> devices;

    for (auto& name : names)
    {
        auto kept = std::find_if (current.begin(), current.end(), [&] (auto& d) { return d.name == name && ! devices.contains (d); });
        devices.add (kept != current.end() ? *kept : makeDevice (name, {}));
    }

    return devices;
}

// Callers hold the ports' lock. The new list must be in place before markGone compares the open
// ports with it.
void VirtualMidiPorts::replaceOutputs (juce::Array<juce::MidiDeviceInfo> devices)
{
    outputs = std::move (devices);
    markGone (openOutputs, outputs);
}

void VirtualMidiPorts::replaceInputs (juce::Array<juce::MidiDeviceInfo> devices)
{
    inputs = std::move (devices);
    markGone (openInputs, inputs);
}

void VirtualMidiPorts::setOutputNames (juce::StringArray names)
{
    const std::lock_guard<std::mutex> sl (lock);
    replaceOutputs (keepingDevices (outputs, names));
}

void VirtualMidiPorts::setInputNames (juce::StringArray names)
{
    const std::lock_guard<std::mutex> sl (lock);
    replaceInputs (keepingDevices (inputs, names));
}

juce::MidiDeviceInfo VirtualMidiPorts::addOutput (const juce::String& name, const juce::String& identifier)
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto device = makeDevice (name, identifier);
    outputs.add (device);
    return device;
}

juce::MidiDeviceInfo VirtualMidiPorts::addInput (const juce::String& name, const juce::String& identifier)
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto device = makeDevice (name, identifier);
    inputs.add (device);
    return device;
}

// Later devices move down, but refused and held indices do not follow. With A, B, C listed and
// index 2 refused, removing A puts C at index 1, where it can be opened.
bool VirtualMidiPorts::removeOutput (const juce::String& name)
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto before = outputs.size();
    replaceOutputs (withoutName (outputs, name));
    return outputs.size() != before;
}

bool VirtualMidiPorts::removeInput (const juce::String& name)
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto before = inputs.size();
    replaceInputs (withoutName (inputs, name));
    return inputs.size() != before;
}

static void setMember (std::vector<int>& set, int index, bool member)
{
    // Removing first keeps an index in the set at most once, however often it is added, so one
    // call is enough to take it out.
    set.erase (std::remove (set.begin(), set.end(), index), set.end());

    if (member)
        set.push_back (index);
}

void VirtualMidiPorts::setOutputRefused (int index, bool refused)
{
    const std::lock_guard<std::mutex> sl (lock);
    setMember (refusedOutputs, index, refused);
}

void VirtualMidiPorts::setInputRefused (int index, bool refused)
{
    const std::lock_guard<std::mutex> sl (lock);
    setMember (refusedInputs, index, refused);
}

// Both lists empty under one lock, so no caller sees the outputs gone and the inputs still there.
// The ports stay counted as open until their holders close them.
void VirtualMidiPorts::vanish()
{
    const std::lock_guard<std::mutex> sl (lock);
    replaceOutputs ({});
    replaceInputs ({});
}

//==============================================================================
bool VirtualMidiPorts::inject (int inputIndex, const juce::MidiMessage& message)
{
    std::shared_ptr<Input> target;

    {
        const std::lock_guard<std::mutex> sl (lock);

        // The index is the one each port had when opened. If several present ports share it, the
        // one opened last gets the message.
        for (auto& input : openInputs)
            if (input->index == inputIndex && input->present)
                target = input;
    }

    if (target == nullptr)
        return false;

    // Taken after the ports' lock is released, so the callback may call into the ports. The port
    // may have been stopped, closed or gone in between, hence the second check. To keep the two
    // locks from blocking each other, do not take delivery while holding the ports' lock.
    const std::lock_guard<std::mutex> sl (target->delivery);

    if (! target->started || target->closed || ! target->present)
        return false;

    target->callback.handleIncomingMidiMessage (nullptr, message);
    return true;
}

void VirtualMidiPorts::waitAsACardThatHasSentEverything (bool asACard)
{
    const std::lock_guard<std::mutex> sl (lock);
    waitsAsACard = asACard;
}

void VirtualMidiPorts::onSenderStep (std::function<void (SenderStep, std::size_t)> hook)
{
    const std::lock_guard<std::mutex> sl (lock);
    senderStepHook = std::move (hook);
}

// Runs a copy of the hook without the lock, so a hook may block the sender or use the ports while
// other threads carry on. A sender that has already copied a hook still runs it after it is
// replaced.
void VirtualMidiPorts::senderStep (SenderStep step, std::size_t messageSize)
{
    std::function<void (SenderStep, std::size_t)> hook;

    {
        const std::lock_guard<std::mutex> sl (lock);
        hook = senderStepHook;
    }

    if (hook != nullptr)
        hook (step, messageSize);
}

// The step after the hand-over is reported for refused and lost messages too, not just for
// recorded ones.
bool VirtualMidiPorts::record (Output& output, const void* data, std::size_t numBytes)
{
    senderStep (SenderStep::beforeHandOver, numBytes);
    const auto handedOver = recordHandOver (output, data, numBytes);
    senderStep (SenderStep::afterHandOver, numBytes);
    return handedOver;
}

bool VirtualMidiPorts::recordHandOver (Output& output, const void* data, std::size_t numBytes)
{
    // Taken before any hold, so a message kept back by holdSends bears the time it reached this
    // point, not the time of its release.
    const auto now = juce::Time::getMillisecondCounterHiRes();
    auto* bytes = static_cast<const std::uint8_t*> (data);

    {
        std::unique_lock<std::mutex> sl (lock);

        if (sendsHeld)
        {
            ++waitingSends;
            // Waiting releases the lock, so a test can change other settings meanwhile. Refusal
            // and connection are looked at only afterwards: a message held while its device
            // vanishes is counted as dropped, unless sends are refused.
            sendsReleased.wait (sl, [this] { return ! sendsHeld; });
            --waitingSends;
        }

        if (sendsRefused)
        {
            ++refusedSends;
            return false;
        }

        // Handed over, and lost on the way, as a system's MIDI service does.
        if (! output.present || ! output.connection)
        {
            ++dropped;
            return true;
        }

        sentMessages.push_back ({ std::vector<std::uint8_t> (bytes, bytes + numBytes), now, output.index, output.device.name });
    }

    sentChanged.notify_all();
    return true;
}

std::vector<VirtualMidiPorts::SentMessage> VirtualMidiPorts::sent() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return sentMessages;
}

// Counts what is in the record now, not everything ever sent: after takeSent, a count of 1 waits
// for the next message. Returns at once if enough are there, and false if the time runs out.
bool VirtualMidiPorts::waitForSent (std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> sl (lock);
    return sentChanged.wait_for (sl, std::chrono::milliseconds (timeoutMs),
                                 [&] { return sentMessages.size() >= count; });
}

std::vector<VirtualMidiPorts::SentMessage> VirtualMidiPorts::takeSent()
{
    const std::lock_guard<std::mutex> sl (lock);
    return std::exchange (sentMessages, {});
}

void VirtualMidiPorts::clearSent()
{
    const std::lock_guard<std::mutex> sl (lock);
    sentMessages.clear();
}

void VirtualMidiPorts::holdSends (bool hold)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        sendsHeld = hold;
    }

    sendsReleased.notify_all();
}

void VirtualMidiPorts::holdSystem (bool hold, bool closesOnly)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        systemHeld = hold;
        onlyClosesHeld = closesOnly;
    }

    systemReleased.notify_all();
}

int VirtualMidiPorts::heldSystemCalls() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return waitingSystemCalls;
}

// Called with the lock held and returns with it held, but lets it go while waiting, so callers
// read the lists only afterwards. When nothing is held, the count goes up and down under the lock
// and no reader sees it.
void VirtualMidiPorts::waitWhileSystemHeld (std::unique_lock<std::mutex>& held, bool isClose)
{
    if (onlyClosesHeld && ! isClose)
        return;

    ++waitingSystemCalls;
    // Looks only at systemHeld: a listing or opening already waiting here stays until the hold
    // ends, even if the hold is narrowed to closes meanwhile.
    systemReleased.wait (held, [this] { return ! systemHeld; });
    --waitingSystemCalls;
}

int VirtualMidiPorts::heldSends() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return waitingSends;
}

int VirtualMidiPorts::droppedCount() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return dropped;
}

juce::StringArray VirtualMidiPorts::events() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return eventLog;
}

int VirtualMidiPorts::openOutputCount() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) openOutputs.size();
}

int VirtualMidiPorts::openInputCount() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) openInputs.size();
}

//==============================================================================
void VirtualMidiPorts::closed (Output& output)
{
    std::unique_lock<std::mutex> sl (lock);
    waitWhileSystemHeld (sl, true);
    // Compares addresses, as one device may be open through several ports. The closing port's own
    // pointer keeps the state alive past the erase, so its index can still be logged.
    openOutputs.erase (std::remove_if (openOutputs.begin(), openOutputs.end(),
                                       [&] (auto& o) { return o.get() == &output; }),
                       openOutputs.end());
    eventLog.add ("close output " + juce::String (output.index));
}

void VirtualMidiPorts::closed (Input& input)
{
    std::unique_lock<std::mutex> sl (lock);
    waitWhileSystemHeld (sl, true);
    openInputs.erase (std::remove_if (openInputs.begin(), openInputs.end(),
                                      [&] (auto& i) { return i.get() == &input; }),
                      openInputs.end());
    eventLog.add ("close input " + juce::String (input.index));
}

// For callers that do not hold the ports' lock; code that already holds it adds to the log
// directly, since locking twice would hang.
void VirtualMidiPorts::logEvent (const juce::String& text)
{
    const std::lock_guard<std::mutex> sl (lock);
    eventLog.add (text);
}
