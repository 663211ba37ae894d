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

    void tellUnreadable (const juce::String& path)
    {
        tellUser ("File " + path + " could not be read", "A firmware file was specified, but it could not be read.");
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
{
    const auto file = fileFromPath (path);

    if (! file.existsAsFile())
    {
        tellUser ("File " + path + " not found", "A firmware file was specified, but it could not be found.");
        return;
    }

    if (! isRegularFile (file))
    {
        tellUnreadable (path);
        return;
    }

    const auto length = file.getSize();

    if (length > maximumSize)
    {
        tellUser ("File " + path + " is too large", "A firmware file was specified, but it is too large to be a firmware image.");
        return;
    }

    juce::FileInputStream stream (file);
    auto block = std::make_unique<juce::MemoryBlock>();

    if (! stream.openedOk() || ! readWhole (stream, length, *block))
    {
        tellUnreadable (path);
        return;
    }

    memoryBlock = std::move (block);
    codePtr = static_cast<const juce::uint8*> (memoryBlock->getData());
    size = static_cast<juce::int64> (memoryBlock->getSize());
    setProduct (file.getFileNameWithoutExtension());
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

    if (length == 0)
        return true;

    block.setSize (static_cast<size_t> (length));
    auto* dest = static_cast<char*> (block.getData());
    juce::int64 done = 0;

    while (done < length)
    {
        const auto chunk = static_cast<int> (juce::jmin<juce::int64> (length - done, 1 << 20));
        const auto got = stream.read (dest + done, chunk);

        if (got <= 0)
        {
            block.reset();
            return false;
        }

        done += got;
    }

    return true;
}
