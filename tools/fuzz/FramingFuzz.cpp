/*
    Fuzz target for the image framing checks: whatever the bytes, the checks must end, must not
    read outside the image, and must agree with a plain walk of the messages.

        scripts/fuzz.sh [seconds]
*/

#include "../../firmware/ImageFraming.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's length, so AddressSanitizer sees any read beyond it.
    std::vector<std::uint8_t> image (data, data + size);
    const auto* bytes = image.empty() ? nullptr : image.data();

    const auto stream = ImageFraming::checkStream (bytes, image.size());
    const auto layout = ImageFraming::checkBuiltInLayout (bytes, image.size());

    if (stream.ok)
    {
        // Every message must run from an F0 to the first F7 after it, filling the image.
        std::size_t pos = 0, messages = 0;
        while (pos < size)
        {
            if (data[pos] != 0xf0)
                std::abort();
            auto end = pos + 1;
            while (end < size && data[end] != 0xf7)
                if (data[end++] >= 0x80)
                    std::abort();
            if (end == size)
                std::abort();
            pos = end + 1;
            ++messages;
        }
        if (messages != stream.messages)
            std::abort();
    }
    else if (stream.offset > size)
        std::abort();

    if (layout.ok && (! stream.ok || size != ImageFraming::BuiltIn::size))
        std::abort();

    return 0;
}
