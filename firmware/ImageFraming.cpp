#include "ImageFraming.h"

namespace ImageFraming
{
    namespace
    {
        constexpr std::uint8_t sysexStart = 0xf0;
        constexpr std::uint8_t sysexEnd = 0xf7;

        const MessageKind& opening = messageKinds[0];
        const MessageKind& dataKind = messageKinds[1];
        const MessageKind& closing = messageKinds[2];

        Result failure (std::size_t offset, std::size_t messages, std::string reason)
        {
            Result r;
            r.offset = offset;
            r.messages = messages;
            r.reason = std::move (reason);
            return r;
        }

        std::string hex (unsigned value)
        {
            static const char digits[] = "0123456789abcdef";
            return std::string { digits[(value >> 4) & 15], digits[value & 15] };
        }

        std::string idText (const std::uint8_t* id)
        {
            return hex (id[0]) + " " + hex (id[1]) + " " + hex (id[2]);
        }

        std::string kindText (const MessageKind& kind)
        {
            return std::string ("the ") + kind.name + " message (" + hex (kind.byte6) + " " + hex (kind.byte7) + ")";
        }

        const MessageKind* kindOf (const std::uint8_t* message)
        {
            for (const auto& kind : messageKinds)
                if (message[6] == kind.byte6 && message[7] == kind.byte7)
                    return &kind;

            return nullptr;
        }

        std::size_t lengthAt (const std::uint8_t* data, std::size_t pos)
        {
            auto end = pos;

            while (data[end] != sysexEnd)
                ++end;

            return end - pos + 1;
        }

        // Bytes 1 to 5: the manufacturer ID and 00 68, held to the first message's ID and the rules.
        Result checkHeader (const std::uint8_t* data, std::size_t pos, std::size_t index, const LayoutRules& rules)
        {
            const auto* m = data + pos;

            if (m[1] != 0x00)
                return failure (pos + 1, index, "the manufacturer ID is not in its three-byte form (first byte 00)");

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

            for (std::size_t i = 1; i <= 3; ++i)
                if (m[i] != data[i])
                    return failure (pos + i, index, "the manufacturer ID differs from the first message's");

            const std::uint8_t header[] = { headerByte4, headerByte5 };

            for (std::size_t i = 0; i < 2; ++i)
                if (m[4 + i] != header[i])
                    return failure (pos + 4 + i, index, "byte " + std::to_string (4 + i) + " is " + hex (m[4 + i])
                                                            + ", expected " + hex (header[i]));

            Result r;
            r.ok = true;
            return r;
        }
    }

    std::string Result::describe() const
    {
        if (ok)
            return "image is well formed: " + std::to_string (messages) + " messages";

        return "image breaks its framing at offset " + std::to_string (offset)
               + " (message " + std::to_string (messages + 1) + "): " + reason;
    }

    Result checkStream (const std::uint8_t* data, std::size_t size)
    {
        if (data == nullptr || size == 0)
            return failure (0, 0, "the image is empty");

        std::size_t messages = 0;
        std::size_t pos = 0;

        while (pos < size)
        {
            if (data[pos] != sysexStart)
                return failure (pos, messages, messages == 0 ? "the image does not begin with F0"
                                                             : "byte " + hex (data[pos]) + " where a message should begin with F0");

            auto end = pos + 1;

            while (end < size && data[end] < 0x80)
                ++end;

            if (end == size)
                return failure (size, messages, "the last message has no F7 before the image ends");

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
        auto stream = checkStream (data, size);

        if (! stream.ok)
            return stream;

        const auto count = stream.messages;
        const bool fixedCount = rules.dataMessages > 0;
        const auto closingIndex = fixedCount ? rules.dataMessages + 1 : count - 1;
        std::size_t pos = 0;

        for (std::size_t index = 0; index < count; ++index)
        {
            if (fixedCount && index > closingIndex)
                return failure (pos, index, "more than " + std::to_string (closingIndex + 1) + " messages");

            const auto length = lengthAt (data, pos);

            if (length < opening.length)
                return failure (pos, index, "a message of " + std::to_string (length) + " bytes, shorter than any of the pedal's ("
                                                + std::to_string (opening.length) + ")");

            const auto header = checkHeader (data, pos, index, rules);

            if (! header.ok)
                return header;

            const auto& expected = index == 0 ? opening : (index == closingIndex ? closing : dataKind);
            const auto* actual = kindOf (data + pos);

            if (actual == &closing && length == closing.length && index > 0 && index < closingIndex)
                return failure (pos + length, index + 1, "bytes after the closing message (the image must end with it)");

            if (! fixedCount && index == closingIndex && index > 0 && actual == &dataKind)
                return failure (size, count, "the image ends without " + kindText (closing));

            if (actual != &expected)
            {
                const auto at = data[pos + 6] != expected.byte6 ? 6u : 7u;
                const auto wanted = at == 6 ? expected.byte6 : expected.byte7;
                return failure (pos + at, index, "byte " + std::to_string (at) + " is " + hex (data[pos + at]) + ", expected "
                                                     + hex (wanted) + " for " + kindText (expected));
            }

            if (! fixedCount && index == 1 && actual == &closing)
                return failure (pos, index, "no data message between the opening and the closing message");

            if (length != expected.length)
                return failure (pos, index, std::string ("the ") + expected.name + " message is " + std::to_string (length)
                                                + " bytes, expected " + std::to_string (expected.length));

            pos += length;
        }

        if (fixedCount && count != closingIndex + 1)
            return failure (size, count, std::to_string (count) + " messages, expected " + std::to_string (closingIndex + 1));

        if (! fixedCount && count < 3)
            return failure (size, count, "the image ends without " + kindText (closing));

        return stream;
    }

    Result checkBuiltInLayout (const std::uint8_t* data, std::size_t size)
    {
        LayoutRules rules;
        rules.dataMessages = BuiltIn::messageCount - 2;
        return checkLayout (data, size, rules);
    }

    Result checkFileImage (const std::uint8_t* data, std::size_t size, const std::uint8_t* builtInId)
    {
        if (size > FromFile::maximumSize)
            return failure (FromFile::maximumSize, 0, std::to_string (size) + " bytes, more than the "
                                                          + std::to_string (FromFile::maximumSize / (1024 * 1024))
                                                          + " MiB that any image of the pedal fits in");

        LayoutRules rules;
        rules.refusePlaceholderId = true;
        rules.requiredId = builtInId;
        return checkLayout (data, size, rules);
    }
}
