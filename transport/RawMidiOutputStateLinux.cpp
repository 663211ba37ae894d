/*
 * Turns the text that the kernel shows for a raw MIDI device into a RawMidiOutputState. fileFor
 * picks the file, read loads it, and parse finds one output's section and takes its fields with
 * readField.
 */
#include "transport/RawMidiOutputState.h"

namespace
{
    // "  Tx bytes     : 17988" gives 17988; false unless the line has that label.
    bool readField (const juce::String& line, const char* label, std::uint64_t& value)
    {
        const auto trimmed = line.trim();

        if (! trimmed.startsWith (label))
            return false;

        const auto number = trimmed.fromFirstOccurrenceOf (":", false, false).trim();

        // A value with a sign, a unit or no digits is refused, and value keeps what it had.
        if (number.isEmpty() || ! number.containsOnly ("0123456789") || number.length() > 19)
            return false;

        value = (std::uint64_t) number.getLargeIntValue();
        return true;
    }
}

std::optional<RawMidiOutputState> RawMidiOutputState::parse (const juce::String& procText, int subdevice)
{
    const auto heading = "Output " + juce::String (subdevice);
    auto lines = juce::StringArray::fromLines (procText);

    for (int i = 0; i < lines.size(); ++i)
    {
        // The whole line must match, so looking for Output 1 does not stop at Output 10.
        if (lines[i].trimEnd() != heading)
            continue;

        RawMidiOutputState state;
        bool haveTx = false, haveSize = false, haveAvail = false;

        // The output's own lines are indented; the next heading is not.
        for (int j = i + 1; j < lines.size() && lines[j].startsWithChar (' '); ++j)
        {
            // readField stands before the || so that it runs on each line, while a field once
            // found stays found.
            haveTx = readField (lines[j], "Tx bytes", state.txBytes) || haveTx;
            haveSize = readField (lines[j], "Buffer size", state.bufferSize) || haveSize;
            haveAvail = readField (lines[j], "Avail", state.avail) || haveAvail;
        }

        if (! haveTx)
            return std::nullopt;

        // An output without the buffer lines still gives its Tx count, with open false. A size of
        // 0 counts as not open, since bufferEmpty would otherwise hold with 0 free of 0.
        state.open = haveSize && haveAvail && state.bufferSize > 0;
        return state;
    }

    return std::nullopt;
}

std::optional<RawMidiOutputState> RawMidiOutputState::read (const juce::File& procFile, int subdevice)
{
    // Not File::loadFileAsString: a /proc file says it is 0 bytes long.
    juce::FileInputStream in (procFile);

    if (! in.openedOk())
        return std::nullopt;

    return parse (in.readEntireStreamAsString(), subdevice);
}

juce::File RawMidiOutputState::fileFor (const juce::File& procRoot, int card, int port)
{
    // Port 40 gives midi1, and subdeviceFor gives output 8 in it.
    return procRoot.getChildFile ("card" + juce::String (card))
                   .getChildFile ("midi" + juce::String (port / devicePortSpan));
}
