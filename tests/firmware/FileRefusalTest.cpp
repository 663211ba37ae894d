/*
 * Checks the words a person reads when a firmware file cannot be used, down to the offset they
 * name. Each case writes a few bytes to a file, opens it through FileImage and compares the
 * verdict, reason, sentence, box title and box message. Files of a known other kind are named as
 * such, other SysEx is told by its ID or layout, and a damaged image by the message and byte where
 * the fault begins. A second test covers paths that lead to no file, which have a title and
 * message of their own.
 */
#include "FirmwareFileTesting.h"
#include "firmware/FileImage.h"
#include "support/PedalImage.h"

#include <string>

using namespace FirmwareFileTesting;
using PedalImage::Bytes;

namespace
{
    // Copies the characters only, without a terminating zero, so the file holds just what the
    // literal shows.
    Bytes text (const std::string& s)
    {
        return Bytes (s.begin(), s.end());
    }

    // Lets a row be put together from text and raw bytes. The left side is taken by value, so
    // joining something to image or opening leaves the shared constant as it was.
    Bytes operator+ (Bytes a, const Bytes& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    // 9 bytes for the opening message, twice 599 for the data and 9 for the closing message make
    // 1216, the offset at which the rows with extra bytes are refused.
    const Bytes image = PedalImage::make (2, PedalImage::makerId);   // 1216 bytes
    const Bytes opening = PedalImage::message (PedalImage::makerId, 0x51, 0x01, 9, 0);

    // Works on a copy, like the operator above; the offset must lie inside the bytes given.
    Bytes withByte (Bytes b, std::size_t at, std::uint8_t value)
    {
        b[at] = value;
        return b;
    }
}

// Each wording a refused file can be told with, from the file's own bytes, with the offset it
// names; beside each rule, the nearest file that the rule does not catch.
TEST (FileRefusal, EachFaultIsToldWhereItBeginsInWordsAPersonCanActOn)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* where;   // "" for a file that is taken
        const char* says;
    };

    // Many rows come in pairs: MThd is named as a MIDI file, MThe only by its first byte 4D; RIFF
    // is a WAV file only with WAVE at byte 8. Offsets in messages add up from the message's start:
    // the second message begins at 9, so its byte 40 is at 49, and the third at 608, so its byte 6
    // is at 614. A message without its F7 is told where it begins, here at 9, right after the
    // opening message.
    const std::vector<Case> cases {
        { "midiFile", text ("MThd") + Bytes { 0, 0, 0, 6, 0, 1, 0, 2, 1, 0xe0 }, "offset 0,", "a Standard MIDI File (it begins with MThd)" },
        { "notQuiteMidi", text ("MThe") + Bytes { 0, 0, 0, 6 }, "offset 0,", "does not begin with F0 (its first byte is 4D)" },
        { "zip", text ("PK") + Bytes { 0x03, 0x04, 0x14, 0x00 }, "offset 0,", "a ZIP archive (it begins with PK 03 04): unpack it" },
        { "notQuiteZip", text ("PK") + Bytes { 0x03, 0x05 }, "offset 0,", "its first byte is 50" },
        { "wav", text ("RIFF") + Bytes { 0x24, 0, 0, 0 } + text ("WAVEfmt "), "offset 0,", "a WAV sound file" },
        { "otherRiff", text ("RIFF") + Bytes { 0x24, 0, 0, 0 } + text ("AVI "), "offset 0,", "a RIFF file (it begins with RIFF)" },
        { "intelHex", text (":100000000C9434000C9446000C9446000C944600AA\n"), "offset 0,", "an Intel HEX file" },
        { "colonNoRecord", text (":G0"), "offset 0,", "its first byte is 3A" },
        { "hexText", text ("F0 00 20 33 00 68 51 01 F7\n"), "offset 0,", "SysEx written as hex text" },
        { "hexTextLowerCaseIndented", text ("  f0 7e 7f 06 01 f7"), "offset 0,", "SysEx written as hex text" },
        { "hexTextWithoutBlanks", text ("F07E7F0601F7"), "offset 0,", "SysEx written as hex text" },
        { "notHexText", text ("F1 00 20"), "offset 0,", "its first byte is 46" },
        { "oneByteId", Bytes { 0xf0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7f, 0x00, 0x41, 0xf7 }, "offset 1 (message 1),", "the manufacturer ID is 41, a one-byte ID" },
        { "lastOneByteId", Bytes { 0xf0, 0x7d, 0x01, 0x02, 0xf7 }, "offset 1 (message 1),", "the manufacturer ID is 7D, a one-byte ID" },
        { "universalNonRealTime", Bytes { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 }, "offset 1 (message 1),", "a universal non-real-time SysEx message (7E)" },
        { "universalRealTime", Bytes { 0xf0, 0x7f, 0x7f, 0x04, 0x01, 0x00, 0x40, 0xf7 }, "offset 1 (message 1),", "a universal real-time SysEx message (7F)" },
        { "threeByteIdOtherLayout", Bytes { 0xf0, 0x00, 0x20, 0x29, 0x02, 0x0a, 0x01, 0x00, 0x10, 0x20, 0xf7 }, "offset 4 (message 1),",
          "byte 4 is 02, expected 00 (SysEx with the manufacturer ID 00 20 29, not in the pedal's layout)" },
        { "threeByteIdShortMessage", Bytes { 0xf0, 0x00, 0x20, 0x29, 0x01, 0xf7 }, "offset 0 (message 1),",
          "a message of 6 bytes, shorter than any of the pedal's (9) (SysEx with the manufacturer ID 00 20 29" },
        { "unfinishedMessage", opening + Bytes { 0xf0, 0x00, 0x20 }, "offset 9 (message 2),", "the message that begins here has no F7: the image ends 3 bytes into it" },
        { "upperCaseByteInside", withByte (image, PedalImage::start (1) + 40, 0xf8), "offset 49 (message 2),", "byte F8 inside a message" },
        { "upperCaseKindByte", withByte (image, PedalImage::start (2) + 6, 0x5a), "offset 614 (message 3),", "byte 6 is 5A, expected 52" },
        { "wholeImage", image, "", "" },
        { "newlineAfterWholeImage", image + text ("\n"), "offset 1216,", "1 byte after the closing message, which ends a whole image: the file should end there (the byte is 0A)" },
        { "lineEndAfterWholeImage", image + text ("\r\n"), "offset 1216,", "2 bytes after the closing message, which ends a whole image: the file should end there (they begin with 0D)" },
    };

    TempDir temp;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.dir.getChildFile (juce::String (c.name) + ".syx");
        // replaceWithData deletes the file when given no bytes, so a row needs at least one byte
        // to be a file at all.
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        // A null ID asks for no particular maker, so the row with the ID 00 20 29 is refused for
        // its layout and not for its maker.
        const auto opened = FileImage::open (file.getFullPathName(), nullptr);

        // The row without a place is the whole image. It has to be accepted, which shows that the
        // rows around it fail only for what was changed or added.
        if (*c.where == 0)
        {
            EXPECT_EQ (opened.verdict, FileImage::Verdict::accepted) << opened.reason;
            continue;
        }

        EXPECT_EQ (opened.verdict, FileImage::Verdict::refused);
        // The place in the row ends with a comma, so the number is compared in full: "offset
        // 1216," cannot pass for a shorter or longer one. The file's path is not part of the
        // reason; sentence puts it in front.
        EXPECT_TRUE (opened.reason.startsWith ("this is not a firmware image for the pedal: at " + juce::String (c.where) + " "))
            << opened.reason;
        EXPECT_TRUE (opened.reason.contains (c.says)) << opened.reason;

        // One wording in both programs: the command line's sentence, the window's box.
        EXPECT_EQ (opened.sentence(), file.getFullPathName() + ": " + opened.reason);
        EXPECT_EQ (opened.title(), "File " + file.getFullPathName() + " not used");
        // The box adds the full stop, so the reason and the sentence have to come without one.
        EXPECT_EQ (opened.message(), opened.sentence() + ".");
    }
}

TEST (FileRefusal, WhatIsNotThereKeepsTheFileSourcesWordsAndAddsWhy)
{
    TempDir temp;
    // Only the path is made, never the file.
    const auto absent = temp.dir.getChildFile ("absent.syx");
    // Both rows begin with this text; for a folder, a second sentence says why something that
    // exists still was not found.
    const juce::String found { "A firmware file was specified, but it could not be found." };

    struct Case
    {
        const char* name;
        juce::File file;
        juce::String message;
    };

    const std::vector<Case> cases {
        { "nothing", absent, found },
        { "folder", temp.dir, found + " This is a folder, not a firmware file." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto opened = FileImage::open (c.file.getFullPathName(), nullptr);

        EXPECT_EQ (opened.verdict, FileImage::Verdict::missing);
        // The title says "not found" here and "not used" for a refused file, so the two verdicts
        // can be told apart by the title alone.
        EXPECT_EQ (opened.title(), "File " + c.file.getFullPathName() + " not found");
        EXPECT_EQ (opened.message(), c.message);
    }
}
