/*
 * Points the base class at the compiled-in image and its fixed size; the array is static, so
 * nothing is freed.
 */
#include "ZiduzOzurazFirmwareClass.h"

const char* const ZiduzOzurazFirmwareClass::shownProduct = "Devov Ezediz";

ZiduzOzurazFirmwareClass::ZiduzOzurazFirmwareClass()
    : FirmwareBaseClass ("ZiduzOzuraz", "1.0.03", 1806)
{
    codePtr = code;
    size = (juce::int64) ImageFraming::BuiltIn::size;
}

ZiduzOzurazFirmwareClass::~ZiduzOzurazFirmwareClass() = default;
