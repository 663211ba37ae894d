#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/**
    What the command-line program needs of its process and terminal, written once for each
    system (ProcessConsolePosix.cpp, ProcessConsoleWin32.cpp).
*/
namespace ProcessConsole
{
    /** From now on Ctrl+C (SIGINT), or the system asking the program to end (SIGTERM), sets
        stopSignal to that signal's number and nothing else; the program stops after the
        message being sent and says how far it got. Call on the main thread before any other
        thread starts: where the system hands such requests to any thread (POSIX), they are
        held back from all threads but this one, and from this one too except inside
        withStopRequestsLetIn, so a request that comes meanwhile takes effect at the next wait
        or read. On POSIX a second request of the same kind then meets the system's default
        action and ends the program (one of the other kind only sets nothing more); on Windows
        a Ctrl+C or Ctrl+Break after any request goes on to the system's handler, which ends
        the process. No request ends a program that the system itself holds in a call (a close
        that Linux holds while a card drains).
    */
    void setUp (std::atomic<int>& stopSignal);

    /** Runs a wait or a read of this thread with the stop requests let in, so that one ends it
        at once.
    */
    void withStopRequestsLetIn (const std::function<void()>& waitOrRead);

    /** The command line's arguments after the program's name, as the system gave them. */
    juce::StringArray arguments (int argc, char* argv[]);

    /** True when standard output is a terminal a person watches (the progress bar redraws in
        place there); false for a file or a pipe.
    */
    bool outputIsTerminal();
}
