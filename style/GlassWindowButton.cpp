#include "GlassWindowButton.h"

#include "StylePrimitives.h"
#include "TemplateLookAndFeel.h"

GlassWindowButton::GlassWindowButton (const juce::String& name, juce::Colour colour,
                                      const juce::Path& normal, const juce::Path& toggled)
    : juce::Button (name),
      buttonColour (colour),
      normalShape (normal),
      toggledShape (toggled)
{
}

void GlassWindowButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    float alpha = isMouseOverButton ? (isButtonDown ? 1.0f : 0.8f) : 0.55f;

    if (! isEnabled())
        alpha *= 0.5f;

    // The circle is centred along the longer side, then drawn a little inside it.
    const float w = (float) getWidth(), h = (float) getHeight();
    float x = 0.0f, y = 0.0f, diameter;

    if (w < h)
    {
        diameter = w;
        y = (h - w) * 0.5f;
    }
    else
    {
        diameter = h;
        x = (w - h) * 0.5f;
    }

    x += diameter * 0.05f;
    y += diameter * 0.05f;
    diameter *= 0.9f;

    // The ring: darker at the top, lighter at the bottom.
    g.setGradientFill (juce::ColourGradient (StylePrimitives::withAlphaClamped (juce::Colour::greyLevel (0.9f), alpha), 0.0f, y + diameter,
                                             StylePrimitives::withAlphaClamped (juce::Colour::greyLevel (0.6f), alpha), 0.0f, y, false));
    g.fillEllipse (x, y, diameter, diameter);

    x += 2.0f;
    y += 2.0f;
    diameter -= 4.0f;

    TemplateLookAndFeel::drawGlassSphere (g, x, y, diameter, StylePrimitives::withAlphaClamped (buttonColour, alpha), 1.0f);

    // A symbol fitted into a square of no size would come out mirrored.
    if (diameter <= 0.0f)
        return;

    const auto& shape = getToggleState() ? toggledShape : normalShape;
    g.setColour (StylePrimitives::withAlphaClamped (juce::Colours::black, alpha * 0.6f));
    g.fillPath (shape, shape.getTransformToScaleToFit (x + diameter * 0.3f, y + diameter * 0.3f,
                                                       diameter * 0.4f, diameter * 0.4f, true));
}
