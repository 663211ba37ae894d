#pragma once

#include "FirmwareBaseClass.h"

/**
    An image read whole from a file; the file's name without its extension becomes the product.
    A missing file, one that is not a regular file (a FIFO, a device), one that cannot be read
    whole, or one too large for the protocols' 32-bit byte counts gives an empty image (size 0)
    after telling the user in a message box.
*/
class FirmwareFormFileClass final : public FirmwareBaseClass
{
public:
    explicit FirmwareFormFileClass (juce::String path);
    ~FirmwareFormFileClass() override;

    /** The largest image both protocols can count (the fixed-block one keeps a signed 32-bit count). */
    static constexpr juce::int64 maximumSize = 0x7fffffff;

    /** Reads exactly length bytes into block; false if the stream failed or ended early. */
    static bool readWhole (juce::InputStream& stream, juce::int64 length, juce::MemoryBlock& block);

private:
    std::unique_ptr<juce::MemoryBlock> memoryBlock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareFormFileClass)
};
