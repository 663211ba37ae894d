/*
 * Connects the process's streams, arguments and stop signal to one CommandLineProgram and returns
 * its status as the exit code.
 */
#include "cli/CommandLineProgram.h"
#include "cli/ProcessConsole.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "transport/JuceMidiPorts.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    std::atomic<int> stopSignal { 0 };
}

int main (int argc, char* argv[])
{
    // Must come before the toolkit is made: on POSIX, a thread started later inherits the signal
    // mask set here.
    ProcessConsole::setUp (stopSignal);

    // This thread becomes the message thread; no window is ever opened.
    juce::ScopedJuceInitialiser_GUI toolkit;

    JuceMidiPorts ports;
    ZiduzOzurazFirmwareClass image;
    image.setProduct (ZiduzOzurazFirmwareClass::shownProduct);

    CommandLineProgram program (ports, image, { std::cout, std::cerr, std::cin, ProcessConsole::outputIsTerminal() },
                                { stopSignal, ProcessConsole::withStopRequestsLetIn });

    return (int) program.run (ProcessConsole::arguments (argc, argv));
}
