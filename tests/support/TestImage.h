#pragma once

#include "firmware/FirmwareBaseClass.h"

#include <initializer_list>
#include <vector>

/** An image made of given bytes, for protocol tests. */
class TestImage final : public FirmwareBaseClass
{
public:
    explicit TestImage (std::vector<juce::uint8> bytesToHold)
        : FirmwareBaseClass ("Test", "0", 0)
        , bytes (std::move (bytesToHold))
    {
        codePtr = bytes.empty() ? nullptr : bytes.data();
        size = (juce::int64) bytes.size();
    }

    /** Whole SysEx messages of the given lengths (F0 and F7 included, each at least 2), back to
        back, with 7-bit data bytes between.
    */
    static std::vector<juce::uint8> sysex (std::initializer_list<std::size_t> lengths)
    {
        std::vector<juce::uint8> out;

        for (auto length : lengths)
        {
            out.push_back (0xf0);

            for (std::size_t i = 0; i + 2 < length; ++i)
                out.push_back ((juce::uint8) ((out.size() * 7) & 0x7f));

            out.push_back (0xf7);
        }

        return out;
    }

    /** count bytes that mean nothing in particular, status bytes included. */
    static std::vector<juce::uint8> raw (std::size_t count)
    {
        std::vector<juce::uint8> out (count);

        for (std::size_t i = 0; i < count; ++i)
            out[i] = (juce::uint8) (i * 37 + 0xf0);

        return out;
    }

private:
    std::vector<juce::uint8> bytes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestImage)
};
