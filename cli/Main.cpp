#include "cli/CommandLineProgram.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "transport/JuceMidiPorts.h"

#include <juce_events/juce_events.h>

#include <pthread.h>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
    std::atomic<int> stopSignal { 0 };
    static_assert (std::atomic<int>::is_always_lock_free, "set from a signal handler");

    extern "C" void onStopSignal (int signal)
    {
        int none = 0;
        stopSignal.compare_exchange_strong (none, signal);
    }

    sigset_t stopSignals()
    {
        sigset_t set;
        sigemptyset (&set);
        sigaddset (&set, SIGINT);
        sigaddset (&set, SIGTERM);
        return set;
    }

    /** Ctrl+C and SIGTERM are taken by this thread only. They are blocked here before any other
        thread exists, so every thread made later starts with them blocked; this thread lets them
        in only while it waits or reads, when it makes no threads.
    */
    void takeStopSignalsOnThisThreadOnly()
    {
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset (&action.sa_mask);

        // No SA_RESTART: a read of the confirmation ends at once. A second one ends the program
        // outright, as a person pressing Ctrl+C again expects.
        action.sa_flags = SA_RESETHAND;

        sigaction (SIGINT, &action, nullptr);
        sigaction (SIGTERM, &action, nullptr);

        const auto set = stopSignals();
        pthread_sigmask (SIG_BLOCK, &set, nullptr);
    }

    void withStopSignalsLetIn (const std::function<void()>& waitOrRead)
    {
        const auto set = stopSignals();
        pthread_sigmask (SIG_UNBLOCK, &set, nullptr);
        waitOrRead();
        pthread_sigmask (SIG_BLOCK, &set, nullptr);
    }
}

int main (int argc, char* argv[])
{
    takeStopSignalsOnThisThreadOnly();

    // This thread becomes the message thread; no window is ever opened.
    juce::ScopedJuceInitialiser_GUI toolkit;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    JuceMidiPorts ports;
    ZiduzOzurazFirmwareClass image;
    image.setProduct (ZiduzOzurazFirmwareClass::shownProduct);

    CommandLineProgram program (ports, image, { std::cout, std::cerr, std::cin, isatty (STDOUT_FILENO) == 1 },
                                { stopSignal, withStopSignalsLetIn });

    return (int) program.run (arguments);
}
