/*
 * Gathers what can be told about an image without changing it. ImageFacts::of copies the record's
 * own fields, takes title and source from whether the image came from a file, reads the
 * manufacturer ID from the first message, hashes the bytes, and has ImageFraming count the
 * messages and find any break.
 */
#include "ImageFacts.h"

#include "FirmwareFormFileClass.h"
#include "ImageFraming.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
    // A SysEx manufacturer ID is one byte, or three when the first is 00.
    juce::String manufacturerIdOf (const juce::uint8* data, juce::int64 size)
    {
        // The ID follows the F0 that starts a message. A byte of 80 or above cannot be part of an
        // ID, so such an image gives an empty text, as a null pointer does.
        if (data == nullptr || size < 3 || data[0] != 0xf0 || data[1] >= 0x80)
            return {};

        const auto length = data[1] == 0 ? 3 : 1;

        // Requires F0, the ID and at least one byte more: with a three-byte ID that is 5, so F0 00
        // 20 33 alone gives no ID.
        if (size < 1 + length + 1)
            return {};

        // Grouping by one byte puts spaces between the pairs, as in "00 20 33"; isPlaceholder
        // compares against this exact form.
        return juce::String::toHexString (data + 1, length, 1).toUpperCase();
    }
}

juce::String ImageFacts::versionTextOf (const FirmwareBaseClass& image)
{
    auto text = image.getVersion();

    // Version 1.2 with revision 3 becomes "1.2 - R3"; with revision 0 it stays "1.2".
    if (image.getRevision() != 0)
        text << " - R" << image.getRevision();

    return text;
}

juce::File ImageFacts::fileOf (const FirmwareBaseClass& image)
{
    // The object's type decides this, not its product or version text.
    if (auto* fromFile = dynamic_cast<const FirmwareFormFileClass*> (&image))
        return fromFile->getFile();

    return {};
}

juce::String ImageFacts::titleOf (const FirmwareBaseClass& image)
{
    if (fileOf (image) != juce::File())
        return image.getProduct() + " - image from a file";

    return image.getProduct() + " version " + versionTextOf (image);
}

juce::String ImageFacts::contentSummary() const
{
    return juce::String ((juce::int64) messages) + " messages, " + juce::String (bytes) + " bytes, manufacturer ID "
           + (manufacturerId.isEmpty() ? juce::String ("none") : manufacturerId);
}

const char* const ImageFacts::placeholderTitleNote = " - placeholder image";
const char* const ImageFacts::placeholderInfoNote = ". This build carries a placeholder image, which a real pedal ignores.";

bool ImageFacts::isPlaceholder (const FirmwareBaseClass& image)
{
    return manufacturerIdOf (image.getCodePtr(), image.getSize()) == "00 00 00";
}

juce::String ImageFacts::sha256Of (const FirmwareBaseClass& image)
{
    const auto* data = image.getCodePtr();
    const auto size = data != nullptr && image.getSize() > 0 ? (std::size_t) image.getSize() : 0;
    // With no bytes to hash, the length is 0 and a non-null pointer is still passed.
    return juce::SHA256 (size > 0 ? data : static_cast<const void*> (""), size).toHexString();
}

ImageFacts ImageFacts::of (const FirmwareBaseClass& image)
{
    ImageFacts facts;
    facts.product = image.getProduct();
    facts.version = image.getVersion();
    facts.revision = image.getRevision();
    facts.title = titleOf (image);
    const auto file = fileOf (image);
    facts.fromFile = file != juce::File();
    facts.source = facts.fromFile ? "file " + file.getFullPathName() : juce::String ("built in");
    facts.bytes = image.getSize();
    facts.manufacturerId = manufacturerIdOf (image.getCodePtr(), image.getSize());
    facts.placeholder = isPlaceholder (image);
    facts.sha256 = sha256Of (image);

    // A negative size is turned into 0 first, as the cast to an unsigned type would make it huge.
    const auto framing = ImageFraming::checkStream (image.getCodePtr(), image.getSize() > 0 ? (std::size_t) image.getSize() : 0);
    facts.messages = framing.messages;
    facts.damaged = ! framing.ok;

    if (facts.damaged)
        facts.damage = framing.describe();

    return facts;
}
