#include "ImageFraming.h"

namespace ImageFraming
{
    namespace
    {
        constexpr std::uint8_t sysexStart = 0xf0;
        constexpr std::uint8_t sysexEnd = 0xf7;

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

    Result checkBuiltInLayout (const std::uint8_t* data, std::size_t size)
    {
        auto stream = checkStream (data, size);

        if (! stream.ok)
            return stream;

        std::size_t pos = 0;

        for (std::size_t index = 0; index < stream.messages; ++index)
        {
            const bool opening = index == 0;
            const bool closing = index == BuiltIn::messageCount - 1;

            if (index >= BuiltIn::messageCount)
                return failure (pos, index, "more than " + std::to_string (BuiltIn::messageCount) + " messages");

            const auto expectedLength = (opening || closing) ? BuiltIn::shortLength : BuiltIn::dataLength;

            std::size_t length = 1;
            while (data[pos + length - 1] != sysexEnd)
                ++length;

            if (length != expectedLength)
                return failure (pos, index, "message is " + std::to_string (length) + " bytes, expected "
                                                + std::to_string (expectedLength));

            const std::uint8_t byte6 = opening ? 0x51 : 0x52;
            const std::uint8_t byte7 = (opening || closing) ? 0x01 : 0x00;
            const std::uint8_t expected[] = { 0x00, 0x68, byte6, byte7 };

            for (std::size_t i = 0; i < 4; ++i)
                if (data[pos + 4 + i] != expected[i])
                    return failure (pos + 4 + i, index, "byte " + std::to_string (4 + i) + " is " + hex (data[pos + 4 + i])
                                                            + ", expected " + hex (expected[i]));

            if (data[pos + 1] != 0x00)
                return failure (pos + 1, index, "the manufacturer ID is not in its three-byte form (first byte 00)");

            for (std::size_t i = 1; i <= 3; ++i)
                if (data[pos + i] != data[i])
                    return failure (pos + i, index, "manufacturer ID differs from the first message's");

            pos += length;
        }

        if (stream.messages != BuiltIn::messageCount)
            return failure (size, stream.messages, std::to_string (stream.messages) + " messages, expected "
                                                       + std::to_string (BuiltIn::messageCount));

        return stream;
    }
}
