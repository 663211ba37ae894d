#pragma once

#include <cstdint>
#include <vector>

/** Images in the pedal's layout, made here byte by byte: an opening message, data messages,
    a closing message, all with one manufacturer ID; for tests of images from files.
*/
namespace PedalImage
{
    using Bytes = std::vector<std::uint8_t>;

    inline Bytes message (const std::uint8_t* id, std::uint8_t byte6, std::uint8_t byte7, std::size_t length, std::uint8_t seed)
    {
        Bytes m { 0xf0, id[0], id[1], id[2], 0x00, 0x68, byte6, byte7 };

        while (m.size() + 1 < length)
            m.push_back ((std::uint8_t) ((m.size() * 13 + seed) & 0x7f));

        m.push_back (0xf7);
        return m;
    }

    /** dataMessages data messages between the opening and the closing message. */
    inline Bytes make (std::size_t dataMessages, const std::uint8_t* id)
    {
        Bytes image = message (id, 0x51, 0x01, 9, 0);

        for (std::size_t k = 0; k < dataMessages; ++k)
        {
            const auto m = message (id, 0x52, 0x00, 599, (std::uint8_t) k);
            image.insert (image.end(), m.begin(), m.end());
        }

        const auto closing = message (id, 0x52, 0x01, 9, 0);
        image.insert (image.end(), closing.begin(), closing.end());
        return image;
    }

    /** Where message k (0 the opening one) begins. */
    inline std::size_t start (std::size_t k)
    {
        return k == 0 ? 0 : 9 + (k - 1) * 599;
    }

    constexpr std::uint8_t makerId[] = { 0x00, 0x20, 0x33 };   // any maker's three-byte ID but the placeholder's
    constexpr std::uint8_t otherMakerId[] = { 0x00, 0x21, 0x09 };
}
