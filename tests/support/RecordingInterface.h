#pragma once

#include "transport/InterfaceBaseClass.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

/**
    A transport that sends nothing and records what a protocol does to it: every Tx (a copy of
    the bytes, the pointer, the time of the call and whether the panel was enabled then) and
    every change of its enabled state. Safe to read from the test thread while a worker sends.
*/
class RecordingInterface final : public InterfaceBaseClass
{
public:
    struct Sent
    {
        std::vector<juce::uint8> bytes;
        const void* data;
        double timeMs;  // juce::Time::getMillisecondCounterHiRes at the call
        bool enabled;
    };

    struct EnabledChange
    {
        bool enabled;
        double timeMs;
    };

    RecordingInterface() = default;

    int Tx (void* data, unsigned long length) override
    {
        if (beforeTx)
            beforeTx (getTxCount());

        const auto now = juce::Time::getMillisecondCounterHiRes();
        const auto* bytes = static_cast<const juce::uint8*> (data);
        std::size_t index;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            index = sent.size();
            sent.push_back ({ std::vector<juce::uint8> (bytes, bytes + length), data, now, enabled.load() });
        }

        if (afterTx)
            afterTx (index);

        return (int) index == refuseTx.load() ? txNotHandedOver : 0;
    }

    unsigned long Rx (void*, unsigned long) override { return 0; }
    bool IsConnected() override { return true; }

    bool IsDevicePresent() override
    {
        ++presenceChecks;
        return present.load();
    }
    bool EndAnnounced() override
    {
        ++endQuestions;
        return endAnnounced.load();
    }

    bool CanAnnounceEnd() override { return canAnnounce.load(); }

    void StartDeliveryCount() override
    {
        deliveryCountStartedAtTx = (int) getTxCount();
    }

    DeliveryOutcome WaitUntilDelivered (const std::function<bool()>& shouldStop) override
    {
        deliveryWaitStartMs = juce::Time::getMillisecondCounterHiRes();
        deliveryWaitAtTx = (int) getTxCount();

        // Held like a device behind a slow link, until released or told to stop.
        while (holdDelivery.load() && ! shouldStop())
            juce::Thread::sleep (1);

        return shouldStop() ? DeliveryOutcome::stopped : delivery.load();
    }

    int getHeight() override { return 50; }
    void setOutputDevice (int) override {}
    void setInputDevice (int) override {}
    void resized() override {}

    std::vector<Sent> getSent() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return sent;
    }

    std::size_t getTxCount() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return sent.size();
    }

    std::vector<EnabledChange> getEnabledChanges() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return enabledChanges;
    }

    /** The enabled state as last set, readable from any thread. */
    bool isEnabledNow() const noexcept { return enabled.load(); }

    /** Called on the sending thread at the start of each Tx, before it is recorded, with its
        index from 0: holding the sender here is a slow hand-over, the device taking the bytes
        only at its end. Set it before an upload starts.
    */
    std::function<void (std::size_t)> beforeTx;

    /** Called on the sending thread after each Tx has been recorded, with its index from 0.
        Set it before an upload starts; it may hold the sender.
    */
    std::function<void (std::size_t)> afterTx;

    /** The index of the Tx that answers txNotHandedOver (recorded all the same); -1 for none. */
    std::atomic<int> refuseTx { -1 };

    /** What IsDevicePresent answers (any thread may change it), and how often it was asked. */
    std::atomic<bool> present { true };
    std::atomic<int> presenceChecks { 0 };

    /** What EndAnnounced answers: the system has said the device's end (any thread); what
        CanAnnounceEnd answers; and how often EndAnnounced was asked.
    */
    std::atomic<bool> endAnnounced { false };
    std::atomic<bool> canAnnounce { true };
    std::atomic<int> endQuestions { 0 };

    /** What WaitUntilDelivered answers, and whether it holds the sender until this turns false.
        The Tx count when StartDeliveryCount and WaitUntilDelivered were last called (-1: never),
        and when the wait began.
    */
    std::atomic<DeliveryOutcome> delivery { DeliveryOutcome::delivered };
    std::atomic<bool> holdDelivery { false };
    std::atomic<int> deliveryCountStartedAtTx { -1 };
    std::atomic<int> deliveryWaitAtTx { -1 };
    std::atomic<double> deliveryWaitStartMs { 0.0 };

private:
    void enabledStateChanged() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        const auto state = ! isDisabledNow();
        const std::lock_guard<std::mutex> lock (mutex);
        enabled = state;
        enabledChanges.push_back ({ state, now });
    }

    mutable std::mutex mutex;
    std::vector<Sent> sent;
    std::vector<EnabledChange> enabledChanges;
    std::atomic<bool> enabled { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingInterface)
};
