/*
 * Checks how the state of one raw MIDI output is read from the text file the kernel keeps for a
 * card. parse picks the lines of one subdevice out of the text, and read does the same from a
 * file; both return nothing when there is no such state. fileFor and subdeviceFor turn a sequencer
 * port into the file to read and the number to look for in it.
 */
#include "transport/RawMidiOutputState.h"

#include <gtest/gtest.h>

namespace
{
    // A USB MIDI device's file, as the kernel writes it with our port subscribed to output 0.
    const char* const twoOutputsOneOpen =
        "Slow Pedal\n"
        "\n"
        "Output 0\n"
        "  Tx bytes     : 17956\n"
        "  Owner PID    : 412\n"
        "  Mode         : native\n"
        "  Buffer size  : 4096\n"
        "  Avail        : 4073\n"
        "Output 1\n"
        "  Tx bytes     : 12\n"
        "Input 0\n"
        "  Rx bytes     : 0\n"
        "  Owner PID    : 412\n"
        "  Mode         : native\n"
        "  Buffer size  : 4096\n"
        "  Avail        : 0\n"
        "  Overruns     : 0\n";

    struct ParseCase
    {
        const char* name;
        std::string text;
        int subdevice;
        bool found;
        // Compared only when found is true; otherwise parse has to return nothing.
        RawMidiOutputState expected;
    };

    // GoogleTest finds this by the argument's type, so it must stay in the namespace of ParseCase.
    // Failures then show the name instead of raw bytes.
    void PrintTo (const ParseCase& c, std::ostream* os) { *os << c.name; }

    class RawMidiOutputParse : public ::testing::TestWithParam<ParseCase>
    {
    };
}

TEST_P (RawMidiOutputParse, ReadsTheOutputsOwnLinesOnly)
{
    const auto& c = GetParam();
    const auto state = RawMidiOutputState::parse (juce::String (c.text), c.subdevice);

    // Has to be an ASSERT: the lines below dereference state.
    ASSERT_EQ (state.has_value(), c.found);

    if (c.found)
    {
        EXPECT_EQ (state->txBytes, c.expected.txBytes);
        EXPECT_EQ (state->open, c.expected.open);
        EXPECT_EQ (state->bufferSize, c.expected.bufferSize);
        EXPECT_EQ (state->avail, c.expected.avail);
    }
}

// Output 1 has only its Tx line, so it counts as closed with zero sizes. Asking for output 2 must
// not run on into "Input 0", and "Output 10" must not match 1 by its first digit. "12x" makes the
// whole result empty rather than giving 12.
INSTANTIATE_TEST_SUITE_P (Files, RawMidiOutputParse, ::testing::Values (
    ParseCase { "OpenOutput", twoOutputsOneOpen, 0, true, { 17956, true, 4096, 4073 } },
    ParseCase { "ClosedOutputHasNoBuffer", twoOutputsOneOpen, 1, true, { 12, false, 0, 0 } },
    ParseCase { "NoSuchOutputNotTheInput", twoOutputsOneOpen, 2, false, {} },
    ParseCase { "NewerKernelsTypeLine", "Pedal\n\nType: Legacy\nOutput 0\n  Tx bytes     : 5\n  Mode         : native\n"
                                        "  Buffer size  : 4096\n  Avail        : 4096\n", 0, true, { 5, true, 4096, 4096 } },
    ParseCase { "InputOnly", "Pedal\n\nInput 0\n  Rx bytes     : 9\n", 0, false, {} },
    ParseCase { "GarbledTx", "Output 0\n  Tx bytes     : 12x\n", 0, false, {} },
    ParseCase { "OutputTenIsNotOutputOne", "Output 10\n  Tx bytes     : 1\n", 1, false, {} },
    ParseCase { "Empty", "", 0, false, {} }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (RawMidiOutputState, AnEmptyBufferIsOneWhollyAvailableWhileOpen)
{
    // Empty means open with avail equal to bufferSize. The open flag matters, since a closed
    // output has 0 for both and they would match.
    EXPECT_TRUE ((RawMidiOutputState { 10, true, 4096, 4096 }).bufferEmpty());
    EXPECT_FALSE ((RawMidiOutputState { 10, true, 4096, 4095 }).bufferEmpty()) << "one byte waiting";
    EXPECT_FALSE ((RawMidiOutputState { 10, false, 0, 0 }).bufferEmpty()) << "closed: nothing known";
}

TEST (RawMidiOutputState, FindsTheCardsFileForASequencerPort)
{
    // Any root will do; the separators are the system's own (the tests run on Windows too).
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("asound");
    const auto under = [&root] (const juce::File& f) { return f.getRelativePathFrom (root).replaceCharacter ('\\', '/'); };

    EXPECT_EQ (under (RawMidiOutputState::fileFor (root, 1, 0)), "card1/midi0");
    // A file covers 32 ports: 31 is still in midi0, 32 is the first of midi1, and 33 is subdevice
    // 1 there.
    EXPECT_EQ (under (RawMidiOutputState::fileFor (root, 2, 31)), "card2/midi0");
    EXPECT_EQ (under (RawMidiOutputState::fileFor (root, 2, 32)), "card2/midi1");
    EXPECT_EQ (RawMidiOutputState::subdeviceFor (31), 31);
    EXPECT_EQ (RawMidiOutputState::subdeviceFor (33), 1);
}

TEST (RawMidiOutputState, ReadsAFileAndNothingOnceItHasGone)
{
    // createTempFile only picks an unused name, so root can become a directory; createDirectory
    // makes it together with the card's directory.
    const auto root = juce::File::createTempFile ("asound");
    const auto file = RawMidiOutputState::fileFor (root, 0, 0);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (twoOutputsOneOpen));

    const auto state = RawMidiOutputState::read (file, 0);
    ASSERT_TRUE (state.has_value());
    EXPECT_EQ (state->txBytes, 17956u);

    // Removes the directories as well as the file, so read meets a path of which nothing is left.
    ASSERT_TRUE (root.deleteRecursively());
    EXPECT_FALSE (RawMidiOutputState::read (file, 0).has_value()) << "the card has gone";
}
