#pragma once

#include "ProgressClass.h"
#include "firmware/FirmwareBaseClass.h"
#include "transport/InterfaceBaseClass.h"

#include <atomic>

/**
    An upload protocol: a worker thread ("Protocol Thread") that sends a firmware image through
    a transport, and the progress reporter that tells the application how far it has come.

    The interface and the image are borrowed; the worker must end before either goes, so every
    concrete protocol stops its thread first thing in its destructor.

    Pass ended: isPassRunning() is true from the Upload that starts a pass until the worker has
    finished it, whether it completed, was stopped or was refused. When it goes false the
    protocol posts a change message carrying the protocol itself, so a listener learns of the
    end even when the value never reaches Done.
*/
class ProtocolBaseClass : public juce::Thread
                        , public ProgressClass
{
public:
    ProtocolBaseClass (InterfaceBaseClass* interface, FirmwareBaseClass* firmware);
    ~ProtocolBaseClass() override;

    /** The progress value that means that an upload is complete. */
    static constexpr double Done = 1.0;

    /** Starts the worker when idle; resets a finished upload to 0.0 while it still runs. A
        worker that does not start ends the pass at once, PassResult::notStarted.
    */
    virtual void Upload();

    void run() override = 0;

    bool isPassRunning() const noexcept { return passRunning.load(); }

    /** How the last pass ended, for a front end to tell a failure from a success without
        reading the status text. running while a pass is under way.
    */
    enum class PassResult
    {
        none,          // no pass yet
        running,
        completed,     // every byte went to a device that was still there
        unconfirmed,   // every byte was sent, but the system could not say they left the computer
        stopped,       // the thread was asked to exit
        imageDamaged,  // nothing was sent
        deviceLost,    // the output device went away; the rest was not sent
        bytesDropped,  // the last bytes were sent, but some never left the computer
        stalled,       // the device stopped taking the last bytes
        tookTooLong,   // the device took the last bytes too slowly to wait for
        notStarted     // the system gave no thread for the worker; nothing was sent
    };

    PassResult getPassResult() const noexcept { return passResult.load(); }

    /** While one exists, no worker starts, as when the system has no thread to give (tests
        only). Message thread.
    */
    class ScopedStartFailure final
    {
    public:
        ScopedStartFailure();
        ~ScopedStartFailure();

        JUCE_DECLARE_NON_COPYABLE (ScopedStartFailure)
    };

    /** Why the current or latest pass could not keep the computer awake, in a few words;
        empty while it could (or before any pass). Set before the pass's first text, so a
        listener of that text can read it. Any thread.
    */
    juce::String getKeepAwakeProblem() const;

protected:
    /** Call before starting or restarting a pass (Upload does, on the message thread). */
    void markPassStarted() noexcept
    {
        passResult = PassResult::running;
        passRunning = true;
    }

    /** Call on the worker before markPassEnded, so listeners of the end can read it. */
    void setPassResult (PassResult result) noexcept { passResult = result; }

    /** Call on the worker when a pass has ended, however it ended. */
    void markPassEnded();

    /** Starts the worker thread after markPassStarted: false, with the pass ended as
        notStarted (and textWhenNotStarted, unless empty, as the progress text), when it did not
        start.
    */
    bool startWorker (juce::Thread::Priority priority, const juce::String& textWhenNotStarted = {});

    /** Call on the worker as a pass starts: empty when the computer is kept awake. */
    void setKeepAwakeProblem (const juce::String& problem);

    InterfaceBaseClass* const interface;
    FirmwareBaseClass* const firmware;

private:
    std::atomic<bool> passRunning { false };
    std::atomic<PassResult> passResult { PassResult::none };
    juce::String keepAwakeProblem;  // under keepAwakeLock
    juce::CriticalSection keepAwakeLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProtocolBaseClass)
};
