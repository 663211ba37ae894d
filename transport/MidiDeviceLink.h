#pragma once

#include "transport/InterfaceBaseClass.h"
#include "transport/MidiPorts.h"
#include "transport/PresenceWatch.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

/**
    The device work of the MIDI transport, with no window: opens the devices it is given, hands
    the bytes of Tx to the output, tells whether the open output is still connected, keeps what
    the input receives in a ring of rxRingSize bytes for Rx, and, when asked, watches the open
    devices on a thread of its own. The interface panel puts its selectors in front of one; the
    command-line program opens its device through one directly.

    A device is opened by the entry it was listed under (identifier and name) and only while the
    system still lists it. The watch asks every few hundred ms whether the open output is still
    connected (the input is looked for in the system's list) and calls back only once it is
    not; an output whose system announces its end (Linux) makes the watch look at once.

    Threads: opening and closing on one thread (the panel's device thread, which keeps the
    system's waits off the message thread; the command-line program's main thread, which hands
    the port it detaches to a thread of its own to let go of); Tx and isOutputPresent on the
    sender (the output is handed over under a lock that is never held across a send, so a send
    in progress does not hold up a close on the lock; the system itself may still hold the
    close, as Linux does while a pulled card's buffer drains); Rx on a worker (lock-free);
    handleIncomingMidiMessage on the device's thread (the ring's only writer); the watch reads
    what is open under the locks.
*/
class MidiDeviceLink final : public juce::MidiInputCallback
{
public:
    /** The ports must outlive the link. */
    explicit MidiDeviceLink (MidiPorts& portsToUse);
    ~MidiDeviceLink() override;

    MidiPorts& getPorts() const noexcept { return ports; }

    /** The size of the ring that keeps received bytes for Rx. It holds up to one byte fewer
        than this unread; the receiving side does not wait, so more than that overwrite the
        oldest, and Rx must be called before so many gather. */
    static constexpr std::uint32_t rxRingSize = 256;

    /** Closes the output, then opens this device; false when it is not listed or cannot be
        opened (the output is then closed, and whyOutputNotOpened may say why).
    */
    bool openOutput (const juce::MidiDeviceInfo& device);
    void closeOutput();

    /** Closes the output as closeOutput does, but hands its port over rather than letting go
        of it: letting go may wait on the system, and the caller does it where that suits.
        Null when none was open.
    */
    std::shared_ptr<MidiOutputPort> detachOutput();

    /** Why the last openOutput failed, where the system said so in words a person can act on
        (another program holds the device); empty otherwise, and once an output is open.
    */
    juce::String whyOutputNotOpened() const;

    /** The other programs the system lists as sending to the open output's device (see
        MidiOutputPort::otherSenders); empty with no output open.
    */
    juce::StringArray otherSenders();

    /** The system has announced that the open output's device has gone or our connection to it
        has ended. Any thread; reads a flag. The watch, when running, looks at once.
    */
    bool outputEndAnnounced() const;

    /** The open output's system announces its end (outputEndAnnounced can become true). */
    bool outputAnnouncesEnd() const;

    /** Closes the input, then opens and starts this device; false as for openOutput. */
    bool openInput (const juce::MidiDeviceInfo& device);
    void closeInput();

    /** As detachOutput, for the input; the port is stopped. */
    std::unique_ptr<MidiInputPort> detachInput();

    bool isOutputOpen() const;
    bool isInputOpen() const noexcept { return inputOpen.load(); }

    /** The device the output or input was opened on; empty while closed. */
    juce::MidiDeviceInfo deviceOfOpenOutput() const;
    juce::MidiDeviceInfo deviceOfOpenInput() const;

    /** As the transport's Tx: 0 once handed over, InterfaceBaseClass::txNotHandedOver when no
        output is open or the system did not take the bytes.
    */
    int Tx (const void* data, unsigned long length);

    /** As the transport's Rx: up to length received bytes, oldest first; 0 with no input open. */
    unsigned long Rx (void* buffer, unsigned long length);

    /** An output is open and its device is still there to take what is sent (still connected,
        unlike isOutputOpen). Any thread.
    */
    bool isOutputPresent();

    /** The open output's delivery count (see MidiOutputPort), on the sender, which it binds to
        that output: from here until the next start, Tx, isOutputPresent, outputEndAnnounced and
        waitUntilDelivered speak of that port alone, and answer as for a device gone once the
        link no longer has it open (let go on the device thread, or replaced by another open).
        So a pass never sends on, asks or waits on a port other than the one its count began
        on, and a port let go is never read as a device still there or bytes delivered.
        Waiting ends with deviceGone when no output was open at the start or it is closed
        meanwhile.
    */
    void startDeliveryCount();
    DeliveryOutcome waitUntilDelivered (const std::function<bool()>& shouldStop);

    /** An output or input is open whose device has gone. Any thread. */
    bool outputHasGone();
    bool inputHasGone();

    /** Starts watching the open devices every intervalMs; somethingGone is called on the watch's
        thread when outputHasGone or inputHasGone. While paused the watch sleeps; resuming looks
        at once. Stopping waits for a look in progress.
    */
    void startWatch (int intervalMs, std::function<void()> somethingGone);
    void setWatchPaused (bool paused);
    void stopWatch();

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

private:
    std::shared_ptr<MidiOutputPort> replaceOutput (std::unique_ptr<MidiOutputPort> newOutput, const juce::MidiDeviceInfo& device);
    std::shared_ptr<MidiOutputPort> currentOutput() const;

    /** The port the sender may use: the open output, or within a counted pass the port the
        count began on while it is still the open output; null otherwise.
    */
    std::shared_ptr<MidiOutputPort> sendersOutput() const;

    MidiPorts& ports;

    mutable juce::CriticalSection outputLock;  // guards midiOutput, outputDevice and the pass's port; never held across a send

    // Who owns the open output until when: the link, from its open until closeOutput or
    // detachOutput (on the device thread) takes it away. The sender borrows a reference only
    // for the length of one call (Tx, waitUntilDelivered), so a port let go meanwhile closes
    // when that call returns, and the sender's next call finds it gone.
    std::shared_ptr<MidiOutputPort> midiOutput;
    std::weak_ptr<MidiOutputPort> passOutput;  // the port the current pass's count began on
    bool passCounted = false;                  // a pass has started counting (passOutput may be empty)
    juce::MidiDeviceInfo outputDevice;
    juce::String outputFailure;  // guarded by outputLock

    std::unique_ptr<MidiInputPort> midiInput;
    mutable juce::CriticalSection inputInfoLock;  // guards inputDevice for the watch
    juce::MidiDeviceInfo inputDevice;
    std::atomic<bool> inputOpen { false };  // what Rx sees of midiInput

    // One writer (the input device's thread) and one reader (Rx); each position is published
    // with release after the bytes it covers and read with acquire by the other side. The
    // writer never looks at the read position: unread bytes are overwritten when more than
    // rxRingSize - 1 arrive. The bytes are atomic too, so a reader racing an overwrite reads a
    // stale byte rather than undefined behaviour.
    std::array<std::atomic<std::uint8_t>, rxRingSize> rxBuffer {};
    std::atomic<std::uint32_t> rxWritePos { 0 };
    std::atomic<std::uint32_t> rxReadPos { 0 };

    // Last, so it is gone before anything it reads; the destructor also stops it first. The
    // lock keeps an announcement (on the system's thread) from waking a watch that is going.
    std::mutex watchLock;
    std::unique_ptr<PresenceWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceLink)
};
