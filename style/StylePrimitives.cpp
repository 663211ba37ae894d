/*
 * Works out a control's colour for its state, with createBaseColour() going through contrasting()
 * to withAlphaClamped(), and appends outlines with chosen round corners; nothing is kept between
 * calls.
 */
#include "StylePrimitives.h"

namespace StylePrimitives
{
    juce::Colour contrasting (juce::Colour colour, float amount)
    {
        // Pure blue sums to 255 and is lightened with white, while the grey 0x808080 sums to
        // exactly 384 and is darkened with black.
        const int sum = colour.getRed() + colour.getGreen() + colour.getBlue();
        const auto over = sum < 384 ? juce::Colours::white : juce::Colours::black;
        return colour.overlaidWith (withAlphaClamped (over, amount));
    }

    juce::Colour withAlphaClamped (juce::Colour colour, float amount)
    {
        // The limit has to come before the cast: an amount of 1.5 gives about 382, which eight
        // bits would wrap to 126.
        return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (amount * 255.0f)));
    }

    juce::Colour createBaseColour (juce::Colour buttonColour, bool hasKeyboardFocus, bool isMouseOver, bool isButtonDown)
    {
        const auto base = buttonColour.withMultipliedSaturation (hasKeyboardFocus ? 1.3f : 0.9f);

        // Pressed is tested first, so it wins when the mouse is also over the button.
        if (isButtonDown)
            return contrasting (base, 0.2f);

        if (isMouseOver)
            return contrasting (base, 0.1f);

        return base;
    }

    void createRoundedPath (juce::Path& path,
                            float x, float y, float w, float h, float cs,
                            bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight)
    {
        constexpr auto pi = juce::MathConstants<float>::pi;
        const auto cs2 = cs * 2.0f;

        // JUCE measures arc angles clockwise from twelve o'clock, so 1.5 pi to 2 pi is the top
        // left quarter. The radius isn't limited here: two round corners on one side need a side
        // of at least 2 x cs.
        if (curveTopLeft)
        {
            path.startNewSubPath (x, y + cs);
            path.addArc (x, y, cs2, cs2, pi * 1.5f, pi * 2.0f);
        }
        else
        {
            path.startNewSubPath (x, y);
        }

        if (curveTopRight)
        {
            path.lineTo (x + w - cs, y);
            path.addArc (x + w - cs2, y, cs2, cs2, 0.0f, pi * 0.5f);
        }
        else
        {
            path.lineTo (x + w, y);
        }

        if (curveBottomRight)
        {
            path.lineTo (x + w, y + h - cs);
            path.addArc (x + w - cs2, y + h - cs2, cs2, cs2, pi * 0.5f, pi);
        }
        else
        {
            path.lineTo (x + w, y + h);
        }

        if (curveBottomLeft)
        {
            path.lineTo (x + cs, y + h);
            path.addArc (x, y + h - cs2, cs2, cs2, pi, pi * 1.5f);
        }
        else
        {
            path.lineTo (x, y + h);
        }

        path.closeSubPath();
    }
}
