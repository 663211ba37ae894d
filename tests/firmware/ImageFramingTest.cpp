/*
 * Checks two levels of SysEx framing: checkStream(), which accepts any run of whole messages from
 * F0 to F7 with data bytes below 0x80 between them, and checkBuiltInLayout(), which also wants the
 * built-in image's message lengths, header bytes and a single manufacturer ID throughout. The
 * BuiltInImage tests pin down the record and walk its bytes by hand. The rejection tests then feed
 * in broken bytes and expect the offset of the fault.
 */
#include "firmware/ImageFraming.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Gives each caller its own vector, so a case can overwrite or resize it without touching the
    // shared array or the next case. The size is 9 + 394 * 599 + 9 = 236024.
    Bytes builtInCopy()
    {
        return Bytes (ZiduzOzurazFirmwareClass::code, ZiduzOzurazFirmwareClass::code + 236024);
    }
}

TEST (BuiltInImage, RecordHoldsTheFixedFacts)
{
    ZiduzOzurazFirmwareClass image;
    EXPECT_EQ (image.getSize(), 236024);
    EXPECT_EQ (image.getCodePtr(), ZiduzOzurazFirmwareClass::code);
    EXPECT_EQ (image.getProduct(), "ZiduzOzuraz");
    EXPECT_EQ (image.getVersion(), "1.0.03");
    EXPECT_EQ (image.getRevision(), 1806);

    image.setProduct ("Devov Ezediz");
    EXPECT_EQ (image.getProduct(), "Devov Ezediz");

    // A juce::String shares its text with its copies until one is changed, so appending to the
    // copy must leave the record's version alone.
    auto copy = image.getVersion();
    copy << "x";
    EXPECT_EQ (image.getVersion(), "1.0.03");
}

TEST (BuiltInImage, FreshRecordHoldsNoBytes)
{
    FirmwareBaseClass record ("P", "V", 7);
    EXPECT_EQ (record.getCodePtr(), nullptr);
    EXPECT_EQ (record.getSize(), 0);
    EXPECT_EQ (record.getProduct(), "P");
    EXPECT_EQ (record.getVersion(), "V");
    EXPECT_EQ (record.getRevision(), 7);
}

// Walks the bytes independently of the framing check, so a fault in the check cannot hide here.
TEST (BuiltInImage, WalkGivesTheTabledMessages)
{
    const auto* code = ZiduzOzurazFirmwareClass::code;
    std::vector<std::size_t> starts, lengths;

    // Each turn takes one message, up to and including its F7, and goes on at the byte after it:
    // the 9 bytes at 0 put the second message at 9, and its 599 bytes put the third at 608.
    for (std::size_t pos = 0; pos < 236024;)
    {
        ASSERT_EQ (code[pos], 0xf0) << "at " << pos;
        auto end = pos;
        while (code[end] != 0xf7)
            ++end;
        starts.push_back (pos);
        lengths.push_back (end - pos + 1);
        pos = end + 1;
    }

    ASSERT_EQ (lengths.size(), 396u);
    EXPECT_EQ (lengths.front(), 9u);
    EXPECT_EQ (lengths.back(), 9u);
    for (std::size_t k = 1; k <= 394; ++k)
        ASSERT_EQ (lengths[k], 599u) << "message " << k;

    // The opening message and 394 data messages come before it: 9 + 394 * 599 = 236015.
    EXPECT_EQ (starts.back(), 236015u);
    EXPECT_EQ (code[236023], 0xf7);

    for (std::size_t k = 0; k < 396; ++k)
    {
        const auto* m = code + starts[k];
        // Together the two bytes tell the kinds of message apart: 51 01 opens, 52 00 carries data
        // and 52 01 closes.
        const std::uint8_t byte6 = k == 0 ? 0x51 : 0x52;
        const std::uint8_t byte7 = (k == 0 || k == 395) ? 0x01 : 0x00;
        ASSERT_EQ (m[1], 0x00);
        ASSERT_EQ (m[4], 0x00);
        ASSERT_EQ (m[5], 0x68);
        ASSERT_EQ (m[6], byte6) << "message " << k;
        ASSERT_EQ (m[7], byte7) << "message " << k;
        // Compared with the first message and not with fixed values, so the walk holds for a
        // placeholder and for a real image alike.
        ASSERT_TRUE (std::equal (m + 1, m + 4, code + 1)) << "manufacturer ID of message " << k;
    }

    EXPECT_TRUE (ImageFraming::checkBuiltInLayout (code, 236024).ok);
}

TEST (BuiltInImage, PlaceholderCarriesTheUnassignedManufacturerId)
{
    if (! ZiduzOzurazFirmwareClass::isPlaceholder)
        GTEST_SKIP() << "built with a real image";

    const auto* code = ZiduzOzurazFirmwareClass::code;
    EXPECT_EQ (code[1], 0x00);
    EXPECT_EQ (code[2], 0x00);
    EXPECT_EQ (code[3], 0x00);
}

// One broken stream and the offset that checkStream() must report. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct BrokenImage
{
    const char* name;
    Bytes bytes;
    std::size_t offset;
};

class StreamFramingRejects : public ::testing::TestWithParam<BrokenImage>
{
};

TEST_P (StreamFramingRejects, NamesTheOffset)
{
    const auto& c = GetParam();
    const auto r = ImageFraming::checkStream (c.bytes.data(), c.bytes.size());
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.offset, c.offset);
    EXPECT_NE (r.describe().find ("offset " + std::to_string (c.offset)), std::string::npos) << r.describe();
    // The maximum lets the empty image through, where offset 0 is reported although there is no
    // byte 0.
    EXPECT_LT (r.offset, std::max<std::size_t> (c.bytes.size(), 1)) << "an offset inside the image";
}

// A wrong byte is named at its own place, but a message that never ends is named where it begins:
// in the nine-byte case the first message takes bytes 0 to 3, so the offset is 4.
INSTANTIATE_TEST_SUITE_P (Cases, StreamFramingRejects,
                          ::testing::Values (
                              BrokenImage { "empty", {}, 0 },
                              BrokenImage { "noF0First", { 0x41, 0xf0, 0x01, 0xf7 }, 0 },
                              BrokenImage { "noF7", { 0xf0, 0x01, 0x02 }, 0 },   // named where the unfinished message begins
                              BrokenImage { "nineBytesEndingInTheSecondMessage", { 0xf0, 0x01, 0x02, 0xf7, 0xf0, 0x01, 0x02, 0x03, 0x04 }, 4 },
                              BrokenImage { "highByteInside", { 0xf0, 0x01, 0x90, 0x02, 0xf7 }, 2 },
                              BrokenImage { "f0Inside", { 0xf0, 0x01, 0xf0, 0xf7 }, 2 },
                              BrokenImage { "trailingBytes", { 0xf0, 0x01, 0xf7, 0x05 }, 3 },
                              BrokenImage { "trailingF0", { 0xf0, 0x01, 0xf7, 0xf0 }, 3 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// A data byte's edge, inside the second message: the last value that passes and the first that
// is refused, at its own offset.
struct DataByteCase
{
    const char* name;
    std::uint8_t value;
    bool ok;
};

// Without this, GoogleTest would print the struct as raw bytes, among them a pointer that can
// differ from run to run.
void PrintTo (const DataByteCase& c, std::ostream* os) { *os << c.name; }

class StreamFramingDataByte : public ::testing::TestWithParam<DataByteCase>
{
};

TEST_P (StreamFramingDataByte, PassesUpTo7FAndRefuses80AtItsOffset)
{
    const auto& c = GetParam();
    // The first message takes bytes 0 to 2 and the second begins at 3, which puts the tested value
    // at offset 5. When it is refused, only the first message has been counted.
    const Bytes image { 0xf0, 0x01, 0xf7, 0xf0, 0x02, c.value, 0x03, 0xf7 };
    const auto r = ImageFraming::checkStream (image.data(), image.size());

    EXPECT_EQ (r.ok, c.ok) << r.describe();

    if (c.ok)
    {
        EXPECT_EQ (r.messages, 2u);
    }
    else
    {
        EXPECT_EQ (r.offset, 5u);
        EXPECT_EQ (r.messages, 1u);
        EXPECT_NE (r.describe().find ("offset 5"), std::string::npos) << r.describe();
    }
}

INSTANTIATE_TEST_SUITE_P (Edge, StreamFramingDataByte,
                          ::testing::Values (DataByteCase { "Data7FPasses", 0x7f, true },
                                             DataByteCase { "Data80Refused", 0x80, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StreamFraming, AcceptsAnyWholeMessages)
{
    // The last message is just F0 F7: one with no data between its ends is whole too.
    const Bytes threeByteMessages { 0xf0, 0x01, 0xf7, 0xf0, 0x02, 0xf7, 0xf0, 0xf7 };
    const auto r = ImageFraming::checkStream (threeByteMessages.data(), threeByteMessages.size());
    EXPECT_TRUE (r.ok) << r.describe();
    EXPECT_EQ (r.messages, 3u);
    // A null pointer is refused even when the size claims there are bytes.
    EXPECT_FALSE (ImageFraming::checkStream (nullptr, 5).ok);
}

TEST (BuiltInLayout, RejectsEachBreakAtItsOffset)
{
    struct Case
    {
        const char* name;
        std::function<void (Bytes&)> breakIt;
        std::size_t offset;
    };

    // Data message k, from 1 to 394, begins at 9 + (k - 1) * 599, so 9 + 599 + 7 is byte 7 of the
    // second one. With the closing message cut off, the last data message, at 235416, stands where
    // the closing one should be. The one-byte ID is written into every message, so the IDs still
    // agree and the form alone is at fault, at offset 1. The F7 put at 109 ends its message after
    // 101 bytes, and the offset is that message's start, 9.
    const std::vector<Case> cases {
        { "byte4", [] (Bytes& b) { b[9 + 4] = 0x01; }, 13 },
        { "byte5", [] (Bytes& b) { b[5] = 0x69; }, 5 },
        { "openingByte6", [] (Bytes& b) { b[6] = 0x52; }, 6 },
        { "dataByte7", [] (Bytes& b) { b[9 + 599 + 7] = 0x01; }, 9 + 599 + 7 },
        { "closingByte7", [] (Bytes& b) { b[236015 + 7] = 0x00; }, 236015 + 7 },
        { "otherManufacturer", [] (Bytes& b) { b[9 + 2] = 0x21; }, 11 },
        { "oneByteManufacturerId", [] (Bytes& b) { for (std::size_t p = 0; p < b.size(); p += (p == 0 || p >= 236015) ? 9 : 599) b[p + 1] = 0x41; }, 1 },
        { "lastMessageMissing", [] (Bytes& b) { b.resize (236015); }, 236015 - 599 },   // the last message there
        { "extraMessage", [] (Bytes& b) { b.insert (b.end(), { 0xf0, 0x00, 0x00, 0x00, 0x00, 0x68, 0x52, 0x01, 0xf7 }); }, 236024 },
        { "shortDataMessage", [] (Bytes& b) { b[9 + 100] = 0xf7; }, 9 },   // the short message, before the stray bytes after it
    };

    for (const auto& c : cases)
    {
        auto bytes = builtInCopy();
        c.breakIt (bytes);
        const auto r = ImageFraming::checkBuiltInLayout (bytes.data(), bytes.size());
        EXPECT_FALSE (r.ok) << c.name;
        EXPECT_EQ (r.offset, c.offset) << c.name << ": " << r.describe();
    }
}
