/*
    Fuzz target for the image checks: whatever the bytes, the stream check, the built-in
    layout's check and a file's check with the words a person is shown must end, must not read
    outside the image, and must agree with a plain walk of the messages. A file's check takes
    exactly what has the pedal's layout, and every refusal names an offset inside the file and
    a message that is there.

        scripts/fuzz.sh [seconds]
*/

#include "MessageWalk.h"
#include "firmware/FileImage.h"
#include "firmware/ImageFraming.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    void fail (const char* what)
    {
        std::fprintf (stderr, "framing fuzz: %s\n", what);
        std::abort();
    }

    constexpr std::uint8_t makerId[] = { 0x00, 0x20, 0x33 };

    // The pedal's layout, written out plainly: an opening message (9 bytes, 51 01), one or more
    // data messages (599 bytes, 52 00), a closing message (9 bytes, 52 01), each with one
    // three-byte manufacturer ID (never 00 00 00) and 00 68 in bytes 4 and 5.
    bool hasPedalLayout (const std::uint8_t* data, const MessageWalk::Walk& walk, const std::uint8_t* requiredId)
    {
        const auto& messages = walk.messages;

        if (! walk.wellFormed || messages.size() < 3 || data[1] != 0x00 || (data[2] == 0 && data[3] == 0))
            return false;

        if (requiredId != nullptr && std::memcmp (data + 1, requiredId, 3) != 0)
            return false;

        for (std::size_t i = 0; i < messages.size(); ++i)
        {
            const bool first = i == 0;
            const bool last = i + 1 == messages.size();
            const auto* m = data + messages[i].start;

            if (messages[i].length != (first || last ? 9u : 599u))
                return false;

            if (std::memcmp (m + 1, data + 1, 3) != 0 || m[4] != 0x00 || m[5] != 0x68)
                return false;

            if (m[6] != (first ? 0x51 : 0x52) || m[7] != (first || last ? 0x01 : 0x00))
                return false;
        }

        return true;
    }

    // A refusal names an offset inside the file, and "(message N)" only where message N is
    // there: it begins with F0 at or before the offset, and a whole one holds the offset.
    void checkRefusal (const ImageFraming::Result& r, const std::uint8_t* data, std::size_t size, const MessageWalk::Walk& walk)
    {
        if (size > 0 ? r.offset >= size : r.offset != 0)
            fail ("named an offset outside the file");

        if (! r.inMessage)
            return;

        const auto& whole = walk.messages;

        if (r.messages > whole.size())
            fail ("named a message after the break");

        const auto start = r.messages < whole.size() ? whole[r.messages].start
                                                     : (whole.empty() ? 0 : whole.back().start + whole.back().length);

        if (start >= size || data[start] != 0xf0 || start > r.offset)
            fail ("named a message that does not begin at or before the offset");

        if (r.messages < whole.size() && r.offset >= start + whole[r.messages].length)
            fail ("named a message that does not hold the offset");
    }

    void checkFile (const std::uint8_t* bytes, std::size_t size, const MessageWalk::Walk& walk, const std::uint8_t* requiredId)
    {
        const auto r = ImageFraming::checkFileImage (bytes, size, requiredId);
        const auto words = FileImage::refusalOf (bytes, size, requiredId);

        if (r.ok != (size > 0 && hasPedalLayout (bytes, walk, requiredId)))
            fail (r.ok ? "a file's check took what is not the pedal's layout" : "a file's check refused the pedal's layout");

        if (r.ok != words.isEmpty())
            fail ("the words do not match the check");

        if (r.ok)
            return;

        checkRefusal (r, bytes, size, walk);

        if (! words.contains ("at offset " + juce::String ((juce::int64) r.offset)) || r.reason.empty())
            fail ("the words do not name the offset and a reason");
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's length, so AddressSanitizer sees any read beyond it.
    std::vector<std::uint8_t> image (data, data + size);
    const auto* bytes = image.empty() ? nullptr : image.data();

    const auto stream = ImageFraming::checkStream (bytes, image.size());
    const auto layout = ImageFraming::checkBuiltInLayout (bytes, image.size());
    const auto expected = MessageWalk::walk (data, size);

    if (stream.ok != expected.wellFormed)
        fail (stream.ok ? "accepted an image that is not a run of whole messages"
                        : "refused a run of whole messages");

    if (stream.offset != expected.breakOffset)
        fail ("named the wrong offset");

    if (stream.messages != expected.messages.size())
        fail ("counted the wrong number of whole messages");

    if (! stream.ok)
        checkRefusal (stream, bytes, size, expected);

    if (layout.ok)
    {
        using namespace ImageFraming::BuiltIn;

        if (! stream.ok || size != ImageFraming::BuiltIn::size || expected.messages.size() != messageCount)
            fail ("layout accepted an image of the wrong size or framing");

        for (std::size_t i = 0; i < messageCount; ++i)
            if (expected.messages[i].length != (i == 0 || i + 1 == messageCount ? shortLength : dataLength))
                fail ("layout accepted a message of the wrong length");
    }
    else
    {
        checkRefusal (layout, bytes, size, expected);
    }

    checkFile (bytes, size, expected, nullptr);
    checkFile (bytes, size, expected, makerId);

    // The texts the user may be shown must be buildable for any result.
    if (stream.describe().empty() || layout.describe().empty())
        fail ("empty description");

    return 0;
}
