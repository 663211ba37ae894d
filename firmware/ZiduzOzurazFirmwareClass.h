#pragma once

#include "FirmwareBaseClass.h"
#include "ImageFraming.h"

/**
    The image compiled into the application. Its bytes come from a build step: the .syx file
    named by RUVUDADUD_FIRMWARE_SYX, or a placeholder with the same framing when none is given.
*/
class ZiduzOzurazFirmwareClass final : public FirmwareBaseClass
{
public:
    ZiduzOzurazFirmwareClass();
    ~ZiduzOzurazFirmwareClass() override;

    static const unsigned char code[ImageFraming::BuiltIn::size];

    /** The product name every front end shows for this image (the image's own differs). */
    static const char* const shownProduct;

    /** True when the build had no real image: the bytes then must never reach a pedal. */
    static const bool isPlaceholder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZiduzOzurazFirmwareClass)
};
