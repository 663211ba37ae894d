/*
    Checks that a firmware image is a plain run of whole SysEx messages, and that it has the
    layout the pedal's loader expects: the built-in image exactly, an image from a file with
    any number of data messages.

    Plain C++ with no toolkit types: the build-time image generator links this same code,
    so the build, the window and the command-line program judge an image by one rule.
*/

#pragma once

#include <array>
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
        bool inMessage = true;     // the offset lies in message messages + 1 (not in bytes that begin none)
        std::string reason;        // empty when ok

        /** "offset 9 (message 2)", or "offset 9" where the bytes there begin no message. */
        std::string where() const;

        std::string describe() const;  // one line, naming the offset
    };

    /** The stream format every SysEx upload relies on: the image is not empty, every message
        begins with F0 and ends with the first F7 after it, every byte between them is below
        0x80, and the messages fill the image exactly. Every offset it names lies inside the
        image (0 for an empty one): a message the image ends in is named where it begins, and
        bytes that begin with no F0 are named as the kind of file they begin, where they tell it.
    */
    Result checkStream (const std::uint8_t* data, std::size_t size);

    /** One kind of message in the pedal's layout. Every message also carries a three-byte
        manufacturer ID in bytes 1 to 3 (first byte 00, the same in all of them) and 00 68 in
        bytes 4 and 5.
    */
    struct MessageKind
    {
        const char* name;
        std::size_t length;     // F0 to F7, both counted
        std::uint8_t byte6;
        std::uint8_t byte7;
    };

    /** The layout's rows, in the order the messages come: one opening message, one or more data
        messages, one closing message.
    */
    constexpr std::array<MessageKind, 3> messageKinds { {
        { "opening", 9, 0x51, 0x01 },
        { "data", 599, 0x52, 0x00 },
        { "closing", 9, 0x52, 0x01 },
    } };

    constexpr std::uint8_t headerByte4 = 0x00;
    constexpr std::uint8_t headerByte5 = 0x68;

    /** What a layout check asks beyond the rows. */
    struct LayoutRules
    {
        std::size_t dataMessages = 0;               // exactly this many; 0: one or more
        bool refusePlaceholderId = false;           // 00 00 00, which no maker holds
        const std::uint8_t* requiredId = nullptr;   // three bytes the ID must equal; null: any
    };

    /** The stream format, then the layout's rows and the rules, message by message; a fault in
        the whole messages comes before a break in the stream after them, and bytes after a
        whole image are named as such. An image that ends too early is named at its last message.
    */
    Result checkLayout (const std::uint8_t* data, std::size_t size, const LayoutRules& rules);

    namespace BuiltIn
    {
        constexpr std::size_t messageCount = 396;
        constexpr std::size_t shortLength = messageKinds[0].length;
        constexpr std::size_t dataLength = messageKinds[1].length;
        constexpr std::size_t size = 2 * shortLength + (messageCount - 2) * dataLength;
        static_assert (size == 236024, "the built-in image is 236024 bytes");
    }

    /** The built-in image: 396 messages (394 data), 236024 bytes; any manufacturer ID, so
        that the build's placeholder (00 00 00) passes too.
    */
    Result checkBuiltInLayout (const std::uint8_t* data, std::size_t size);

    namespace FromFile
    {
        /** Far above any image of the pedal (the built-in one is 231 KiB), far below what a
            wrong file can be: a larger file is refused before it is read.
        */
        constexpr std::size_t maximumSize = 4 * 1024 * 1024;
    }

    /** An image from a file: any number of data messages, at most FromFile::maximumSize bytes,
        never the placeholder's ID, and, when builtInId is given (a build that carries the real
        image), the built-in image's manufacturer ID.
    */
    Result checkFileImage (const std::uint8_t* data, std::size_t size, const std::uint8_t* builtInId);
}
