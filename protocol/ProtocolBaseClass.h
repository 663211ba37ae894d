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

protected:
    /** Call before starting or restarting a pass (Upload does, on the message thread). */
    void markPassStarted() noexcept { passRunning = true; }

    /** Call on the worker when a pass has ended, however it ended. */
    void markPassEnded();

    InterfaceBaseClass* const interface;
    FirmwareBaseClass* const firmware;

private:
    std::atomic<bool> passRunning { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProtocolBaseClass)
};
