/*
    Fuzz target for the image framing checks: whatever the bytes, the checks must end, must not
    read outside the image, and must agree with a plain walk of the messages.

        scripts/fuzz.sh [seconds]
*/

#include "MessageWalk.h"
#include "firmware/ImageFraming.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    void fail (const char* what)
    {
        std::fprintf (stderr, "framing fuzz: %s\n", what);
        std::abort();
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

    if (layout.ok)
    {
        using namespace ImageFraming::BuiltIn;

        if (! stream.ok || size != ImageFraming::BuiltIn::size || expected.messages.size() != messageCount)
            fail ("layout accepted an image of the wrong size or framing");

        for (std::size_t i = 0; i < messageCount; ++i)
            if (expected.messages[i].length != (i == 0 || i + 1 == messageCount ? shortLength : dataLength))
                fail ("layout accepted a message of the wrong length");
    }
    else if (layout.offset > size)
    {
        fail ("layout named an offset outside the image");
    }

    // The texts the user may be shown must be buildable for any result.
    if (stream.describe().empty() || layout.describe().empty())
        fail ("empty description");

    return 0;
}
