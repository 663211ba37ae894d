#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

/**
    What Linux says about one output of a sound card's raw MIDI device, in the card's
    /proc/asound/cardN/midiD: how many bytes the driver has taken from the buffer to send (Tx)
    and, while the output is open, how much of the buffer is free. The buffer is empty when all
    of it is free; bytes that were written to it and never taken are still in the computer.

    A sequencer port of a sound card (the ports that the kernel's MIDI client gives each card)
    writes to the card's raw MIDI device: port number p is device p / 32, output p % 32.

    The numbers are what the delivery wait's rules read on any system; reading them from /proc
    is Linux's (RawMidiOutputStateLinux.cpp), and only the Linux build has parse, read and
    fileFor.
*/
struct RawMidiOutputState final
{
    std::uint64_t txBytes = 0;
    bool open = false;  // the buffer's numbers are known only while it is
    std::uint64_t bufferSize = 0;
    std::uint64_t avail = 0;

    bool bufferEmpty() const noexcept { return open && avail >= bufferSize; }

    bool operator== (const RawMidiOutputState& other) const noexcept
    {
        return txBytes == other.txBytes && open == other.open
            && bufferSize == other.bufferSize && avail == other.avail;
    }

    bool operator!= (const RawMidiOutputState& other) const noexcept { return ! operator== (other); }

    /** The state of output `subdevice` in the text of a midiD file; nothing when it is not there. */
    static std::optional<RawMidiOutputState> parse (const juce::String& procText, int subdevice);

    /** Reads the file; nothing when it cannot be read (the card has gone) or lacks the output. */
    static std::optional<RawMidiOutputState> read (const juce::File& procFile, int subdevice);

    /** The file for a card's sequencer port, under procRoot (/proc/asound on a running system). */
    static juce::File fileFor (const juce::File& procRoot, int card, int port);
    static int subdeviceFor (int port) noexcept { return port % devicePortSpan; }

    // The kernel numbers a card's ports device by device, 256 / 8 raw MIDI devices apart.
    static constexpr int devicePortSpan = 32;
};
