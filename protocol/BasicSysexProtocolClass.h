#pragma once

#include "NVTime.h"
#include "PacingWait.h"
#include "ProtocolBaseClass.h"
#include "WorkerMessageLock.h"

/**
    Sends a firmware image in the SysEx stream format, one whole message per Tx, each followed
    by a pause of at least length / 3 + 10 ms (close to the MIDI wire rate), and disables the
    interface panel while it sends so that the device cannot be changed under it.

    Before each message, and once more right after the last one, it asks the transport whether
    the device is still there; once it is not, or a message was not handed over (Tx not 0),
    nothing more is sent and the pass ends with PassResult::deviceLost and deviceLostText, its
    value short of Done. After the last message's pause it waits for the transport to say the
    bytes reached the device; each way that wait fails ends the pass with its own result and
    words (bytes dropped, stalled, too long), and one that could only wait for the bytes' time
    completes the pass saying so (unconfirmedText).

    From before the first message until the pass has ended it keeps the computer awake
    (KeepAwake, as the program's executable is named); when it cannot, getKeepAwakeProblem
    says why and the pass goes on.

    Locks: the protocol lock guards the stored progress. The worker never holds it while it
    takes the message-manager lock or calls the reporter, so the order is always
    message-manager lock, then protocol lock.
*/
class BasicSysexProtocolClass final : public ProtocolBaseClass
                                    , public NVTime
{
public:
    BasicSysexProtocolClass (InterfaceBaseClass* interface, FirmwareBaseClass* firmware);
    ~BasicSysexProtocolClass() override;

    void run() override;
    void Upload() override;

    /** Whole messages and bytes handed to the transport by the current or latest pass; the
        last message counts only once the check after it has found the device still there.
    */
    juce::uint32 getMessagesSent() const noexcept { return messagesSent.load(); }
    juce::uint32 getBytesSent() const noexcept { return bytesSent.load(); }

    static const char* const uploadingText;
    static const char* const completedText;
    static const char* const damagedImageText;
    static const char* const deviceLostText;
    static const char* const bytesDroppedText;
    static const char* const stalledText;
    static const char* const tookTooLongText;
    static const char* const unconfirmedText;
    static const char* const notStartedText;

private:
    /** The message loop: how the pass ended, or stopped for an image that ends short. */
    PassResult sendImage();
    static juce::String programName();

    bool imageIsWellFormed() const;
    void refuseDamagedImage();
    void reportFailure (PassResult result);
    void enableInterface();
    bool disableInterface();

    double storedProgress = 0.0;            // bytes sent / size, unrounded; under protocolLock
    const juce::uint8* readPointer = nullptr;  // worker only
    PacingWait::TimePoint sendTime;         // just after the current Tx returned; worker only
    juce::CriticalSection protocolLock;
    WorkerMessageLock interfaceLock;  // the worker's, to disable and enable the panel
    std::atomic<juce::uint32> messagesSent { 0 }, bytesSent { 0 };  // written by the worker only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicSysexProtocolClass)
};
