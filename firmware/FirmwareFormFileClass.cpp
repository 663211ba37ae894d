/*
 * Reads a firmware file whole into memory and offers it through the base class's pointer and size.
 * Both constructors resolve the path and call load, which sets the pointer, size and product only
 * after the last byte has arrived, so a failure leaves an empty image. One constructor reports a
 * problem in a message box, the other through its reference argument.
 */
#include "FirmwareFormFileClass.h"

#include "MessageBox.h"
#include "RegularFile.h"

namespace
{
    const juce::String fallbackNote { "\n The application will use the build-in firmware version." };

    void tellUser (const juce::String& title, const juce::String& message)
    {
        MessageBox::show (juce::MessageBoxIconType::NoIcon, title, message + fallbackNote);
    }

    juce::File fileFromPath (const juce::String& path)
    {
        // juce::File wants an absolute path; a relative one is taken from the working directory.
        return juce::File::isAbsolutePath (path) ? juce::File (path)
                                                 : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

FirmwareFormFileClass::FirmwareFormFileClass (juce::String path)
    : FirmwareBaseClass ({}, {}, 0)
    , file (fileFromPath (path))
{
    switch (load (maximumSize))
    {
        case ReadProblem::none:
            break;

        case ReadProblem::missing:
            tellUser ("File " + path + " not found", "A firmware file was specified, but it could not be found.");
            break;

        case ReadProblem::tooLarge:
            tellUser ("File " + path + " is too large", "A firmware file was specified, but it is too large to be a firmware image.");
            break;

        case ReadProblem::notRegular:
        case ReadProblem::unreadable:
            tellUser ("File " + path + " could not be read", "A firmware file was specified, but it could not be read.");
            break;
    }
}

FirmwareFormFileClass::FirmwareFormFileClass (juce::String path, juce::int64 sizeLimit, ReadProblem& problem)
    : FirmwareBaseClass ({}, {}, 0)
    , file (fileFromPath (path))
{
    // A caller can lower the limit but not raise it above maximumSize, the most that readWhole
    // accepts.
    problem = load (juce::jmin (sizeLimit, maximumSize));
}

FirmwareFormFileClass::ReadProblem FirmwareFormFileClass::load (juce::int64 sizeLimit)
{
    if (! file.existsAsFile())
        return ReadProblem::missing;

    // Has to come before the stream is opened, since opening a pipe can block until something
    // writes to it.
    if (! isRegularFile (file))
        return ReadProblem::notRegular;

    const auto length = file.getSize();

    if (length > sizeLimit)
        return ReadProblem::tooLarge;

    juce::FileInputStream stream (file);
    auto block = std::make_unique<juce::MemoryBlock>();

    if (! stream.openedOk() || ! readWhole (stream, length, *block))
        return ReadProblem::unreadable;

    // memoryBlock owns the bytes that codePtr points to, so the two are set together and the block
    // must not be resized afterwards.
    memoryBlock = std::move (block);
    codePtr = static_cast<const juce::uint8*> (memoryBlock->getData());
    size = static_cast<juce::int64> (memoryBlock->getSize());
    setProduct (file.getFileNameWithoutExtension());
    return ReadProblem::none;
}

FirmwareFormFileClass::~FirmwareFormFileClass()
{
    codePtr = nullptr;
    memoryBlock = nullptr;
}

bool FirmwareFormFileClass::readWhole (juce::InputStream& stream, juce::int64 length, juce::MemoryBlock& block)
{
    block.reset();

    if (length < 0 || length > maximumSize)
        return false;

    // An empty file counts as read, so load returns none with an image of size 0.
    if (length == 0)
        return true;

    block.setSize (static_cast<size_t> (length));
    auto* dest = static_cast<char*> (block.getData());
    juce::int64 done = 0;

    while (done < length)
    {
        // At most 1 MiB is asked for at a time, which fits the int that read takes: 2.5 MiB needs
        // at least three reads.
        const auto chunk = static_cast<int> (juce::jmin<juce::int64> (length - done, 1 << 20));
        const auto got = stream.read (dest + done, chunk);

        // A short read just continues the loop, but no bytes before length is reached means a
        // failure or an early end, and the partial content is dropped.
        if (got <= 0)
        {
            block.reset();
            return false;
        }

        done += got;
    }

    return true;
}
