#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/**
    Keeps the computer from sleeping, hibernating or shutting down (its idle timer, its lid,
    its power and sleep keys) while an update runs: a laptop that suspends half-way through
    an image resets the bus under it.

    Linux: a block inhibitor from logind (org.freedesktop.login1.Manager.Inhibit) over the
    system bus, held while its file descriptor is open (KeepAwakeLinux.cpp). Windows:
    SetThreadExecutionState on the calling thread, which is per thread (KeepAwakeWin32.cpp).

    A hold that cannot be taken does not stop an update: the caller says why and goes on.

    Threads: take and the hold's end on the same thread, the one that runs the update.
*/
namespace KeepAwake
{
    /** The computer stays awake while one exists. */
    class Hold
    {
    public:
        virtual ~Hold() = default;
    };

    struct Taken
    {
        std::unique_ptr<Hold> hold;  // null when it could not be taken
        juce::String problem;        // why not, in a few words; empty when held
    };

    /** What the hold gives as the reason, where the system shows one. */
    extern const char* const why;

    /** Takes the hold for the program named who (as the system lists it): from the system, or
        from the stand-in a test has put in place.
    */
    Taken take (const juce::String& who);

    /** The system's own (one of the platform files). */
    Taken takeFromSystem (const juce::String& who);

    /** While one exists, take asks it instead of the system; tests plant a hold or a failure. */
    class ScopedStandIn final
    {
    public:
        explicit ScopedStandIn (std::function<Taken (const juce::String& who)> taker);
        ~ScopedStandIn();

    private:
        std::function<Taken (const juce::String&)> taker;
        ScopedStandIn* previous;

        friend Taken take (const juce::String&);
        JUCE_DECLARE_NON_COPYABLE (ScopedStandIn)
    };
}
