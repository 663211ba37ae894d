#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    JUCE's document window has one colour, its background. Our windows also carry a title-bar
    colour of their own, kept as a colour id on the window so that the look-and-feel can read it
    back when it draws the title bar.
*/
namespace WindowTitlebarColour
{
    enum ColourIds
    {
        titlebarColourId = 0x52760001
    };

    inline void set (juce::DocumentWindow& window, juce::Colour colour)
    {
        window.setColour (titlebarColourId, colour);
    }

    /** The window's title-bar colour; its background colour when none was set. */
    inline juce::Colour get (const juce::DocumentWindow& window)
    {
        return window.isColourSpecified (titlebarColourId) ? window.findColour (titlebarColourId)
                                                           : window.getBackgroundColour();
    }
}
