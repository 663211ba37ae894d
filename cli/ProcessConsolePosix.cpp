#include "cli/ProcessConsole.h"

#include <csignal>
#include <unistd.h>

namespace
{
    std::atomic<bool>* interruptFlag = nullptr;
    static_assert (std::atomic<bool>::is_always_lock_free, "set from a signal handler");

    extern "C" void onInterrupt (int)
    {
        *interruptFlag = true;
    }
}

void ProcessConsole::setUp (std::atomic<bool>& interruptRequested)
{
    interruptFlag = &interruptRequested;

    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset (&action.sa_mask);

    // No SA_RESTART: a read of the confirmation ends at once. SA_RESETHAND: a second Ctrl+C
    // meets the default action.
    action.sa_flags = SA_RESETHAND;

    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
}

juce::StringArray ProcessConsole::arguments (int argc, char* argv[])
{
    juce::StringArray result;

    for (int i = 1; i < argc; ++i)
        result.add (juce::String::fromUTF8 (argv[i]));

    return result;
}

bool ProcessConsole::outputIsTerminal()
{
    return isatty (STDOUT_FILENO) == 1;
}
