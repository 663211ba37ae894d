#pragma once

#include "RecordingInterface.h"
#include "firmware/FirmwareBaseClass.h"

#include <gtest/gtest.h>

/**
    Checks that the Tx calls from index `first` on are one whole pass over a SysEx image: one
    call per message, in image order, each the message's own bytes at its place in the image
    (an F0 first, pointers advancing by the previous length), every gap at least n / 3 + 10 ms
    for the earlier message's length n, and the panel disabled at every call.

    The image is walked here byte by byte, independently of the code under test. Returns the
    message lengths.
*/
inline std::vector<std::size_t> expectWholePacedPass (const RecordingInterface& panel,
                                                      const FirmwareBaseClass& image,
                                                      std::size_t first = 0)
{
    const auto* code = image.getCodePtr();
    const auto size = (std::size_t) image.getSize();

    std::vector<std::size_t> starts, lengths;

    for (std::size_t pos = 0; pos < size;)
    {
        auto end = pos;
        while (code[end] != 0xf7)
            ++end;

        starts.push_back (pos);
        lengths.push_back (end - pos + 1);
        pos = end + 1;
    }

    const auto sent = panel.getSent();
    EXPECT_EQ (sent.size(), first + lengths.size()) << "one Tx per message";

    if (sent.size() != first + lengths.size())
        return lengths;

    for (std::size_t i = 0; i < lengths.size(); ++i)
    {
        const auto& call = sent[first + i];
        SCOPED_TRACE ("message " + std::to_string (i));

        EXPECT_EQ (call.data, code + starts[i]);
        EXPECT_EQ (call.bytes.size(), lengths[i]);

        if (call.bytes.size() != lengths[i])
            continue;

        EXPECT_EQ (call.bytes.front(), 0xf0);
        EXPECT_TRUE (std::equal (call.bytes.begin(), call.bytes.end(), code + starts[i]));
        EXPECT_FALSE (call.enabled) << "the panel must be disabled while a message goes out";

        if (i > 0)
        {
            const auto pause = (double) (lengths[i - 1] / 3 + 10);
            EXPECT_GE (call.timeMs - sent[first + i - 1].timeMs, pause) << "after a " << lengths[i - 1] << "-byte message";
        }
    }

    return lengths;
}
