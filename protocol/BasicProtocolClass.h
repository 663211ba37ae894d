#pragma once

#include "ProtocolBaseClass.h"

// Not used by either program: both send with BasicSysexProtocolClass.
/**
    Sends an image as a plain byte stream in blocks of 64 bytes, 16 ms apart, ignoring any
    message framing. The worker stays alive after a pass and starts another one whenever Upload
    resets a finished pass. It sets no text and leaves the interface panel's state alone.

    Between passes (and for an empty image) the worker sleeps on an event that Upload and a stop
    request signal, instead of testing in a loop.
*/
class BasicProtocolClass final : public ProtocolBaseClass
                               , private juce::Thread::Listener
{
public:
    BasicProtocolClass (InterfaceBaseClass* interface, FirmwareBaseClass* firmware);
    ~BasicProtocolClass() override;

    void run() override;
    void Upload() override;

    static constexpr juce::uint32 blockLength = 64;
    static constexpr int pauseAfterBlockMs = 16;

private:
    void sendPass (juce::uint32 size);
    void exitSignalSent() override;

    // Bytes handed to Tx / size in this pass, exactly 1.0 when complete. Written by the worker
    // during a pass, reset by Upload only while it is 1.0 (the worker then merely reads it).
    std::atomic<double> progressValue { 0.0 };
    const juce::uint8* readPointer = nullptr;  // worker only
    juce::WaitableEvent wakeUp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicProtocolClass)
};
