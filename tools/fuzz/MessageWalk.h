#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/**
    The fuzz targets' oracle: a plain byte-by-byte walk of a SysEx image that shares no code with
    the program. An image is well formed when it is not empty and is a run of messages, each an
    F0, then bytes below 0x80, then an F7, that fill it exactly.
*/
namespace MessageWalk
{
    struct Message
    {
        std::size_t start;
        std::size_t length;  // F0 and F7 included
    };

    struct Walk
    {
        bool wellFormed = false;
        std::size_t breakOffset = 0;    // where the framing breaks (the size when it does not)
        std::vector<Message> messages;  // the whole messages before the break
    };

    inline Walk walk (const std::uint8_t* data, std::size_t size)
    {
        Walk w;
        std::size_t pos = 0;

        while (pos < size)
        {
            if (data[pos] != 0xf0)
            {
                w.breakOffset = pos;
                return w;
            }

            auto end = pos + 1;

            for (; end < size; ++end)
                if (data[end] >= 0x80)
                    break;

            if (end == size)
            {
                w.breakOffset = pos;   // a message the image ends in is named where it begins
                return w;
            }

            if (data[end] != 0xf7)
            {
                w.breakOffset = end;
                return w;
            }

            w.messages.push_back ({ pos, end + 1 - pos });
            pos = end + 1;
        }

        w.wellFormed = size > 0;
        w.breakOffset = size;
        return w;
    }
}
