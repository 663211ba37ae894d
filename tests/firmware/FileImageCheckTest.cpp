/*
 * Checks the rules by which ImageFraming accepts the bytes of a firmware file: an opening message,
 * at least one data message of 599 bytes, and a closing message, with the same manufacturer ID
 * throughout and nothing after the end. The tests start from a good image built by PedalImage,
 * break one thing at a time and check that the result names the right offset and reason. The size
 * bound and the optional required ID are checked separately.
 */
#include "firmware/ImageFraming.h"
#include "support/PedalImage.h"

#include <gtest/gtest.h>

#include <functional>

using PedalImage::Bytes;
using PedalImage::start;

namespace
{
    // Three data messages: opening at 0, data at 9, 608 and 1207, closing at 1806; 1815 bytes.
    Bytes threeDataMessages()
    {
        return PedalImage::make (3, PedalImage::makerId);
    }

    // An empty vector is passed as a null pointer with size 0. Without requiredId no particular
    // maker's ID is asked for.
    ImageFraming::Result check (const Bytes& b, const std::uint8_t* requiredId = nullptr)
    {
        return ImageFraming::checkFileImage (b.empty() ? nullptr : b.data(), b.size(), requiredId);
    }
}

TEST (FileImageCheck, AnyNumberOfDataMessagesPasses)
{
    for (std::size_t dataMessages : { 1u, 3u, 394u, 500u })
    {
        const auto image = PedalImage::make (dataMessages, PedalImage::makerId);
        const auto r = check (image);
        EXPECT_TRUE (r.ok) << dataMessages << ": " << r.describe();
        // The count includes the opening and the closing message, hence two more than the data
        // messages.
        EXPECT_EQ (r.messages, dataMessages + 2);
    }

    // The built-in rules hold the count to 394 data messages; a file's do not.
    const auto other = PedalImage::make (395, PedalImage::makerId);
    EXPECT_FALSE (ImageFraming::checkBuiltInLayout (other.data(), other.size()).ok);
    // 394 data messages of 599 bytes and two messages of 9 bytes make 236024. The temporary image
    // lives until the end of the statement, so its pointer stays valid during the call.
    EXPECT_TRUE (ImageFraming::checkBuiltInLayout (PedalImage::make (394, PedalImage::makerId).data(), 236024).ok);
}

TEST (FileImageCheck, EachBrokenRuleIsRefusedAtItsOffset)
{
    struct Case
    {
        const char* name;
        std::function<void (Bytes&)> breakIt;
        std::size_t offset;
        const char* says;
    };

    // Both helpers work 20 bytes into message k, well behind the header bytes, so only the length
    // goes wrong. The inserted 11 is below 80 and so a valid data byte, which keeps the length as
    // the only fault.
    const auto eraseDataByte = [] (Bytes& b, std::size_t k) { b.erase (b.begin() + (long) start (k) + 20); };
    const auto insertDataByte = [] (Bytes& b, std::size_t k) { b.insert (b.begin() + (long) start (k) + 20, 0x11); };
    const auto closing = [] { return PedalImage::message (PedalImage::makerId, 0x52, 0x01, 9, 0); };

    // The offsets refer to the bytes after the change. With a closing message put in at 9, the
    // first data message moves to 18 and is the one refused there; with all data messages taken
    // out, the closing message moves up to 9. A wrong length is told at the start of its message,
    // a wrong header byte at the byte itself, as 1806 + 7 for byte 7 of the closing message.
    const std::vector<Case> cases {
        { "dataMessageOneByteShort", [&] (Bytes& b) { eraseDataByte (b, 2); }, start (2), "598 bytes, expected 599" },
        { "dataMessageOneByteLong", [&] (Bytes& b) { insertDataByte (b, 2); }, start (2), "600 bytes, expected 599" },
        { "closingFirst", [] (Bytes& b) { b[6] = 0x52; }, 6, "opening message" },
        { "dataFirst", [] (Bytes& b) { b.erase (b.begin(), b.begin() + 9); }, 6, "opening message" },
        { "secondOpening", [] (Bytes& b) { b[start (2) + 6] = 0x51; b[start (2) + 7] = 0x01; }, start (2) + 6, "data message" },
        { "closingBeforeData", [&] (Bytes& b) { const auto c = closing(); b.insert (b.begin() + 9, c.begin(), c.end()); }, 18, "after the closing message" },
        { "noDataMessage", [&] (Bytes& b) { b.erase (b.begin() + 9, b.begin() + (long) start (4)); }, 9, "no data message" },
        { "noClosingMessage", [] (Bytes& b) { b.resize (start (4)); }, start (3), "ends with this data message, without the closing message" },
        { "byte4", [] (Bytes& b) { b[start (1) + 4] = 0x01; }, start (1) + 4, "byte 4" },
        { "byte5", [] (Bytes& b) { b[start (3) + 5] = 0x69; }, start (3) + 5, "byte 5" },
        { "byte6", [] (Bytes& b) { b[start (1) + 6] = 0x53; }, start (1) + 6, "byte 6" },
        { "byte7", [] (Bytes& b) { b[start (4) + 7] = 0x02; }, start (4) + 7, "byte 7" },
        { "idChangesBetweenMessages", [] (Bytes& b) { b[start (3) + 3] = 0x34; }, start (3) + 3, "differs from the first message's" },
        { "oneByteId", [] (Bytes& b) { b[1] = 0x41; }, 1, "ID is 41, a one-byte ID" },
        { "placeholderId", [] (Bytes& b) { for (std::size_t k = 0; k < 5; ++k) b[start (k) + 2] = b[start (k) + 3] = 0; }, 1, "00 00 00" },
        { "trailingBytes", [] (Bytes& b) { b.push_back (0x00); b.push_back (0x01); }, 1815, "2 bytes after the closing message, which ends a whole image" },
        { "trailingMessage", [&] (Bytes& b) { const auto c = closing(); b.insert (b.end(), c.begin(), c.end()); }, 1815, "after the closing message" },
        { "trailingMessageStart", [] (Bytes& b) { b.push_back (0xf0); }, 1815, "1 byte after the closing message, which ends a whole image" },
        { "empty", [] (Bytes& b) { b.clear(); }, 0, "empty" },
        { "dataByte80", [] (Bytes& b) { b[start (2) + 100] = 0x80; }, start (2) + 100, "inside a message" },
    };

    for (const auto& c : cases)
    {
        // A fresh image for each case, so that one fault cannot hide or shift the next.
        auto bytes = threeDataMessages();
        c.breakIt (bytes);
        const auto r = check (bytes);

        EXPECT_FALSE (r.ok) << c.name;
        EXPECT_EQ (r.offset, c.offset) << c.name << ": " << r.describe();
        EXPECT_NE (r.reason.find (c.says), std::string::npos) << c.name << ": " << r.describe();
    }

    // The edge of a data byte: 7F passes where 80 was refused.
    auto bytes = threeDataMessages();
    // SysEx data bytes have seven bits, so 7F is the highest one allowed and 80 the first that is
    // not.
    bytes[start (2) + 100] = 0x7f;
    EXPECT_TRUE (check (bytes).ok);
}

TEST (FileImageCheck, ABuildWithTheRealImageTakesOnlyItsMakersId)
{
    const auto image = threeDataMessages();
    EXPECT_TRUE (check (image, PedalImage::makerId).ok);

    const auto r = check (image, PedalImage::otherMakerId);
    EXPECT_FALSE (r.ok);
    // The two IDs, 00 20 33 and 00 21 09, agree in their first byte at offset 1, so the first
    // difference is at offset 2.
    EXPECT_EQ (r.offset, 2u) << r.describe();
    EXPECT_NE (r.reason.find ("not the pedal maker's 00 21 09"), std::string::npos) << r.describe();
}

TEST (FileImageCheck, ASizeOverTheBoundIsRefusedWithoutReadingAByte)
{
    constexpr auto bound = ImageFraming::FromFile::maximumSize;

    // No bytes at all behind the pointer: the size alone refuses it.
    const auto over = ImageFraming::checkFileImage (nullptr, bound + 1, nullptr);
    EXPECT_FALSE (over.ok);
    EXPECT_EQ (over.offset, bound);
    EXPECT_NE (over.reason.find ("more than the 4 MiB"), std::string::npos) << over.describe();

    // At the bound the size is no reason: what is wrong is in the bytes.
    Bytes garbage (bound, 0x00);
    const auto at = check (garbage);
    EXPECT_FALSE (at.ok);
    // The first byte is 00 where a message has to begin with F0, so the fault is told at offset 0.
    EXPECT_EQ (at.offset, 0u) << at.describe();
    EXPECT_EQ (at.reason.find ("MiB"), std::string::npos) << at.describe();
}
