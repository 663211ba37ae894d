#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/**
    For the measuring tools: an image split into its SysEx messages (each ending at an F7), and the
    pause the upload must keep after an n-byte message. Plain and independent of the protocol's
    own code, so a tool that checks the protocol does not take its word for it.
*/
namespace ImageMessages
{
    using Message = std::vector<std::uint8_t>;

    inline std::vector<Message> split (const std::uint8_t* code, std::size_t size)
    {
        std::vector<Message> messages;
        std::size_t start = 0;

        for (std::size_t i = 0; i < size; ++i)
        {
            if (code[i] == 0xf7)
            {
                messages.emplace_back (code + start, code + i + 1);
                start = i + 1;
            }
        }

        return messages;
    }

    /** n / 3 + 10 ms, in whole milliseconds as the upload counts them. */
    inline double requiredPauseMs (const Message& message)
    {
        return (double) (message.size() / 3 + 10);
    }
}
