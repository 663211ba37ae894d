/*
 * Sets the caption directly above its control, with the same left edge and width, whenever the
 * control moves or resizes.
 */
#include "AttachedLabel.h"

AttachedLabel::AttachedLabel (const juce::String& text)
    : juce::Label (juce::String(), text)
{
}

void AttachedLabel::componentMovedOrResized (juce::Component& control, bool, bool)
{
    const auto height = juce::roundToInt (getLookAndFeel().getLabelFont (*this).getHeight()) + 8;
    setBounds (control.getX(), control.getY() - height, control.getWidth(), height);
}
