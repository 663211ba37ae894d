#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/**
    Hands the command line of a second start (a firmware file to open) to the window that
    already runs, through a channel of our own named after the user and the home folder and
    answering only the same user: a local socket on Linux, a named pipe on Windows. (The
    toolkit's single-instance service still stops a second start that finds no window
    listening; its lock is one per machine on Linux, a file in /var/tmp.)
    (InstanceHandOverLinux.cpp, InstanceHandOverWin32.cpp)
*/
namespace InstanceHandOver
{
    /** The command line a second start hands over: its arguments, each that is not an option
        made absolute in the folder it was started in (the running window has a folder of its
        own), and quoted where it has a blank.
    */
    juce::String commandLineOf (const juce::StringArray& arguments, const juce::File& startFolder);

    /** Before the toolkit starts: true when a running window took the command line, so this
        process has nothing more to do.
    */
    bool giveToRunningInstance (const juce::String& commandLine);

    /** While one exists, command lines handed over arrive through received, on the message thread. */
    class Receiver final
    {
    public:
        explicit Receiver (std::function<void (const juce::String&)> received);
        ~Receiver();

    private:
        class Impl;
        std::unique_ptr<Impl> impl;

        JUCE_DECLARE_NON_COPYABLE (Receiver)
    };
}
