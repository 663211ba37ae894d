#pragma once

#include "transport/DeliveryOutcome.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

/**
    The transport the upload protocols send through. It is also a visible panel (its device
    selectors) and announces each device choice it acts on as a change message whose source is
    the transport itself.

    Threads: everything runs on the message thread except Tx, Rx, IsDevicePresent,
    CanAnnounceEnd and the delivery count, which the protocol's worker thread calls without
    holding any lock of its own; EndAnnounced, which any thread may ask; and setEnabled, which
    the worker calls holding the message-manager lock.
*/
class InterfaceBaseClass : public juce::Component
                         , public juce::ChangeBroadcaster
{
public:
    InterfaceBaseClass() = default;
    ~InterfaceBaseClass() override = default;

    void resized() override = 0;

    /** Copies up to length received bytes, oldest first; never waits. Returns the number copied. */
    virtual unsigned long Rx (void* buffer, unsigned long length) = 0;

    /** Hands length bytes to the device as one message and returns at once: 0 once they were
        handed over, txNotHandedOver when no output is open or the system did not take them.
        Handed over is not delivered: IsDevicePresent tells whether the device is still there.
    */
    virtual int Tx (void* data, unsigned long length) = 0;

    static constexpr int txNotHandedOver = -1;

    /** True when the devices are open and an upload can go ahead. */
    virtual bool IsConnected() = 0;

    /** True while the open output device is still there and connected. The system does not say
        when a device goes away or loses our connection (what it is sent then goes nowhere,
        without an error), so a sender asks
        before each message and once more right after the last, and stops when it is false.
        Called on the sending thread; never waits on the device. A transport that cannot tell
        answers as IsConnected does.
    */
    virtual bool IsDevicePresent() { return IsConnected(); }

    /** Called on the sending thread before the first message of a pass: what Tx hands over from
        here on is what WaitUntilDelivered waits for, and the pass keeps to the output open now
        (one let go or replaced meanwhile answers as a device gone).
    */
    virtual void StartDeliveryCount() {}

    /** Called on the sending thread after the last message of a pass and its pause. Waits until
        what Tx has handed over since StartDeliveryCount has left the computer for a device that
        is still there, where the system can tell (behind a slow link the bytes may still be
        queued in it), and says how the wait ended (stopped once shouldStop answers true). A
        transport that cannot tell answers delivered: the pedal may restart as soon as it has
        the last message, so IsDevicePresent right after it is all there is to know.
    */
    virtual DeliveryOutcome WaitUntilDelivered (const std::function<bool()>& shouldStop)
    {
        juce::ignoreUnused (shouldStop);
        return DeliveryOutcome::delivered;
    }

    /** True once the system has announced that the open output's device has gone or our
        connection to it has ended; a sender may end its pause at once then. Any thread; never
        waits. A transport whose system announces nothing answers false.
    */
    virtual bool EndAnnounced() { return false; }

    /** Whether EndAnnounced can become true for the open output; a sender that finds it false
        need not ask during its pauses. Asked on the sending thread before a pass.
    */
    virtual bool CanAnnounceEnd() { return false; }

    /** The other programs that send to the open output's device, by name; their messages would
        go out between an image's. Asked before a pass, not during one. Empty where the system
        cannot tell.
    */
    virtual juce::StringArray OtherSenders() { return {}; }

    /** Why the chosen output could not be opened, where the system said so (another program
        holds it); empty otherwise.
    */
    virtual juce::String WhyNotConnected() { return {}; }

    /** False for a transport that is never on a screen: a sender then leaves its enabled state
        alone and never needs the message thread for it.
    */
    virtual bool hasPanel() const { return true; }

    /** The height the panel wants (not its current height). */
    virtual int getHeight() = 0;

    virtual void setOutputDevice (int id) = 0;
    virtual void setInputDevice (int id) = 0;

    /** Whether the panel is disabled (itself or through a parent), as it stood after the last
        change; any thread. A sender that finds it still disabled need not take the message-
        manager lock to disable it again.
    */
    bool isDisabledNow() const noexcept { return disabledNow.load(); }

protected:
    /** Called on the thread that enabled or disabled the panel or a parent (the message thread,
        or one holding the message-manager lock), once isDisabledNow has the new state.
    */
    virtual void enabledStateChanged() {}

private:
    void enablementChanged() final;
    void parentHierarchyChanged() final;

    std::atomic<bool> disabledNow { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterfaceBaseClass)
};
