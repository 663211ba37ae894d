#pragma once

#include "FirmwareBaseClass.h"

/**
    An image read whole from a file; the file's name without its extension becomes the product.
    A missing file, one that is not a regular file (a FIFO, a device), one that cannot be read
    whole, or one larger than the limit gives an empty image (size 0). The one-argument
    constructor tells the user why in a message box; the other says it to its caller only.

    Reading checks nothing of the bytes: FileImage (FileImage.h) is what checks a file before
    it is used.
*/
class FirmwareFormFileClass final : public FirmwareBaseClass
{
public:
    enum class ReadProblem
    {
        none,
        missing,        // no file there, or a directory
        notRegular,     // a pipe, a device: reading could block or never end
        tooLarge,       // larger than the limit; not read
        unreadable      // could not be opened or read whole
    };

    explicit FirmwareFormFileClass (juce::String path);
    FirmwareFormFileClass (juce::String path, juce::int64 sizeLimit, ReadProblem& problem);
    ~FirmwareFormFileClass() override;

    /** The largest image both protocols can count (the fixed-block one keeps a signed 32-bit count). */
    static constexpr juce::int64 maximumSize = 0x7fffffff;

    /** Reads exactly length bytes into block; false if the stream failed or ended early. */
    static bool readWhole (juce::InputStream& stream, juce::int64 length, juce::MemoryBlock& block);

    /** The file, as the path given was resolved (a relative path from the working directory). */
    const juce::File& getFile() const noexcept { return file; }

private:
    ReadProblem load (juce::int64 sizeLimit);

    juce::File file;
    std::unique_ptr<juce::MemoryBlock> memoryBlock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareFormFileClass)
};
