#pragma once

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "firmware/FirmwareBaseClass.h"
#include "firmware/ImageFacts.h"
#include "protocol/PowerSupply.h"
#include "transport/MidiPorts.h"

#include <atomic>
#include <functional>
#include <istream>
#include <ostream>

class MidiDeviceLink;

/**
    The command-line program without its process: lists the MIDI outputs, tells the image's
    facts, and writes the image (the built-in one, or a file given with --image and checked
    first) through the same protocol and device link as the window. It
    opens its device directly (MidiDeviceLink), with no selector to wait for.

    Runs on the message thread, which it does not turn while a write goes on: it polls the
    worker's counters and prints them, so nothing delivered late (a device notice, a timer) can
    act mid-write. A stop request (Ctrl+C, SIGTERM) ends a write after the message being sent.
*/
class CommandLineProgram final
{
public:
    struct Console
    {
        std::ostream& out;
        std::ostream& err;
        std::istream& in;
        bool outIsTerminal = false;
    };

    /** signal is 0 until a stop request comes, then its number (SIGINT or SIGTERM); a signal
        handler may set it. letIn runs each wait and each read of the answer, the only times a
        request may arrive: the process keeps the signals blocked everywhere else, so no thread
        but this one takes them. Without letIn the wait or read just runs.
    */
    struct StopRequests
    {
        const std::atomic<int>& signal;
        std::function<void (const std::function<void()>&)> letIn;
    };

    /** power: what the computer runs on, looked at before a write; the system's by default. */
    CommandLineProgram (MidiPorts& ports, FirmwareBaseClass& image, Console console, StopRequests stopRequests,
                        PowerSupply power = {});

    ExitStatus run (const juce::StringArray& arguments);

private:
    ExitStatus list();
    ExitStatus info (FirmwareBaseClass& image);
    ExitStatus write (const CommandLine& commandLine, FirmwareBaseClass& image);
    ExitStatus withImage (const CommandLine& commandLine);
    bool confirmed (const juce::String& deviceName);
    bool powerIsTooLow();
    ExitStatus fail (ExitStatus status, const juce::String& sentence);
    void warnIfPlaceholder (const ImageFacts& facts);
    ExitStatus stopped (const juce::String& howFar);
    void letIn (const std::function<void()>& waitOrRead);
    void letGoOfOutput (MidiDeviceLink& link, const juce::String& deviceName);

    MidiPorts& ports;
    FirmwareBaseClass& builtInImage;
    Console console;
    StopRequests stopRequests;
    PowerSupply powerSupply;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandLineProgram)
};
