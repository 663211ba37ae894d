#pragma once

#include "FirmwareBaseClass.h"

/**
    What a person is told about an image before it is written: its name, its size, the maker
    it is meant for, and whether its framing lets it be sent at all.
*/
struct ImageFacts
{
    juce::String product;
    juce::String version;
    int revision = 0;
    juce::String title;             // the product and version, or the product and that it comes from a file
    bool fromFile = false;          // read from a file the user gave, not built in
    juce::String source;            // "built in", or "file " and the file's full path
    juce::int64 bytes = 0;
    std::size_t messages = 0;       // whole messages (before the break, when damaged)
    juce::String manufacturerId;    // "00 20 33", or empty when the first message has none
    bool placeholder = false;       // manufacturer ID 00 00 00, which no maker holds
    juce::String sha256;            // of the image's bytes (a file's whole content), 64 lower-case hex digits
    bool damaged = true;
    juce::String damage;            // where and how the framing breaks; empty when not damaged

    /** The version, and " - R" with the revision unless it is 0. */
    static juce::String versionTextOf (const FirmwareBaseClass& image);

    /** Product, " version ", and the version text; for an image from a file, which has no
        version, the product and " - image from a file".
    */
    static juce::String titleOf (const FirmwareBaseClass& image);

    /** The file an image was read from, or none for the built-in image. */
    static juce::File fileOf (const FirmwareBaseClass& image);

    /** "398 messages, 237222 bytes, manufacturer ID 00 20 33": what identifies an image that
        has no version of its own.
    */
    juce::String contentSummary() const;

    /** Whether the image's manufacturer ID is 00 00 00, which no maker holds: a build's
        stand-in that a real pedal ignores.
    */
    static bool isPlaceholder (const FirmwareBaseClass& image);

    /** Added to the window's title and information line for such an image. */
    static const char* const placeholderTitleNote;
    static const char* const placeholderInfoNote;

    /** The SHA-256 of the image's bytes, as sha256sum and makers' download pages write it. */
    static juce::String sha256Of (const FirmwareBaseClass& image);

    static ImageFacts of (const FirmwareBaseClass& image);
};
