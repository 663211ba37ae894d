/*
 * Chooses the font calls at compile time by JUCE's major version; both branches take the same
 * arguments, so callers need no version check.
 */
#include "style/Fonts.h"

namespace Fonts
{
    juce::Font ofHeight (float height, int styleFlags)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions (height, styleFlags));
       #else
        return juce::Font (height, styleFlags);
       #endif
    }

    int widthOf (const juce::Font& font, const juce::String& text)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::GlyphArrangement::getStringWidthInt (font, text);
       #else
        return font.getStringWidth (text);
       #endif
    }
}
