#include "BasicProtocolClass.h"

BasicProtocolClass::BasicProtocolClass (InterfaceBaseClass* interfaceToUse, FirmwareBaseClass* firmwareToSend)
    : ProtocolBaseClass (interfaceToUse, firmwareToSend)
{
    // Hears signalThreadShouldExit too, which on its own would not wake a sleeping worker.
    addListener (this);
}

BasicProtocolClass::~BasicProtocolClass()
{
    stopThread (2000);
    removeListener (this);
}

void BasicProtocolClass::Upload()
{
    // The message's changed object is the progress value, not the protocol: listeners that
    // recognise protocols by their pointer do not take it for this protocol's.
    if (! isThreadRunning())
    {
        progressValue = 0.0;
        sendChangeMessageFor (&progressValue);
        markPassStarted();
        startWorker (juce::Thread::Priority::low);
    }
    else if (progressValue.load() == 1.0)
    {
        progressValue = 0.0;
        sendChangeMessageFor (&progressValue);
        markPassStarted();
        wakeUp.signal();
    }
}

void BasicProtocolClass::run()
{
    readPointer = firmware->getCodePtr();

    while (! threadShouldExit())
    {
        const auto size = (juce::uint32) firmware->getSize();

        if (progressValue.load() == 1.0 || size == 0)
        {
            // Nothing to send (an empty image never completes a pass): sleep until Upload asks
            // for another pass or the thread is asked to exit.
            markPassEnded();
            wakeUp.wait (-1);
            continue;
        }

        markPassStarted();  // again here: Upload may have reset a pass that was just ending
        sendPass (size);
        readPointer = firmware->getCodePtr();
        setPassResult (threadShouldExit() ? PassResult::stopped : PassResult::completed);
        markPassEnded();
    }
}

void BasicProtocolClass::sendPass (juce::uint32 size)
{
    juce::uint32 sent = 0;

    // The pass keeps to the output open now: a device opened in its place gets none of it.
    interface->StartDeliveryCount();

    while (sent < size && ! threadShouldExit())
    {
        const auto length = juce::jmin (blockLength, size - sent);

        interface->Tx (const_cast<juce::uint8*> (readPointer), length);
        readPointer += length;
        sent += length;

        wait (pauseAfterBlockMs);

        const auto value = (double) sent / (double) size;
        progressValue = value;
        setProgress (value);
    }
}

void BasicProtocolClass::exitSignalSent()
{
    wakeUp.signal();
    notify();
}
