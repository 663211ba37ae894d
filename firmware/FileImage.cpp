#include "FileImage.h"

#include "ImageFraming.h"
#include "ZiduzOzurazFirmwareClass.h"

juce::String FileImage::sentence() const
{
    return path + ": " + reason;
}

FileImage FileImage::open (const juce::String& path)
{
    return open (path, ZiduzOzurazFirmwareClass::isPlaceholder ? nullptr : ZiduzOzurazFirmwareClass::code + 1);
}

FileImage FileImage::open (const juce::String& path, const std::uint8_t* requiredId)
{
    using Problem = FirmwareFormFileClass::ReadProblem;
    constexpr auto limit = (juce::int64) ImageFraming::FromFile::maximumSize;

    FileImage result;
    result.path = path;

    auto problem = Problem::none;
    auto image = std::make_unique<FirmwareFormFileClass> (path, limit, problem);

    switch (problem)
    {
        case Problem::none:
            break;

        case Problem::missing:
            result.verdict = Verdict::missing;
            result.reason = image->getFile().isDirectory() ? "this is a folder, not a firmware file" : "there is no such file";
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

    const auto check = ImageFraming::checkFileImage (image->getCodePtr(), (std::size_t) image->getSize(), requiredId);

    if (! check.ok)
    {
        result.verdict = Verdict::refused;
        result.reason = "this is not a firmware image for the pedal: at offset " + juce::String ((juce::int64) check.offset)
                        + " (message " + juce::String ((juce::int64) check.messages + 1) + "), " + check.reason;
        return result;
    }

    result.verdict = Verdict::accepted;
    result.image = std::move (image);
    return result;
}
