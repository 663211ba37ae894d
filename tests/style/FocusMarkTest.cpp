#include "StyleTestSupport.h"

#include "style/TemplateLookAndFeel.h"

using StyleTest::render;

namespace
{
    /** The distance between two colours, summed over red, green and blue. */
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    }
}

TEST (FocusMark, StandsOutOnTheBackgroundAndOnEveryButtonColour)
{
    struct Case
    {
        const char* what;
        juce::uint32 face;
        bool connectedOnLeft;
    };

    // The faces a focused control can have: the update button green and red (joined to the bar
    // on its left), the Help button white, and the window's light background (the selector and
    // the help text lie on white).
    const Case cases[] = {
        { "update, ready", 0xff7ebf7e, true },
        { "update, no device", 0xffff7e7e, true },
        { "Help", 0xffffffff, false },
        { "window background", 0xffeff2f3, false },
    };

    const auto markColour = TemplateLookAndFeel().findColour (TemplateLookAndFeel::focusMarkColourId);
    EXPECT_EQ (markColour, juce::Colour (0xff3273a1));

    for (const auto& c : cases)
    {
        // A 94 x 30 button's face, as the button drawing places it, and the mark 2.5 inside it.
        const juce::Rectangle<float> face (c.connectedOnLeft ? 0.1f : 0.35f, 0.35f, c.connectedOnLeft ? 93.55f : 93.3f, 29.3f);
        const auto drawFace = [&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colour (0xffeff2f3));
            TemplateLookAndFeel::drawGlassLozenge (g, face.getX(), face.getY(), face.getWidth(), face.getHeight(),
                                                   juce::Colour (c.face), 0.7f, c.connectedOnLeft, false, false, false);
        };

        const auto plain = render (94, 30, drawFace);
        const auto marked = render (94, 30, [&] (juce::Graphics& g)
        {
            drawFace (g);
            TemplateLookAndFeel::drawFocusMark (g, face.reduced (2.5f), 12.15f, markColour, c.connectedOnLeft, false, false, false);
        });

        // Top, bottom and the free end: a blue ring that differs plainly from the face beneath.
        for (const auto point : { juce::Point<int> (47, 2), { 47, 27 }, { 91, 15 } })
        {
            const auto ring = marked.getPixelAt (point.x, point.y);
            EXPECT_GT (ring.getBlue() - ring.getRed(), 40) << c.what << " at " << point.toString();
            EXPECT_GT (distance (ring, plain.getPixelAt (point.x, point.y)), 90) << c.what << " at " << point.toString();
        }

        // The middle, where the text goes, is the face's own.
        EXPECT_EQ (marked.getPixelAt (47, 15), plain.getPixelAt (47, 15)) << c.what;
        EXPECT_EQ (marked.getPixelAt (20, 12), plain.getPixelAt (20, 12)) << c.what;

        // A joined side keeps square corners: the ring reaches the corner there.
        const auto corner = marked.getPixelAt (3, 3);
        EXPECT_EQ (corner.getBlue() - corner.getRed() > 40, c.connectedOnLeft) << c.what;
    }
}

TEST (FocusMark, TooSmallAnAreaDrawsNothing)
{
    // The last size that draws nothing, and the first that draws.
    const auto at = [] (float side)
    {
        return render (8, 8, [side] (juce::Graphics& g)
        {
            TemplateLookAndFeel::drawFocusMark (g, { 1.0f, 1.0f, side, side }, 1.0f, juce::Colour (0xff3273a1), false, false, false, false);
        });
    };

    EXPECT_TRUE (StyleTest::isBlank (at (4.0f)));
    EXPECT_FALSE (StyleTest::isBlank (at (4.5f)));
}
