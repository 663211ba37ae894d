#pragma once

#include "transport/InterfaceBaseClass.h"
#include "transport/MidiDeviceLink.h"

/**
    The transport without a panel, for a program with no window: the protocols send through a
    MidiDeviceLink that the owner has opened directly, with no selector and no change message.
    It stays disabled, as a panel is during an upload, and says it has no panel, so a sender
    never needs the message thread for it: the program that owns it may have no message loop.
*/
class HeadlessTransport final : public InterfaceBaseClass
{
public:
    /** The link must outlive the transport. */
    explicit HeadlessTransport (MidiDeviceLink& linkToUse);

    void resized() override {}
    unsigned long Rx (void* buffer, unsigned long length) override { return link.Rx (buffer, length); }
    int Tx (void* data, unsigned long length) override { return link.Tx (data, length); }
    bool IsConnected() override { return link.isOutputOpen(); }
    bool IsDevicePresent() override { return link.isOutputPresent(); }
    void StartDeliveryCount() override { link.startDeliveryCount(); }
    DeliveryOutcome WaitUntilDelivered (const std::function<bool()>& shouldStop) override { return link.waitUntilDelivered (shouldStop); }
    bool EndAnnounced() override { return link.outputEndAnnounced(); }
    bool CanAnnounceEnd() override { return link.outputAnnouncesEnd(); }
    juce::StringArray OtherSenders() override { return link.otherSenders(); }
    juce::String WhyNotConnected() override { return link.whyOutputNotOpened(); }
    int getHeight() override { return 0; }
    bool hasPanel() const override { return false; }

    /** Open the device at index id - 1 of the system's list as it stands now (no selector). */
    void setOutputDevice (int id) override;
    void setInputDevice (int id) override;

private:
    MidiDeviceLink& link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeadlessTransport)
};
