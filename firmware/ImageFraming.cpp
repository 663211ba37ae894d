/*
 * Judges a firmware image in two passes and reports the first fault as a Result with an offset and
 * a reason. checkStream splits the bytes into F0 to F7 messages and counts them; walkLayout then
 * takes that count and holds each message to its row in messageKinds and to the LayoutRules.
 * checkLayout joins the two and decides which fault to tell when both have one, while
 * checkBuiltInLayout and checkFileImage only choose the rules. The helpers read bytes without
 * bounds checks, so they rely on the stream pass having run first over the same data.
 */
#include "ImageFraming.h"

#include <cstring>

namespace ImageFraming
{
    namespace
    {
        constexpr std::uint8_t sysexStart = 0xf0;
        constexpr std::uint8_t sysexEnd = 0xf7;

        // These are references, not copies: walkLayout compares the address kindOf returns with
        // &closing and &dataKind, and copies would never match. The indexes follow the order of
        // the rows in messageKinds.
        const MessageKind& opening = messageKinds[0];
        const MessageKind& dataKind = messageKinds[1];
        const MessageKind& closing = messageKinds[2];

        // Callers pass a message's zero-based index as messages, since it equals the number of
        // whole messages before it; where() adds 1 for the reader.
        Result failure (std::size_t offset, std::size_t messages, std::string reason, bool inMessage = true)
        {
            Result r;
            r.offset = offset;
            r.messages = messages;
            r.inMessage = inMessage;
            r.reason = std::move (reason);
            return r;
        }

        std::string hex (unsigned value)
        {
            static const char digits[] = "0123456789ABCDEF";
            // Braces give a string of these two characters; with parentheses the first would be
            // taken as a repeat count. Example: 0x68 gives digits[6] and digits[8], "68".
            return std::string { digits[(value >> 4) & 15], digits[value & 15] };
        }

        std::string idText (const std::uint8_t* id)
        {
            return hex (id[0]) + " " + hex (id[1]) + " " + hex (id[2]);
        }

        std::string bytesText (std::size_t count)
        {
            return std::to_string (count) + (count == 1 ? " byte" : " bytes");
        }

        std::string kindText (const MessageKind& kind)
        {
            return std::string ("the ") + kind.name + " message (" + hex (kind.byte6) + " " + hex (kind.byte7) + ")";
        }

        // The size is tested first, so memcmp never reads past a file shorter than the text.
        bool beginsWith (const std::uint8_t* data, std::size_t size, const char* text)
        {
            const auto length = std::strlen (text);
            return size >= length && std::memcmp (data, text, length) == 0;
        }

        bool isHexDigit (std::uint8_t c)
        {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        }

        bool isSeparator (std::uint8_t c)
        {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
        }

        // What a file that does not begin with F0 is, where its first bytes tell it, and what
        // its owner can do with it; empty when they tell nothing.
        std::string kindOfFile (const std::uint8_t* data, std::size_t size)
        {
            if (beginsWith (data, size, "MThd"))
                return "the file is a Standard MIDI File (it begins with MThd), not SysEx: "
                       "a MIDI tool can save the SysEx messages in it as a .syx file";

            if (beginsWith (data, size, "PK\x03\x04"))
                return "the file is a ZIP archive (it begins with PK 03 04): unpack it and open the .syx file inside";

            // The form type is in bytes 8 to 11, after RIFF and a four-byte size; a file under 12
            // bytes cannot show it and is told only as RIFF.
            if (beginsWith (data, size, "RIFF"))
                return size >= 12 && std::memcmp (data + 8, "WAVE", 4) == 0
                           ? "the file is a WAV sound file (it begins with RIFF and WAVE), not SysEx"
                           : "the file is a RIFF file (it begins with RIFF), not SysEx";

            if (size >= 3 && data[0] == ':' && isHexDigit (data[1]) && isHexDigit (data[2]))
                return "the file is an Intel HEX file (text records that begin with a colon), not SysEx: "
                       "the pedal takes its firmware as a .syx file of SysEx messages";

            std::size_t pos = 0;

            while (pos < size && isSeparator (data[pos]))
                ++pos;

            // The character after F0 must be a separator, a hex digit or the end, so "F0 00" and
            // "f000" match but "F0x" does not. The pos + 2 == size test comes before data[pos + 2]
            // is read.
            if (pos + 2 <= size && (data[pos] == 'F' || data[pos] == 'f') && data[pos + 1] == '0'
                && (pos + 2 == size || isSeparator (data[pos + 2]) || isHexDigit (data[pos + 2])))
                return "the file is SysEx written as hex text (the characters F0 and on), not its bytes: "
                       "convert the text to a binary .syx file with a MIDI or hex tool, then open that";

            return {};
        }

        // Needs a message of at least 8 bytes. Both bytes are compared because data (52 00) and
        // closing (52 01) differ only in byte 7. Null means that no row matches.
        const MessageKind* kindOf (const std::uint8_t* message)
        {
            for (const auto& kind : messageKinds)
                if (message[6] == kind.byte6 && message[7] == kind.byte7)
                    return &kind;

            return nullptr;
        }

        // Counts F0 and F7 both: F0 7E F7 at pos gives end = pos + 2 and length 3. The loop has no
        // bound, so pos must be the start of a message that checkStream found whole.
        std::size_t lengthAt (const std::uint8_t* data, std::size_t pos)
        {
            auto end = pos;

            while (data[end] != sysexEnd)
                ++end;

            return end - pos + 1;
        }

        // The first message's manufacturer ID decides what the file is: a fault there names
        // it in the form it has. Empty when it has the three-byte form or is cut too short to tell.
        std::string firstIdProblem (const std::uint8_t* m, std::size_t length)
        {
            // In a two-byte message, F0 F7, m[1] is the end byte and would be misread as an ID.
            if (length < 3 || m[1] == 0x00)
                return {};

            if (m[1] == 0x7e)
                return "this is a universal non-real-time SysEx message (7E), not the pedal's firmware";

            if (m[1] == 0x7f)
                return "this is a universal real-time SysEx message (7F), not the pedal's firmware";

            return "the manufacturer ID is " + hex (m[1]) + ", a one-byte ID: this is SysEx for another maker's device, "
                   "not the pedal's firmware, whose ID has three bytes (00 and two more)";
        }

        // Added to a fault in the first message of SysEx that has a three-byte ID.
        std::string idNote (const std::uint8_t* m, std::size_t length)
        {
            // Five bytes is the least that holds F0, a three-byte ID and F7; in anything shorter
            // idText would take the F7, or bytes beyond it, for part of the ID.
            if (length < 5 || m[1] != 0x00)
                return {};

            return " (SysEx with the manufacturer ID " + idText (m + 1) + ", not in the pedal's layout)";
        }

        // Bytes 1 to 5: the manufacturer ID and 00 68, held to the first message's ID and the rules.
        Result checkHeader (const std::uint8_t* data, std::size_t pos, std::size_t index, const LayoutRules& rules)
        {
            const auto* m = data + pos;

            // Message 0 begins at pos 0, so the offsets here are plain byte numbers.
            // firstIdProblem has already made sure that m[1] is 00, which leaves only m[2] and
            // m[3] to test for the placeholder.
            if (index == 0)
            {
                if (rules.refusePlaceholderId && m[2] == 0 && m[3] == 0)
                    return failure (1, 0, "the manufacturer ID is 00 00 00, the placeholder's, which no maker holds: "
                                          "this is not the pedal's firmware");

                if (rules.requiredId != nullptr)
                    for (std::size_t i = 0; i < 3; ++i)
                        if (m[1 + i] != rules.requiredId[i])
                            return failure (1 + i, 0, "the manufacturer ID is " + idText (m + 1) + ", not the pedal maker's "
                                                          + idText (rules.requiredId));
            }

            // For message 0 this compares the ID with itself and passes. Later messages thereby
            // inherit all that was checked on the first one, the leading 00 included.
            for (std::size_t i = 1; i <= 3; ++i)
                if (m[i] != data[i])
                    return failure (pos + i, index, "the manufacturer ID " + idText (m + 1) + " differs from the first message's "
                                                        + idText (data + 1));

            const std::uint8_t header[] = { headerByte4, headerByte5 };

            for (std::size_t i = 0; i < 2; ++i)
                if (m[4 + i] != header[i])
                    return failure (pos + 4 + i, index, "byte " + std::to_string (4 + i) + " is " + hex (m[4 + i])
                                                            + ", expected " + hex (header[i]));

            Result r;
            r.ok = true;
            return r;
        }

        // Bytes from offset to the end that follow a closing message.
        Result afterClosing (const std::uint8_t* data, std::size_t offset, std::size_t size, std::size_t messages, bool wholeImage)
        {
            const auto count = size - offset;
            return failure (offset, messages,
                            bytesText (count) + " after the closing message, "
                                + (wholeImage ? "which ends a whole image: the file should end there"
                                              : "where the image must end")
                                + (count == 1 ? " (the byte is " : " (they begin with ") + hex (data[offset]) + ")",
                            data[offset] == sysexStart);
        }

        // Carries the fault together with whether it is only a shortage of messages, which lets
        // checkLayout blame a break in the stream instead.
        struct LayoutWalk
        {
            Result result;
            bool endsEarly = false;   // every message so far is right, but the image ends before its layout does
        };

        LayoutWalk ended (Result r)
        {
            return { std::move (r), true };
        }

        // The layout's rows and the rules over the first count whole messages, which fill size bytes.
        LayoutWalk walkLayout (const std::uint8_t* data, std::size_t size, std::size_t count, const LayoutRules& rules)
        {
            const bool fixedCount = rules.dataMessages > 0;
            // Message 0 is the opening, so 394 data messages put the closing one at index 395, 396
            // in all. Without a fixed number the last message is expected to close the image; a
            // count of 0 would wrap round here.
            const auto closingIndex = fixedCount ? rules.dataMessages + 1 : count - 1;
            const auto expectedCount = std::to_string (closingIndex + 1);
            std::size_t pos = 0;

            for (std::size_t index = 0; index < count; ++index)
            {
                if (fixedCount && index > closingIndex)
                    return { failure (pos, index, "more than " + expectedCount + " messages") };

                const auto* m = data + pos;
                const auto length = lengthAt (data, pos);
                const auto note = index == 0 ? idNote (m, length) : std::string();

                // Comes before the length test, so that a short foreign message such as F0 7E 00
                // 06 01 F7 is named for what it is and not merely called too short.
                if (index == 0)
                    if (const auto problem = firstIdProblem (m, length); ! problem.empty())
                        return { failure (1, 0, problem) };

                // The opening's 9 bytes are the shortest length in the table. Past this point
                // bytes 1 to 7 are sure to lie before the F7, as checkHeader and kindOf need.
                if (length < opening.length)
                    return { failure (pos, index, "a message of " + std::to_string (length) + " bytes, shorter than any of the pedal's ("
                                                      + std::to_string (opening.length) + ")" + note) };

                auto header = checkHeader (data, pos, index, rules);

                if (! header.ok)
                {
                    if (header.offset >= pos + 4)   // bytes 4 and 5; an ID fault names the ID itself
                        header.reason += note;

                    return { header };
                }

                const auto* actual = kindOf (m);

                // A well-formed closing message before its place. One of the wrong length is not
                // taken as the end of the image and falls through to the byte comparison, which
                // faults its byte 7.
                if (actual == &closing && length == closing.length && index > 0 && index < closingIndex)
                {
                    // Without a fixed number closingIndex is count - 1, so more messages always
                    // follow here; only a fixed number can reach the early end below.
                    if (index + 1 < count)
                        return { afterClosing (data, pos + length, size, index + 1, false) };

                    return ended (failure (pos, index, "the image ends with a closing message after " + std::to_string (index + 1)
                                                           + " messages, expected " + expectedCount));
                }

                // A file that ends too early: a data message where the closing message belongs.
                const bool endsWithData = ! fixedCount && index == closingIndex && index > 0 && actual == &dataKind;
                // Index 0 must be the opening even when it is the only message. With endsWithData
                // the last message is held to the data row, so its length is still checked before
                // the missing closing message is told.
                const auto& expected = index == 0 ? opening : (index == closingIndex && ! endsWithData ? closing : dataKind);

                if (actual != &expected)
                {
                    // The kinds differ in at least one of the two bytes, so if byte 6 agrees, byte
                    // 7 is at fault. Where data is expected, a stray opening (51 01) is faulted at
                    // byte 6, a closing one (52 01) at byte 7.
                    const auto at = m[6] != expected.byte6 ? 6u : 7u;
                    const auto wanted = at == 6 ? expected.byte6 : expected.byte7;
                    return { failure (pos + at, index, "byte " + std::to_string (at) + " is " + hex (m[at]) + ", expected "
                                                           + hex (wanted) + " for " + kindText (expected) + note) };
                }

                if (! fixedCount && index == 1 && actual == &closing)
                    return { failure (pos, index, "no data message between the opening and the closing message") };

                if (length != expected.length)
                    return { failure (pos, index, std::string ("the ") + expected.name + " message is " + std::to_string (length)
                                                      + " bytes, expected " + std::to_string (expected.length) + note) };

                if (endsWithData)
                    return ended (failure (pos, index, "the image ends with this data message, without " + kindText (closing)));

                if (index + 1 == count && count < 3 && ! fixedCount)
                    return ended (failure (pos, index, "the image ends with " + kindText (opening) + ", without data messages and "
                                                           + kindText (closing)));

                // Too many messages were refused at the top of the loop, so a differing count
                // means too few: 200 whole messages of 396 end here.
                if (index + 1 == count && fixedCount && count != closingIndex + 1)
                    return ended (failure (pos, index, "the image ends with this message, the last of " + std::to_string (count)
                                                           + ", expected " + expectedCount));

                pos += length;
            }

            Result r;
            r.ok = true;
            return { r };
        }

        // Gives the offset just past the last F7 of the first count messages, which is where a
        // broken stream's remaining bytes begin.
        std::size_t lengthOfMessages (const std::uint8_t* data, std::size_t count)
        {
            std::size_t pos = 0;

            for (std::size_t i = 0; i < count; ++i)
                pos += lengthAt (data, pos);

            return pos;
        }
    }

    std::string Result::where() const
    {
        return "offset " + std::to_string (offset) + (inMessage ? " (message " + std::to_string (messages + 1) + ")" : std::string());
    }

    std::string Result::describe() const
    {
        if (ok)
            return "image is well formed: " + std::to_string (messages) + " messages";

        return "image breaks its framing at " + where() + ": " + reason;
    }

    // Each turn of the loop takes one message, and pos is at its first byte. Example: F0 00 F7 F0
    // counts one message and moves pos to 3, then fails there because the second has no F7, told
    // as offset 3 (message 2).
    Result checkStream (const std::uint8_t* data, std::size_t size)
    {
        if (data == nullptr || size == 0)
            return failure (0, 0, "the image is empty", false);

        std::size_t messages = 0;
        std::size_t pos = 0;

        while (pos < size)
        {
            if (data[pos] != sysexStart)
            {
                // The kind of file is guessed only at the very start; after a whole message the
                // bytes are SysEx with something wrong in between.
                if (messages > 0)
                    return failure (pos, messages, "byte " + hex (data[pos]) + " where a message should begin with F0", false);

                const auto kind = kindOfFile (data, size);
                return failure (pos, 0, kind.empty() ? "the image does not begin with F0 (its first byte is " + hex (data[pos]) + ")"
                                                     : kind,
                                false);
            }

            auto end = pos + 1;

            // Stops at the first byte with its high bit set, whatever it is. Only F7 is then
            // accepted, so a second F0 or a real-time byte such as F8 inside a message is a fault
            // at its own offset.
            while (end < size && data[end] < 0x80)
                ++end;

            if (end == size)
                return failure (pos, messages, "the message that begins here has no F7: the image ends " + bytesText (size - pos)
                                                   + " into it");

            if (data[end] != sysexEnd)
                return failure (end, messages, "byte " + hex (data[end]) + " inside a message (only F7 may end it)");

            ++messages;
            pos = end + 1;
        }

        Result r;
        r.ok = true;
        r.offset = size;
        r.messages = messages;
        return r;
    }

    Result checkLayout (const std::uint8_t* data, std::size_t size, const LayoutRules& rules)
    {
        const auto stream = checkStream (data, size);

        if (stream.ok)
        {
            const auto walk = walkLayout (data, size, stream.messages, rules);
            // The stream's result is returned on success because it holds the message count and
            // the size; the walk's own success leaves both at 0.
            return walk.result.ok ? stream : walk.result;
        }

        // walkLayout needs at least one whole message.
        if (stream.messages == 0)
            return stream;

        // The whole messages before the break come first: a fault in them is told before it,
        // and where they make a whole image, what follows is told as bytes after it.
        const auto whole = lengthOfMessages (data, stream.messages);
        const auto before = walkLayout (data, whole, stream.messages, rules);

        if (before.result.ok)
            return afterClosing (data, whole, size, stream.messages, true);

        // If the whole messages are right but too few, the break explains the shortage and is the
        // better reason: an opening, some data messages and a cut-off one are told as the cut. Any
        // other fault came earlier in the image and wins.
        return before.endsEarly ? stream : before.result;
    }

    Result checkBuiltInLayout (const std::uint8_t* data, std::size_t size)
    {
        LayoutRules rules;
        // Leaves out the opening and closing messages, 396 - 2 = 394. Total size needs no test of
        // its own, as the fixed count and lengths give 9 + 394 * 599 + 9 = 236024.
        rules.dataMessages = BuiltIn::messageCount - 2;
        return checkLayout (data, size, rules);
    }

    Result checkFileImage (const std::uint8_t* data, std::size_t size, const std::uint8_t* builtInId)
    {
        // Tested before data is touched. An image of exactly 4 MiB passes, and the offset named is
        // the first byte beyond the limit.
        if (size > FromFile::maximumSize)
            return failure (FromFile::maximumSize, 0, std::to_string (size) + " bytes, more than the "
                                                          + std::to_string (FromFile::maximumSize / (1024 * 1024))
                                                          + " MiB that any image of the pedal fits in",
                            false);

        LayoutRules rules;
        rules.refusePlaceholderId = true;
        rules.requiredId = builtInId;
        return checkLayout (data, size, rules);
    }
}
