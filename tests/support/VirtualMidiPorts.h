#pragma once

#include "transport/MidiPorts.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <cstdint>
#include <mutex>
#include <vector>

/**
    MIDI devices that exist only in memory, for tests and tools. Every message handed to an open
    output is recorded with the time of the hand-over; received messages are injected from any
    thread. Devices can refuse to open; named devices can be plugged in and unplugged at any
    moment, from any thread, or all vanish at once. An open port whose device has left the list
    stays dead (it drops what it is given), even if a device of that identifier comes back.

    Each open output has its own connection, which can go while the device stays listed, and
    sends can be refused, as the system's MIDI service may.

    Thread-safe throughout. Opening and closing are logged (see events()) so a test can check
    what was closed before what was opened.
*/
class VirtualMidiPorts final : public MidiPorts
{
public:
    struct SentMessage
    {
        std::vector<std::uint8_t> bytes;
        double timeMs = 0.0;  // juce::Time::getMillisecondCounterHiRes() when send was called
        int portIndex = -1;   // the output's index in the list when it was opened
        juce::String deviceName;  // the name of the device the output was opened on
    };

    VirtualMidiPorts (juce::StringArray outputNames = {}, juce::StringArray inputNames = {});
    ~VirtualMidiPorts() override;

    //==============================================================================
    juce::Array<juce::MidiDeviceInfo> outputDevices() override;
    juce::Array<juce::MidiDeviceInfo> inputDevices() override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::MidiDeviceInfo& device) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback) override;

    using MidiPorts::openOutput;
    using MidiPorts::openInput;

    //==============================================================================
    /** Replaces the device lists. A name already listed keeps its device (and identifier); a
        new name is a new device; a device whose name is left out is unplugged.
    */
    void setOutputNames (juce::StringArray names);
    void setInputNames (juce::StringArray names);

    /** Plugs in a device at the end of the list. Without an identifier it gets a new one; with
        one, it may reuse the identifier of a device that has gone (as ALSA reuses numbers).
    */
    juce::MidiDeviceInfo addOutput (const juce::String& name, const juce::String& identifier = {});
    juce::MidiDeviceInfo addInput (const juce::String& name, const juce::String& identifier = {});

    /** Unplugs every device of this name; false when none was listed. */
    bool removeOutput (const juce::String& name);
    bool removeInput (const juce::String& name);

    /** While held, a send to an open output stays inside the device until released, as with a
        device that stopped taking data.
    */
    void holdSends (bool hold);

    /** Sends waiting inside a held device now. */
    int heldSends() const;

    /** While held, every list reading, open, close and connection question waits until
        released, as the system's MIDI service keeps its callers while it removes a USB device
        whose buffer still drains; with closesOnly, only closes wait (the one call that waits
        for the buffer itself).
    */
    void holdSystem (bool hold, bool closesOnly = false);

    /** Calls waiting in a held system now. */
    int heldSystemCalls() const;

    /** How often an open output has been asked whether it is connected. */
    int presenceChecks() const;

    /** The connection to every open output of this name goes, while the device stays listed
        under the same identifier and name (a USB device that reset): those ports drop what they
        are given and say they are not connected; opening the device again connects afresh.
        False when no such output is open.
    */
    bool dropConnection (const juce::String& name);

    /** The connection to every open output of this name goes, as with dropConnection, and the
        system announces it: each such port's end callback runs on the calling thread. False when
        no such output is open.
    */
    bool announceEnd (const juce::String& name);

    /** What an open output of this name answers for otherSenders (other programs sending to it). */
    void setOtherSenders (const juce::String& name, juce::StringArray senders);

    /** Opening the device at this index fails as when another program holds it, saying so. */
    void setOutputHeld (int index, bool held);

    std::unique_ptr<MidiOutputPort> openOutputSaying (const juce::MidiDeviceInfo& device, juce::String& whyNot) override;

    /** While set, the system refuses every send to an open output (an error, a full pool): the
        bytes go nowhere and send says so.
    */
    void refuseSends (bool refuse);

    /** Sends refused so far. */
    int refusedSendCount() const;

    /** What an open output's wait for delivery answers (delivered unless set), as a system
        whose outputs can tell would.
    */
    void setDeliveryOutcome (DeliveryOutcome outcome);

    /** While set, an open output's wait for delivery is a sound card's (DeliveryWait's rules,
        with their own limits and the real clock) whose counters say at the first reading that
        every byte has left: what decides the outcome is then whether the connection stands.
    */
    void waitAsACardThatHasSentEverything (bool asACard);

    /** The steps of a sender's pass at which a test can act, as the system would between them. */
    enum class SenderStep
    {
        beforeHandOver,  // a message is about to be handed over (its size given)
        afterHandOver,   // it has been handed over
        waitBegins,      // the wait for delivery is about to read the device
        waitHasRead,     // the card-like wait has read the device once more
        waitEnded        // the wait has decided
    };

    /** Called on the sender's thread at each step, with the size of the message for the first
        two; the sender waits until it returns. Null to stop.
    */
    void onSenderStep (std::function<void (SenderStep, std::size_t messageSize)> hook);

    /** What unreachableReason answers: a system whose MIDI service cannot be opened. */
    void setUnreachable (const juce::String& reason);
    juce::String unreachableReason() override;

    /** Makes opening the device at this index fail (or work again). */
    void setOutputRefused (int index, bool refused);
    void setInputRefused (int index, bool refused);

    /** Every device goes away: the lists become empty, open outputs drop what they are given
        and open inputs receive nothing. Their port objects stay valid.
    */
    void vanish();

    //==============================================================================
    /** Delivers a message to the open, started input at this index, on the calling thread, as
        the system's MIDI thread would. False when no such input is there to receive it.
    */
    bool inject (int inputIndex, const juce::MidiMessage& message);

    /** A copy of every message handed to an open output so far, in order. */
    std::vector<SentMessage> sent() const;

    /** Waits until at least count messages have been sent; false on timeout. */
    bool waitForSent (std::size_t count, int timeoutMs) const;

    /** Like sent(), and forgets them in the same step. */
    std::vector<SentMessage> takeSent();

    void clearSent();

    /** Messages handed to an output after its device vanished or its connection went. */
    int droppedCount() const;

    /** "open output 1", "close output 1", "open input 0", "start input 0", "stop input 0",
        "close input 0", and "refuse output 2" for an open that failed, in order.
    */
    juce::StringArray events() const;

    int openOutputCount() const;
    int openInputCount() const;

private:
    struct Output;
    struct Input;
    class OutputPort;
    class InputPort;

    bool record (Output& output, const void* data, std::size_t numBytes);
    bool recordHandOver (Output& output, const void* data, std::size_t numBytes);
    bool connected (const Output& output);
    juce::StringArray otherSendersTo (const Output& output);
    void closed (Output& output);
    void closed (Input& input);
    void logEvent (const juce::String& text);
    juce::MidiDeviceInfo makeDevice (const juce::String& name, const juce::String& identifier);
    void replaceOutputs (juce::Array<juce::MidiDeviceInfo> devices);
    void replaceInputs (juce::Array<juce::MidiDeviceInfo> devices);
    juce::Array<juce::MidiDeviceInfo> keepingDevices (const juce::Array<juce::MidiDeviceInfo>& current,
                                                     const juce::StringArray& names);

    mutable std::mutex lock;
    mutable std::condition_variable sentChanged;
    std::condition_variable sendsReleased;
    bool sendsHeld = false;
    int waitingSends = 0;
    std::condition_variable systemReleased;
    bool systemHeld = false, onlyClosesHeld = false;
    int waitingSystemCalls = 0;
    void waitWhileSystemHeld (std::unique_lock<std::mutex>& held, bool isClose = false);
    juce::Array<juce::MidiDeviceInfo> outputs, inputs;
    int nextIdentifier = 1;
    int presenceCheckCount = 0;
    std::vector<int> refusedOutputs, refusedInputs, heldOutputs;
    std::map<juce::String, juce::StringArray> otherSendersByName;
    std::vector<std::shared_ptr<Output>> openOutputs;
    std::vector<std::shared_ptr<Input>> openInputs;
    std::vector<SentMessage> sentMessages;
    juce::StringArray eventLog;
    int dropped = 0;
    bool sendsRefused = false;
    DeliveryOutcome deliveryOutcome = DeliveryOutcome::delivered;
    bool waitsAsACard = false;
    std::function<void (SenderStep, std::size_t)> senderStepHook;  // guarded by lock; run outside it
    void senderStep (SenderStep step, std::size_t messageSize = 0);
    juce::String unreachable;
    int refusedSends = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualMidiPorts)
};
