/*
 * Feeds MIDI byte streams, cut at arbitrary places, to a MidiStreamSplitter and compares the
 * messages it hands to its callback, in order, with those expected. The split helper does the
 * feeding for the whole file, and the splitter carries an unfinished message from one piece to the
 * next. A table covers the rules of the stream one by one; further tests send a firmware image in
 * blocks of several sizes, reset the splitter halfway through a message, and put each byte value
 * inside a SysEx message.
 */
#include "TransportTestSupport.h"

#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "transport/MidiStreamSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace TransportTest;

namespace
{
    // The splitter comes by reference, so what is unfinished at the end of one call is still in it
    // at the next; the reset test depends on that.
    std::vector<Bytes> split (MidiStreamSplitter& splitter, const std::vector<Bytes>& pieces)
    {
        std::vector<Bytes> messages;

        for (auto& piece : pieces)
            splitter.push (piece.data(), piece.size(), [&] (const std::uint8_t* bytes, std::size_t size)
            {
                // Copied here, so the result does not depend on how long the splitter keeps these
                // bytes.
                messages.emplace_back (bytes, bytes + size);
            });

        return messages;
    }

    struct SplitCase
    {
        // Becomes part of the test's name, so it must be unique and made of letters, digits or
        // underscores.
        const char* name;
        std::vector<Bytes> pieces;
        std::vector<Bytes> messages;
    };
}

class MidiStreamSplitterCases : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P (MidiStreamSplitterCases, PutsTheStreamBackIntoWholeMessages)
{
    MidiStreamSplitter splitter;
    EXPECT_EQ (split (splitter, GetParam().pieces), GetParam().messages);
}

// In RunningStatusSpelledOut, 3E 41 arrives without a status and comes out as 90 3E 41. In
// RealTimeInsideOtherMessages, F8 comes out before the SysEx message it interrupts, because that
// one is complete only at its F7. In SystemCommonEndsRunningStatus, F6 cancels the 90, so the 3E
// 41 after it is dropped.
INSTANTIATE_TEST_SUITE_P (Streams, MidiStreamSplitterCases, ::testing::Values (
    SplitCase { "WholeSysex", { sysex (599) }, { sysex (599) } },
    SplitCase { "SysexAcrossPieces", { { 0xf0, 0x01 }, { 0x02, 0x03 }, { 0x04, 0xf7, 0xf0 }, { 0x05, 0xf7 } },
                { { 0xf0, 0x01, 0x02, 0x03, 0x04, 0xf7 }, { 0xf0, 0x05, 0xf7 } } },
    SplitCase { "ShortMessagesAcrossPieces", { { 0xb0, 0x07 }, { 0x64, 0xc0 }, { 0x05 } }, { { 0xb0, 0x07, 0x64 }, { 0xc0, 0x05 } } },
    SplitCase { "RunningStatusSpelledOut", { { 0x90, 0x3c, 0x40, 0x3e }, { 0x41, 0xc0, 0x01, 0x02 } },
                { { 0x90, 0x3c, 0x40 }, { 0x90, 0x3e, 0x41 }, { 0xc0, 0x01 }, { 0xc0, 0x02 } } },
    SplitCase { "RealTimeInsideOtherMessages", { { 0xf0, 0x01, 0xf8, 0x02, 0xf7, 0x90, 0xfe, 0x3c, 0x40 } },
                { { 0xf8 }, { 0xf0, 0x01, 0x02, 0xf7 }, { 0xfe }, { 0x90, 0x3c, 0x40 } } },
    SplitCase { "SystemCommonEndsRunningStatus", { { 0x90, 0x3c, 0x40, 0xf6, 0x3e, 0x41, 0xf2, 0x01, 0x02 } },
                { { 0x90, 0x3c, 0x40 }, { 0xf6 }, { 0xf2, 0x01, 0x02 } } },
    SplitCase { "DataWithNoStatusIsDropped", { { 0x01, 0x02, 0x03 }, { 0x90, 0x3c, 0x40 } }, { { 0x90, 0x3c, 0x40 } } },
    SplitCase { "SysexCutShortByAStatusIsDropped", { { 0xf0, 0x01, 0x02, 0x90, 0x3c, 0x40 } }, { { 0x90, 0x3c, 0x40 } } },
    SplitCase { "UnfinishedMessageReplacedByTheNext", { { 0x90, 0x3c, 0xb0, 0x07, 0x64 } }, { { 0xb0, 0x07, 0x64 } } },
    SplitCase { "EmptyPieces", { {}, { 0xf0 }, {}, { 0xf7 } }, { { 0xf0, 0xf7 } } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (MidiStreamSplitter, TheImageInFixedBlocksComesOutAsItsOwnMessages)
{
    const Bytes image (ZiduzOzurazFirmwareClass::code, ZiduzOzurazFirmwareClass::code + sizeof (ZiduzOzurazFirmwareClass::code));

    // The image's own messages, found by their F7.
    std::vector<Bytes> expected;

    for (auto start = image.begin(); start != image.end();)
    {
        // The +1 takes the F7 into the message. The image has to end in F7, or find would return
        // end() and the +1 would step past it.
        auto end = std::find (start, image.end(), (std::uint8_t) 0xf7) + 1;
        expected.emplace_back (start, end);
        start = end;
    }

    // Guards the expected list itself; an image with another number of messages needs another
    // count here.
    ASSERT_EQ (expected.size(), 396u);

    for (std::size_t blockSize : { 1, 3, 64, 600, 4096 })
    {
        SCOPED_TRACE (blockSize);
        std::vector<Bytes> blocks;

        // min shortens the last block when the image is no multiple of the block size.
        for (std::size_t at = 0; at < image.size(); at += blockSize)
            blocks.emplace_back (image.begin() + (long) at, image.begin() + (long) std::min (image.size(), at + blockSize));

        // A new splitter for each size, so nothing is left over from the previous one.
        MidiStreamSplitter splitter;
        EXPECT_EQ (split (splitter, blocks), expected);
    }
}

TEST (MidiStreamSplitter, ResetForgetsAMessageInProgress)
{
    MidiStreamSplitter splitter;
    // The 90 discards F0 01, and 90 3C then waits for its second data byte.
    EXPECT_TRUE (split (splitter, { { 0xf0, 0x01 }, { 0x90, 0x3c } }).empty());

    splitter.reset();

    // Had the 90 3C survived, 40 would complete it. Instead 40 02 is data without a status and is
    // dropped, the F7 comes out alone, and C0 05 shows that the splitter still works.
    EXPECT_EQ (split (splitter, { { 0x40, 0x02, 0xf7 }, { 0xc0, 0x05 } }), (std::vector<Bytes> { { 0xf7 }, { 0xc0, 0x05 } }));
}

// Every byte inside a SysEx message, its edges included: up to 7F it is data and the message goes
// out whole; F7 ends it; any other byte from 80 to F6 is a status that ends it unfinished (a
// device discards it, so nothing of it goes out as a SysEx message; an F0 begins a new one); from
// F8 on it is real time, out on its own, and the message goes on around it.
TEST (MidiStreamSplitter, InsideSysexOnlyDataBytesStayAndRealTimePassesThrough)
{
    // An int, because an 8-bit counter could never pass FF and the loop would not end.
    for (int b = 0; b <= 0xff; ++b)
    {
        SCOPED_TRACE (juce::String::toHexString (b).toUpperCase());
        const auto byte = (std::uint8_t) b;
        const Bytes whole { 0xf0, 0x01, byte, 0x02, 0xf7 };
        const Bytes withoutIt { 0xf0, 0x01, 0x02, 0xf7 };

        MidiStreamSplitter splitter;
        const auto messages = split (splitter, { whole });
        const auto has = [&messages] (const Bytes& m) { return std::find (messages.begin(), messages.end(), m) != messages.end(); };

        if (byte <= 0x7f)
        {
            EXPECT_EQ (messages, std::vector<Bytes> { whole });
        }
        else if (byte >= 0xf8)
        {
            EXPECT_EQ (messages, (std::vector<Bytes> { { byte }, withoutIt }));
        }
        else if (byte == 0xf0)
        {
            // A new message begins there.
            EXPECT_EQ (messages, (std::vector<Bytes> { { 0xf0, 0x02, 0xf7 } }));
        }
        else if (byte == 0xf7)
        {
            // The message ends there, and what follows belongs to none.
            ASSERT_FALSE (messages.empty());
            // Only the first message is compared: the second F7 can come out by itself, as in the
            // reset test.
            EXPECT_EQ (messages.front(), (Bytes { 0xf0, 0x01, 0xf7 }));
        }
        else
        {
            EXPECT_FALSE (has (whole));
            EXPECT_FALSE (has (withoutIt));

            // What else comes out depends on the status: C0 02 is a whole message, while 90 02
            // still lacks a byte. So only the absence of a SysEx start is checked.
            for (const auto& m : messages)
                EXPECT_NE (m.front(), 0xf0) << "something of the SysEx message went out";
        }
    }
}
