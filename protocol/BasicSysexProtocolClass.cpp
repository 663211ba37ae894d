#include "BasicSysexProtocolClass.h"

#include "firmware/ImageFraming.h"
#include "protocol/KeepAwake.h"

#include <limits>

const char* const BasicSysexProtocolClass::uploadingText = "Uploading firmware";
const char* const BasicSysexProtocolClass::completedText = "Update completed";
const char* const BasicSysexProtocolClass::damagedImageText = "Firmware image is damaged: nothing was sent";
const char* const BasicSysexProtocolClass::deviceLostText = "Update failed: the device was disconnected";
const char* const BasicSysexProtocolClass::bytesDroppedText = "Update failed: some bytes never left the computer for the device";
const char* const BasicSysexProtocolClass::stalledText = "Update failed: the device stopped taking data";
const char* const BasicSysexProtocolClass::tookTooLongText = "Update failed: the device took too long to take the data";
const char* const BasicSysexProtocolClass::unconfirmedText = "Update completed, but its delivery to the device was not confirmed";
const char* const BasicSysexProtocolClass::notStartedText = "Update failed: it could not be started; nothing was sent";

namespace
{
    constexpr juce::uint8 sysexStart = 0xf0;
    constexpr juce::uint8 sysexEnd = 0xf7;

    // Longest time the message thread waits for a worker that has finished its pass to return.
    constexpr int returnTimeoutMs = 1000;

    // The most a pass reports before its last message is known to have reached a device that is
    // still there: rounding would show 0.9974 as Done.
    constexpr double mostBeforeTheEnd = 0.99;

    using PassResult = ProtocolBaseClass::PassResult;

    // How the wait for the last bytes failed, as the pass ends.
    PassResult failureOf (DeliveryOutcome delivery)
    {
        switch (delivery)
        {
            case DeliveryOutcome::bytesDropped: return PassResult::bytesDropped;
            case DeliveryOutcome::stalled:      return PassResult::stalled;
            case DeliveryOutcome::tookTooLong:  return PassResult::tookTooLong;
            case DeliveryOutcome::stopped:      return PassResult::stopped;
            case DeliveryOutcome::deviceGone:
            case DeliveryOutcome::delivered:
            case DeliveryOutcome::unconfirmed:  break;
        }

        return PassResult::deviceLost;
    }

    const char* failureText (PassResult result)
    {
        switch (result)
        {
            case PassResult::bytesDropped: return BasicSysexProtocolClass::bytesDroppedText;
            case PassResult::stalled:      return BasicSysexProtocolClass::stalledText;
            case PassResult::tookTooLong:  return BasicSysexProtocolClass::tookTooLongText;
            default:                       return BasicSysexProtocolClass::deviceLostText;
        }
    }
}

BasicSysexProtocolClass::BasicSysexProtocolClass (InterfaceBaseClass* interfaceToUse, FirmwareBaseClass* firmwareToSend)
    : ProtocolBaseClass (interfaceToUse, firmwareToSend)
{
    source = this;
}

BasicSysexProtocolClass::~BasicSysexProtocolClass()
{
    stopThread (2000);
}

void BasicSysexProtocolClass::Upload()
{
    // A worker past the end of its pass only has to return (it takes no lock on the way out);
    // let it, so that this call starts a new pass instead of landing in the old one's last steps.
    if (! isPassRunning())
        waitForThreadToExit (returnTimeoutMs);

    if (! isThreadRunning())
    {
        {
            const juce::ScopedLock sl (protocolLock);
            storedProgress = 0.0;
            setProgress (0.0);
        }

        markPassStarted();
        startWorker (juce::Thread::Priority::normal, notStartedText);
        return;
    }

    const juce::ScopedLock sl (protocolLock);

    // Only a pass that has sent every byte is reset; its worker is finishing and ends by itself.
    if (storedProgress == 1.0)
    {
        storedProgress = 0.0;
        setProgress (0.0);
    }
}

void BasicSysexProtocolClass::run()
{
    messagesSent = 0;
    bytesSent = 0;
    setKeepAwakeProblem ({});

    // A pedal must never receive half an image: check all of it before the first message.
    if (! imageIsWellFormed())
    {
        refuseDamagedImage();
        markPassEnded();
        return;
    }

    PassResult result;

    {
        // Held from before the first message until the pass has ended, however it ends, and
        // let go before the end is told. Taken on this thread: on Windows it is the thread's.
        const auto awake = KeepAwake::take (programName());
        setKeepAwakeProblem (awake.problem);
        result = sendImage();
    }

    switch (result)
    {
        case PassResult::deviceLost:
        case PassResult::bytesDropped:
        case PassResult::stalled:
        case PassResult::tookTooLong:
            reportFailure (result);
            break;

        case PassResult::completed:
        case PassResult::unconfirmed:
            setPassResult (result);
            setProgressText (result == PassResult::unconfirmed ? unconfirmedText : completedText);
            readPointer = firmware->getCodePtr();
            enableInterface();
            break;

        case PassResult::stopped:
        case PassResult::none:
        case PassResult::running:
        case PassResult::imageDamaged:
        case PassResult::notStarted:
            setPassResult (PassResult::stopped);
            break;
    }

    markPassEnded();
}

juce::String BasicSysexProtocolClass::programName()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
}

ProtocolBaseClass::PassResult BasicSysexProtocolClass::sendImage()
{
    const auto size = (juce::uint32) firmware->getSize();
    const auto* const imageEnd = firmware->getCodePtr() + size;
    readPointer = firmware->getCodePtr();
    auto* messageStart = readPointer;

    setProgressText (uploadingText);

    juce::uint32 sent = 0;
    double localProgress;
    auto failure = PassResult::none;  // how the device failed the pass, if it did
    bool unconfirmed = false;

    {
        const juce::ScopedLock sl (protocolLock);
        localProgress = storedProgress;
    }

    interface->StartDeliveryCount();

    // Only an output whose end can be announced is asked during the pauses.
    const auto endCanBeAnnounced = interface->CanAnnounceEnd();

    while (localProgress != 1.0 && ! threadShouldExit())
    {
        // Every time round, so that the panel stays disabled even if a listener enabled it.
        if (! disableInterface())
            break;

        // The check above guarantees an F0 here and an F7 before the end; the bounds stay anyway.
        if (*messageStart != sysexStart)
            break;

        juce::uint32 length = 0;
        bool whole = false;

        while (readPointer < imageEnd && ! whole)
        {
            ++length;
            whole = *readPointer++ == sysexEnd;
        }

        if (! whole)
            break;

        if (! interface->IsDevicePresent())
        {
            failure = PassResult::deviceLost;
            break;
        }

        // A message the system did not take (no output, an error, a full pool) ends the pass:
        // the device would get an image with a hole in it.
        if (interface->Tx (const_cast<juce::uint8*> (messageStart), length) != 0)
        {
            failure = PassResult::deviceLost;
            break;
        }

        // The pause counts from the end of the hand-over: counted from its start, a worker held
        // up inside Tx would have the next message handed over early by as long.
        sendTime = PacingWait::monotonicClock().now();

        const auto isLast = readPointer == imageEnd;

        // The pedal may restart as soon as it has the last message, so ask now, not after the
        // pause: a device lost since the check above must not count as a completed update.
        if (isLast && ! interface->IsDevicePresent())
        {
            failure = PassResult::deviceLost;
            break;
        }

        // Counted once handed over, the last message only once the image is known to have
        // reached the device (below): the whole image never shows as sent before that.
        if (! isLast)
        {
            ++messagesSent;
            bytesSent += length;
        }

        // A device whose end the system announces gets nothing more: the pass ends now rather
        // than after the pause.
        const auto pauseEnd = sendTime + PacingWait::pauseAfter (length);

        if (! endCanBeAnnounced)
        {
            PacingWait::waitUntil (pauseEnd);
        }
        else if (PacingWait::waitUntilOrEnded (pauseEnd, [this] { return interface->EndAnnounced(); }))
        {
            failure = PassResult::deviceLost;
            break;
        }

        // Handed over is not delivered: behind a slow link the last bytes may still be queued
        // in the computer, and a device that goes now never gets them.
        if (isLast)
        {
            const auto delivery = interface->WaitUntilDelivered ([this] { return threadShouldExit(); });

            if (delivery != DeliveryOutcome::delivered && delivery != DeliveryOutcome::unconfirmed)
            {
                // A device that has gone is said as such, whatever the card's counters suggest:
                // a pulled cable is what the person must hear of.
                failure = delivery == DeliveryOutcome::stopped || interface->IsDevicePresent() ? failureOf (delivery)
                                                                                               : PassResult::deviceLost;
                break;
            }

            unconfirmed = delivery == DeliveryOutcome::unconfirmed;

            ++messagesSent;
            bytesSent += length;
        }

        messageStart = readPointer;
        sent += length;
        localProgress = (double) sent / (double) size;

        setProgress (sent == size ? localProgress : juce::jmin (localProgress, mostBeforeTheEnd));

        const juce::ScopedLock sl (protocolLock);
        storedProgress = localProgress;
    }

    if (failure != PassResult::none && failure != PassResult::stopped && ! threadShouldExit())
        return failure;

    if (threadShouldExit() || sent != size)
        return PassResult::stopped;

    return unconfirmed ? PassResult::unconfirmed : PassResult::completed;
}

bool BasicSysexProtocolClass::imageIsWellFormed() const
{
    const auto size = firmware->getSize();

    // The pass counts bytes in 32 bits.
    if (size <= 0 || size > (juce::int64) std::numeric_limits<juce::uint32>::max())
        return false;

    return ImageFraming::checkStream (firmware->getCodePtr(), (std::size_t) size).ok;
}

void BasicSysexProtocolClass::refuseDamagedImage()
{
    setPassResult (PassResult::imageDamaged);
    setProgressText (damagedImageText);
    enableInterface();
}

void BasicSysexProtocolClass::reportFailure (PassResult result)
{
    // The value stays where the pass stopped; the next Upload starts from the first message.
    setPassResult (result);
    setProgressText (failureText (result));
    enableInterface();
}

void BasicSysexProtocolClass::enableInterface()
{
    if (! interface->hasPanel())
        return;

    const WorkerMessageLock::Scoped mml (interfaceLock, this);

    if (mml.lockWasGained())
        interface->setEnabled (true);
}

bool BasicSysexProtocolClass::disableInterface()
{
    // Still disabled since the last time round: nothing has enabled it, which the panel would
    // have reported, so the message-manager lock (a round trip to the message thread) is spared.
    if (interface->isDisabledNow())
        return ! threadShouldExit();

    // Gives up when this thread is asked to exit, so a message thread waiting for it is not
    // kept waiting for a lock it holds.
    const WorkerMessageLock::Scoped mml (interfaceLock, this);

    if (! mml.lockWasGained())
        return false;

    interface->setEnabled (false);
    return true;
}
