#pragma once

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "firmware/FirmwareBaseClass.h"
#include "firmware/ImageFacts.h"
#include "transport/MidiPorts.h"

#include <atomic>
#include <istream>
#include <ostream>

/**
    The command-line program without its process: lists the MIDI outputs, tells the image's
    facts, and writes the image through the same protocol and transport as the window.

    Runs on the message thread, which it keeps turning while a write goes on (the upload's
    worker needs the message-manager lock). interruptRequested may be set from anywhere, a
    signal handler included; the write then stops after the message being sent.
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

    CommandLineProgram (MidiPorts& ports, FirmwareBaseClass& image, Console console,
                        const std::atomic<bool>& interruptRequested);

    ExitStatus run (const juce::StringArray& arguments);

private:
    ExitStatus list();
    ExitStatus info();
    ExitStatus write (const CommandLine& commandLine);
    bool confirmed (const juce::String& deviceName);
    ExitStatus fail (ExitStatus status, const juce::String& sentence);
    void warnIfPlaceholder (const ImageFacts& facts);

    MidiPorts& ports;
    FirmwareBaseClass& image;
    Console console;
    const std::atomic<bool>& interruptRequested;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandLineProgram)
};
