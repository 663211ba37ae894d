#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A title-bar button: a glass ball in a grey ring with a small black symbol, fainter unless
    the mouse is over it. The symbol changes with the toggle state (the maximise button shows
    the restore symbol while its window is full-screen).
*/
class GlassWindowButton final : public juce::Button
{
public:
    /** The shapes may be any size; they are scaled to fit the ball. */
    GlassWindowButton (const juce::String& name, juce::Colour colour,
                       const juce::Path& normalShape, const juce::Path& toggledShape);

    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

private:
    const juce::Colour buttonColour;
    const juce::Path normalShape, toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassWindowButton)
};
