#pragma once

#include "transport/MidiPorts.h"

/**
    The platform's part of JuceMidiPorts: one source file per platform, chosen in cmake/. The
    toolkit lists the devices and opens the inputs everywhere; how an output is reached, and how
    a lost connection is told, is the platform's.
*/
namespace SystemMidi
{
    /** Connects to the listed output device; null when it cannot be opened, with whyNot set
        when the system says why in words a person can act on (MidiPorts::heldByAnotherProgram).
        Called under JuceMidiPorts::toolkitLock, after the device was found in the list.
    */
    std::unique_ptr<MidiOutputPort> openOutput (const juce::MidiDeviceInfo& device, juce::String& whyNot);

    /** Empty while the system's MIDI service can be reached; otherwise what is wrong, in words
        a person can act on.
    */
    juce::String unreachableReason();

    /** For the window program, which lists devices through the toolkit: keeps the system MIDI
        library's own error lines off the terminal for the rest of the run (they repeat on every
        listing); the program says unreachableReason() once instead.
    */
    void keepLibraryQuiet();
}
