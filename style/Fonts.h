#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The toolkit's font calls, in the one place that knows both releases the program builds with:
    JUCE 8 makes a font from FontOptions and measures text with GlyphArrangement, and deprecates
    the constructors and Font::getStringWidth that JUCE 7 has alone. Everything else of ours asks
    here.
*/
namespace Fonts
{
    /** The toolkit's default typeface at this height, with juce::Font's style flags. */
    juce::Font ofHeight (float height, int styleFlags = juce::Font::plain);

    /** The width of text set in this font, in whole pixels rounded up, as the toolkit lays it. */
    int widthOf (const juce::Font& font, const juce::String& text);
}
