#pragma once

#include "FirmwareFormFileClass.h"

#include <cstdint>
#include <memory>

/**
    A firmware file that a person gave the program, read without a message box and checked as
    strictly as the built-in image before anything can use it: the stream format, the pedal's
    layout with any number of data messages, at most ImageFraming::FromFile::maximumSize bytes,
    never the placeholder's manufacturer ID, and, in a build that carries the real image, the
    built-in image's ID. Only an accepted file yields an image.
*/
struct FileImage
{
    enum class Verdict
    {
        accepted,
        missing,      // nothing there, a directory, or a link that leads to no file
        unreadable,   // not a regular file, or could not be read whole
        refused       // not a firmware image for the pedal: read and checked, or too large to read
    };

    Verdict verdict = Verdict::missing;
    std::unique_ptr<FirmwareFormFileClass> image;   // accepted only
    juce::String path;                              // as given
    juce::String reason;                            // what is wrong, in words; empty when accepted

    /** The file's name and the reason, in one sentence a person can act on. */
    juce::String sentence() const;

    /** A message box's title and message for a file that was not used, before what the
        program goes on with; a missing file keeps the file source's own words.
    */
    juce::String title() const;
    juce::String message() const;

    /** Why these bytes are no firmware image for the pedal, naming the offset where the fault
        begins; empty when they are one.
    */
    static juce::String refusalOf (const std::uint8_t* data, std::size_t size, const std::uint8_t* requiredId);

    /** requiredId: the three bytes the manufacturer ID must be; null for any but 00 00 00. */
    static FileImage open (const juce::String& path, const std::uint8_t* requiredId);

    /** As above, with the built-in image's ID when the build carries the real image. */
    static FileImage open (const juce::String& path);
};
