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

    /** Starts the worker when idle; resets a finished upload to 0.0 while it still runs. */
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
        stopped,       // the thread was asked to exit
        imageDamaged,  // nothing was sent
        deviceLost     // the output device went away; the rest was not sent
    };

    PassResult getPassResult() const noexcept { return passResult.load(); }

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
