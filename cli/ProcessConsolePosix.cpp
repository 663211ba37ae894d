#include "cli/ProcessConsole.h"

#include <pthread.h>
#include <csignal>
#include <unistd.h>

namespace
{
    std::atomic<int>* stopSignalNumber = nullptr;
    static_assert (std::atomic<int>::is_always_lock_free, "set from a signal handler");

    extern "C" void onStopSignal (int signal)
    {
        int none = 0;
        stopSignalNumber->compare_exchange_strong (none, signal);
    }

    sigset_t stopSignals()
    {
        sigset_t set;
        sigemptyset (&set);
        sigaddset (&set, SIGINT);
        sigaddset (&set, SIGTERM);
        return set;
    }
}

void ProcessConsole::setUp (std::atomic<int>& stopSignal)
{
    stopSignalNumber = &stopSignal;

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset (&action.sa_mask);

    // No SA_RESTART: a read of the confirmation ends at once. SA_RESETHAND: a second one meets
    // the default action.
    action.sa_flags = SA_RESETHAND;

    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);

    // Blocked before any other thread exists, so every thread made later starts with them
    // blocked; this thread lets them in only while it waits or reads, when it makes no threads.
    const auto set = stopSignals();
    pthread_sigmask (SIG_BLOCK, &set, nullptr);
}

void ProcessConsole::withStopRequestsLetIn (const std::function<void()>& waitOrRead)
{
    const auto set = stopSignals();
    pthread_sigmask (SIG_UNBLOCK, &set, nullptr);
    waitOrRead();
    pthread_sigmask (SIG_BLOCK, &set, nullptr);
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
