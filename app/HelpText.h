#pragma once

#include <juce_core/juce_core.h>

/** The update procedure shown in the help window. */
extern const juce::String Kaltoinstructions;
