#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    What the command-line program needs of its process and terminal, written once for each
    system (ProcessConsolePosix.cpp, ProcessConsoleWin32.cpp).
*/
namespace ProcessConsole
{
    /** From now on Ctrl+C, or the system asking the program to end, sets the flag and nothing
        else; the program stops after the message being sent and says how far it got. A
        second Ctrl+C ends the program outright, as a person pressing it again expects. Call
        before any other thread starts. Text written to the console is UTF-8.
    */
    void setUp (std::atomic<bool>& interruptRequested);

    /** The command line's arguments after the program's name, as the system gave them. */
    juce::StringArray arguments (int argc, char* argv[]);

    /** True when standard output is a terminal a person watches (the progress bar redraws in
        place there); false for a file or a pipe.
    */
    bool outputIsTerminal();
}
