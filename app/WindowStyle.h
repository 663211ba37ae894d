#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the main window and the help window share: colours, buttons on the left, title centred. */
namespace WindowStyle
{
    const juce::Colour backgroundColour { 0xffeff2f3 };
    const juce::Colour titlebarColour { 0xff3273a1 };

    void apply (juce::DocumentWindow& window);
}
