#include "cli/CommandLineProgram.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "transport/JuceMidiPorts.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
    std::atomic<bool> interruptRequested { false };
    static_assert (std::atomic<bool>::is_always_lock_free, "set from a signal handler");

    extern "C" void onInterrupt (int)
    {
        interruptRequested = true;
    }

    void catchInterrupts()
    {
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset (&action.sa_mask);

        // No SA_RESTART: a read of the confirmation ends at once. A second Ctrl+C ends the
        // program outright, as a person pressing it again expects.
        action.sa_flags = SA_RESETHAND;

        sigaction (SIGINT, &action, nullptr);
        sigaction (SIGTERM, &action, nullptr);
    }
}

int main (int argc, char* argv[])
{
    catchInterrupts();

    // This thread becomes the message thread; no window is ever opened.
    juce::ScopedJuceInitialiser_GUI toolkit;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    JuceMidiPorts ports;
    ZiduzOzurazFirmwareClass image;
    image.setProduct (ZiduzOzurazFirmwareClass::shownProduct);

    CommandLineProgram program (ports, image, { std::cout, std::cerr, std::cin, isatty (STDOUT_FILENO) == 1 },
                                interruptRequested);

    return (int) program.run (arguments);
}
