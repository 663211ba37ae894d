/*
 * Opens a firmware file and decides whether its bytes may be used. FileImage::open reads it
 * through FirmwareFormFileClass, turns a read problem into a verdict and a reason, and otherwise
 * lets refusalOf check the bytes. The image is handed over only when refusalOf returns an empty
 * reason. sentence, title and message then word the outcome from the stored path, verdict and
 * reason.
 */
#include "FileImage.h"

#include "ImageFraming.h"
#include "RegularFile.h"
#include "ZiduzOzurazFirmwareClass.h"

namespace
{
    const juce::String noSuchFile { "there is no such file" };

    // Used once a read has reported the file missing, which also covers folders and broken links;
    // it finds out which of these applies.
    juce::String whyMissing (const juce::File& file)
    {
        if (file.isDirectory())
            return "this is a folder, not a firmware file";

        switch (linkProblemOf (file))
        {
            case LinkProblem::none:
                break;

            case LinkProblem::loops:
                return "this is a symbolic link that leads round a loop of links, never to a file";

            case LinkProblem::leadsNowhere:
            {
                const auto target = file.getNativeLinkedTarget();
                return target.isEmpty() ? juce::String ("this is a symbolic link that leads nowhere: what it names does not exist")
                                        : "this is a symbolic link to " + target + ", which does not exist";
            }
        }

        return noSuchFile;
    }
}

juce::String FileImage::sentence() const
{
    return path + ": " + reason;
}

juce::String FileImage::title() const
{
    return "File " + path + (verdict == Verdict::missing ? " not found" : " not used");
}

juce::String FileImage::message() const
{
    if (verdict != Verdict::missing)
        return sentence() + ".";

    const juce::String found { "A firmware file was specified, but it could not be found." };
    // The plain reason would only repeat the first sentence, so it is left out; a more exact one
    // follows with its first letter made a capital. The comparison is by text, so whyMissing must
    // return noSuchFile itself.
    return reason == noSuchFile ? found : found + " " + reason.substring (0, 1).toUpperCase() + reason.substring (1) + ".";
}

juce::String FileImage::refusalOf (const std::uint8_t* data, std::size_t size, const std::uint8_t* requiredId)
{
    const auto check = ImageFraming::checkFileImage (data, size, requiredId);

    if (check.ok)
        return {};

    return "this is not a firmware image for the pedal: at " + juce::String (check.where()) + ", " + juce::String (check.reason);
}

FileImage FileImage::open (const juce::String& path)
{
    // The manufacturer ID starts at the image's second byte, hence code + 1. A placeholder build
    // has no real ID to compare with, so it passes null.
    return open (path, ZiduzOzurazFirmwareClass::isPlaceholder ? nullptr : ZiduzOzurazFirmwareClass::code + 1);
}

FileImage FileImage::open (const juce::String& path, const std::uint8_t* requiredId)
{
    using Problem = FirmwareFormFileClass::ReadProblem;
    constexpr auto limit = (juce::int64) ImageFraming::FromFile::maximumSize;

    FileImage result;
    result.path = path;

    auto problem = Problem::none;
    // The object exists even when reading fails, so the cases below can still ask it for the
    // resolved file.
    auto image = std::make_unique<FirmwareFormFileClass> (path, limit, problem);

    switch (problem)
    {
        case Problem::none:
            break;

        case Problem::missing:
            result.verdict = Verdict::missing;
            result.reason = whyMissing (image->getFile());
            return result;

        case Problem::notRegular:
            result.verdict = Verdict::unreadable;
            result.reason = "this is not a regular file (a pipe or a device), so it was not read";
            return result;

        case Problem::unreadable:
            result.verdict = Verdict::unreadable;
            result.reason = "the file could not be read (check that you may read it)";
            return result;

        case Problem::tooLarge:
            result.verdict = Verdict::refused;
            result.reason = "the file is " + juce::String (image->getFile().getSize()) + " bytes, more than the "
                            + juce::String ((int) (limit / (1024 * 1024)))
                            + " MiB that any firmware image of the pedal fits in; it was not read";
            return result;
    }

    // An empty file gets this far with size 0, because the loader does not count that as a read
    // problem.
    result.reason = refusalOf (image->getCodePtr(), (std::size_t) image->getSize(), requiredId);

    if (result.reason.isNotEmpty())
    {
        result.verdict = Verdict::refused;
        return result;
    }

    result.verdict = Verdict::accepted;
    // The image owns its bytes, so moving the pointer keeps them alive for as long as the result
    // holds it.
    result.image = std::move (image);
    return result;
}
