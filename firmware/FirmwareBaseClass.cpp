/*
 * Keeps the product, version and revision of an image; its bytes stay null with size 0 until a
 * derived source sets them.
 */
#include "FirmwareBaseClass.h"

FirmwareBaseClass::FirmwareBaseClass (juce::String productToUse, juce::String versionToUse, int revisionToUse)
    : product (std::move (productToUse))
    , version (std::move (versionToUse))
    , revision (revisionToUse)
{
}

FirmwareBaseClass::~FirmwareBaseClass() = default;

void FirmwareBaseClass::setProduct (juce::String newProduct)
{
    product = std::move (newProduct);
}
