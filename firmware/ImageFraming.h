/*
    Checks that a firmware image is a plain run of whole SysEx messages, and that the
    built-in image has the exact layout the pedal's loader expects.

    Plain C++ with no toolkit types: the build-time image generator links this same code,
    so the build and the running application judge an image by one rule.
*/

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ImageFraming
{
    struct Result
    {
        bool ok = false;
        std::size_t offset = 0;    // first byte at which the image breaks its framing
        std::size_t messages = 0;  // whole messages found before the break (all of them when ok)
        std::string reason;        // empty when ok

        std::string describe() const;  // one line, naming the offset
    };

    /** The stream format every SysEx upload relies on: the image is not empty, every message
        begins with F0 and ends with the first F7 after it, every byte between them is below
        0x80, and the messages fill the image exactly.
    */
    Result checkStream (const std::uint8_t* data, std::size_t size);

    /** The built-in image's layout on top of the stream format: 396 messages of lengths 9,
        394 x 599 and 9 (236024 bytes), bytes 4 and 5 being 00 68, bytes 6 and 7 being 51 01,
        52 00 and 52 01 for the opening, data and closing messages, and one three-byte
        manufacturer ID (first byte 00) in all of them.
    */
    Result checkBuiltInLayout (const std::uint8_t* data, std::size_t size);

    namespace BuiltIn
    {
        constexpr std::size_t messageCount = 396;
        constexpr std::size_t shortLength = 9;
        constexpr std::size_t dataLength = 599;
        constexpr std::size_t size = 2 * shortLength + (messageCount - 2) * dataLength;
        static_assert (size == 236024, "the built-in image is 236024 bytes");
    }
}
