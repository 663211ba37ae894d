#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Colour and outline helpers that the look-and-feel's drawing shares. Internal to the style;
    declared here so that the tests can reach them.
*/
namespace StylePrimitives
{
    /** White, or black for a colour whose red + green + blue is 384 or more, at the given alpha,
        laid over the colour. (JUCE's own contrasting() decides by perceived brightness instead,
        which picks the other side for strong blues and greens.) */
    juce::Colour contrasting (juce::Colour colour, float amount);

    /** The colour with its alpha replaced by amount x 255, rounded and kept within 0..255. */
    juce::Colour withAlphaClamped (juce::Colour colour, float amount);

    /** A control's colour for its state: more saturated with the keyboard focus, less without,
        then lightened or darkened a little under the mouse and a little more while pressed. */
    juce::Colour createBaseColour (juce::Colour buttonColour, bool hasKeyboardFocus, bool isMouseOver, bool isButtonDown);

    /** Appends a closed rectangle, clockwise from its top left, whose chosen corners are
        quarter circles of radius cornerSize. */
    void createRoundedPath (juce::Path& path,
                            float x, float y, float width, float height, float cornerSize,
                            bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight);

    /** The corners a shape rounds: those where neither of the two meeting sides touches a
        neighbour. */
    struct RoundedCorners
    {
        RoundedCorners (bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom) noexcept
            : topLeft (! (flatOnLeft || flatOnTop)),
              topRight (! (flatOnRight || flatOnTop)),
              bottomLeft (! (flatOnLeft || flatOnBottom)),
              bottomRight (! (flatOnRight || flatOnBottom))
        {
        }

        void addTo (juce::Path& path, float x, float y, float width, float height, float cornerSize) const
        {
            createRoundedPath (path, x, y, width, height, cornerSize, topLeft, topRight, bottomLeft, bottomRight);
        }

        bool topLeft, topRight, bottomLeft, bottomRight;
    };
}
