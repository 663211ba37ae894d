#pragma once

#include <juce_core/juce_core.h>

/**
    A firmware image: the bytes a protocol sends, with the product, version and revision the
    user is shown. The record does not own the bytes; the source that sets the pointer keeps
    them alive for as long as the record lives.
*/
class FirmwareBaseClass
{
public:
    FirmwareBaseClass (juce::String product, juce::String version, int revision);
    virtual ~FirmwareBaseClass();

    const juce::uint8* getCodePtr() const noexcept { return codePtr; }
    juce::int64 getSize() const noexcept { return size; }

    void setProduct (juce::String newProduct);
    juce::String getProduct() const { return product; }
    juce::String getVersion() const { return version; }
    int getRevision() const noexcept { return revision; }

protected:
    // Set only by the image sources, in their constructors.
    const juce::uint8* codePtr = nullptr;
    juce::int64 size = 0;

private:
    juce::String product;
    juce::String version;
    int revision;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareBaseClass)
};
