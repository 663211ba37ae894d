/*
 * Draws buttons, progress bars, scroll bars, combo boxes and menu backgrounds through
 * TemplateLookAndFeel into images, then compares chosen pixels with expected colours. A test hands
 * render a size and a lambda; the lambda calls one drawing method directly, so no window is needed
 * and the mouse state, progress or thumb position can be passed as plain arguments. Expected
 * colours are either fixed values or blends computed here, with a small tolerance where rounding
 * or soft edges come in. Each test builds its own look-and-feel, so nothing carries over from one
 * test to the next.
 */
#include "StyleTestSupport.h"

#include "style/Fonts.h"
#include "style/StylePrimitives.h"
#include "style/TemplateLookAndFeel.h"

#include <vector>

using StyleTest::brightness;
using StyleTest::coloursNear;
using StyleTest::render;

namespace
{
    // That is 3 x 255. The checks subtract a margin from it: above white - 6 counts as white,
    // below white - 30 as clearly shaded.
    constexpr int white = 765;  // brightness of an opaque white pixel

    // The image takes its size from the button, so setSize must come first. The mouse state goes
    // in as arguments, while the connected edges and the enabled state are left for the drawing to
    // read from the button itself.
    juce::Image drawButton (TemplateLookAndFeel& lookAndFeel, juce::TextButton& button, juce::Colour background,
                            bool isMouseOver = false, bool isButtonDown = false)
    {
        // The pixels keep the alpha the drawing gave them, which lets the tests tell an untouched
        // corner (alpha 0) from a painted one.
        return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g)
        {
            lookAndFeel.drawButtonBackground (g, button, background, isMouseOver, isButtonDown);
        });
    }

    /** A vertical gradient's colour at proportion t of its length, blended between its stops as
        the toolkit blends them (premultiplied). */
    juce::Colour gradientAt (const std::vector<std::pair<double, juce::Colour>>& stops, double t)
    {
        // i is the stop at the right end of the segment that holds t. The list needs at least two
        // stops, in rising order of position.
        size_t i = 1;

        // The search stops at the last segment even if t lies beyond it. With stops at 0, 0.03,
        // 0.4, 0.97 and 1, t = 0.5 passes 0.03 and 0.4 and ends with i = 3, the segment from 0.4
        // to 0.97.
        while (i + 1 < stops.size() && t > stops[i].first)
            ++i;

        const auto p1 = stops[i - 1].first, p2 = stops[i].first;
        const auto c1 = stops[i - 1].second, c2 = stops[i].second;
        // Clamping holds the end colours for a t outside the stops. Neighbouring stops must not
        // share a position, since their distance is the divisor. For t = 0.5 between 0.4 and 0.97,
        // f is 0.1 / 0.57, about 0.175.
        const auto f = (float) juce::jlimit (0.0, 1.0, (t - p1) / (p2 - p1));
        const auto mix = [f] (float a, float b) { return a + (b - a) * f; };

        const float alpha = mix (c1.getFloatAlpha(), c2.getFloatAlpha());

        // A fully transparent blend has no colour to recover, and the division by alpha below
        // would be by zero.
        if (alpha <= 0.0f)
            return juce::Colours::transparentBlack;

        // Weighs each channel by its own stop's alpha and divides by the blended alpha. Halfway
        // from an opaque channel of 1 to a transparent one of 0 this gives 0.5 / 0.5 = 1: the
        // transparent stop thins the colour without tinting it.
        const auto channel = [&] (float v1, float v2) { return mix (v1 * c1.getFloatAlpha(), v2 * c2.getFloatAlpha()) / alpha; };

        return juce::Colour::fromFloatRGBA (channel (c1.getFloatRed(), c2.getFloatRed()),
                                            channel (c1.getFloatGreen(), c2.getFloatGreen()),
                                            channel (c1.getFloatBlue(), c2.getFloatBlue()),
                                            alpha);
    }
}

//==============================================================================
TEST (ButtonBackground, ConnectedOnTheLeftIsSquareThereAndRoundedOnTheRight)
{
    TemplateLookAndFeel lookAndFeel;
    juce::TextButton connected, free;

    // Both buttons get the same size and later the same colour, so any difference between the
    // images comes from the connected edge.
    for (auto* b : { &connected, &free })
        b->setSize (60, 24);

    connected.setConnectedEdges (juce::Button::ConnectedOnLeft);

    const auto square = drawButton (lookAndFeel, connected, juce::Colour (0xff6080c0));
    const auto rounded = drawButton (lookAndFeel, free, juce::Colour (0xff6080c0));

    // The connected side runs straight down the first column, corners included.
    for (int y = 1; y < 23; ++y)
        EXPECT_GT (square.getPixelAt (0, y).getAlpha(), 80) << "row " << y;

    // Row 1 of the first column lies in the rounded corner and stays unpainted, whereas the
    // connected button is painted at the same spot.
    EXPECT_EQ (rounded.getPixelAt (0, 1).getAlpha(), 0);
    EXPECT_EQ (square.getPixelAt (59, 1).getAlpha(), 0) << "the right end stays rounded";
    EXPECT_EQ (square.getPixelAt (59, 22).getAlpha(), 0);
    EXPECT_GT (square.getPixelAt (59, 12).getAlpha(), 100);

    // Unshaded on the left: the left end has the middle's colour; the right end is darker.
    const auto onWhite = [&] (juce::Image image, int x) { return brightness (juce::Colours::white.overlaidWith (image.getPixelAt (x, 13))); };
    // The glass is partly transparent, so the pixels are laid over white before their brightness
    // is compared; otherwise a difference in alpha would go unseen.
    EXPECT_NEAR (onWhite (square, 2), onWhite (square, 30), 3);
    // Column 57 is as far from the right end as column 2 is from the left, so the two checks
    // compare mirrored places.
    EXPECT_GT (onWhite (square, 30) - onWhite (square, 57), 6);
}

TEST (ButtonBackground, DisabledIsDrawnAtHalfAlpha)
{
    TemplateLookAndFeel lookAndFeel;
    juce::TextButton enabled, disabled;

    for (auto* b : { &enabled, &disabled })
        b->setSize (60, 24);

    // Only the component's own state changes. Both calls pass the same colour, so the fading has
    // to come from the drawing method.
    disabled.setEnabled (false);

    const auto full = drawButton (lookAndFeel, enabled, juce::Colours::white);
    const auto half = drawButton (lookAndFeel, disabled, juce::Colours::white);

    for (const auto point : { juce::Point<int> (30, 12), { 20, 13 }, { 40, 14 } })
    {
        const int fullAlpha = full.getPixelAt (point.x, point.y).getAlpha();
        // Makes sure there is something to halve: with both alphas near 0 the next check would
        // pass for a button that was hardly drawn.
        EXPECT_GT (fullAlpha, 150) << point.toString();
        EXPECT_NEAR (half.getPixelAt (point.x, point.y).getAlpha(), fullAlpha / 2.0, 3.0) << point.toString();
    }
}

TEST (ButtonBackground, GlassDownTheMiddleFollowsTheColourAndTheMouse)
{
    struct Case
    {
        const char* what;
        juce::uint32 colour;
        bool connectedOnLeft, over, down;
    };

    // The update button (green, joined to the bar on its left) and the Help button, 94 x 30.
    const Case cases[] = {
        { "update", 0xff7ebf7e, true, false, false },
        { "update under the mouse", 0xff7ebf7e, true, true, false },
        { "update pressed", 0xff7ebf7e, true, true, true },
        { "Help", 0xffffffff, false, false, false },
        { "Help pressed", 0xffffffff, false, true, true },
    };

    TemplateLookAndFeel lookAndFeel;
    // The middle column is far from both ends, so the shading at the ends does not enter into the
    // expected colours.
    constexpr int w = 94, h = 30, column = w / 2;

    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setSize (w, h);
        button.setConnectedEdges (c.connectedOnLeft ? juce::Button::ConnectedOnLeft : 0);

        const auto image = drawButton (lookAndFeel, button, juce::Colour (c.colour), c.over, c.down);

        // The expected base colour comes from the same helper family as the style code, so this
        // test checks the gradients and the outline built on it, not the base colour as such.
        const auto base = StylePrimitives::createBaseColour (juce::Colour (c.colour), false, c.over, c.down);
        const float outline = (c.over || c.down) ? 1.2f : 0.7f;
        // The body is inset by half the outline on every side. An outline of 1.2 gives top = 0.6
        // and height = 28.8; one of 0.7 gives 0.35 and 29.3.
        const float top = outline * 0.5f, height = (float) h - outline;

        const auto body = [&] (int row)
        {
            // The 0.5 samples the row at its pixel centre. With the 0.7 outline, row 18 gives
            // (18.5 - 0.35) / 29.3, about 0.62, which falls between the stops at 0.4 and 0.97.
            return gradientAt ({ { 0.0, base.darker (0.2f) },
                                 { 0.03, base.withMultipliedAlpha (0.3f) },
                                 { 0.4, base },
                                 { 0.97, base.withMultipliedAlpha (0.3f) },
                                 { 1.0, base.darker (0.2f) } },
                               ((float) row + 0.5f - top) / height);
        };

        const auto highlight = [&] (int row)
        {
            // The highlight runs from 6 % to 40 % of the body's height, about rows 2.1 to 12.1
            // with the thin outline. Rows 3 and 6 lie within it; for rows further down gradientAt
            // would clamp to the transparent end.
            const float from = top + height * 0.06f, to = top + height * 0.4f;
            return gradientAt ({ { 0.0, base.brighter (10.0f) }, { 1.0, juce::Colour (0x00ffffff) } },
                               ((float) row + 0.5f - from) / (to - from));
        };

        // Near the top the highlight lies over the body; below the middle the body alone shows.
        for (const int row : { 3, 6 })
            EXPECT_TRUE (coloursNear (image.getPixelAt (column, row), body (row).overlaidWith (highlight (row)), 6)) << c.what << ", row " << row;

        // Both rows are well past the highlight's end near row 12, so nothing is laid over the
        // body here.
        for (const int row : { 18, 24 })
            EXPECT_TRUE (coloursNear (image.getPixelAt (column, row), body (row), 6)) << c.what << ", row " << row;

        // The thicker outline of a button under the mouse covers the top and bottom rows.
        if (outline > 1.0f)
        {
            const auto line = base.darker (0.4f).withMultipliedAlpha (1.5f);

            for (const int row : { 0, h - 1 })
                EXPECT_TRUE (coloursNear (image.getPixelAt (column, row), line, 6)) << c.what << ", row " << row;
        }
    }
}

//==============================================================================
TEST (ProgressBarDrawing, FillFollowsTheProgressWithinTheFrame)
{
    struct Case
    {
        // The progress as handed to the drawing method; the last two cases lie outside 0 to 1 and
        // must be drawn like 1 and 0.
        double progress;
        int filledWidth;
    };

    // 102 wide: 100 pixels inside the 1-pixel frame.
    const Case cases[] = { { 0.0, 0 }, { 0.5, 50 }, { 1.0, 100 }, { 1.7, 100 }, { -0.5, 0 } };

    TemplateLookAndFeel lookAndFeel;
    // The bar refers to this variable, so it is declared first and outlives the bar. It stays at 0
    // throughout: the drawn progress is the argument c.progress.
    double value = 0.0;
    juce::ProgressBar bar (value);
    // The bar does not own the look-and-feel, so the link is taken off again at the end of the
    // test.
    bar.setLookAndFeel (&lookAndFeel);

    for (const auto& c : cases)
    {
        const auto image = render (102, 20, [&] (juce::Graphics& g) { lookAndFeel.drawProgressBar (g, bar, 102, 20, c.progress, {}); });

        // The frame: the white background made contrasting by 0.2, exactly so where the
        // bar's own outline does not reach over it.
        for (const auto point : { juce::Point<int> (0, 10), { 101, 10 }, { 50, 0 }, { 50, 19 } })
        {
            // At progress 0.5 only the right frame point, x = 101, is past 51 and must match
            // closely. The points at x = 0 and x = 50 may be touched by the bar's outline, hence
            // their wider tolerance of 20.
            const bool clearOfTheBar = c.filledWidth == 0 || point.x > c.filledWidth + 1;
            EXPECT_TRUE (coloursNear (image.getPixelAt (point.x, point.y), juce::Colour (0xffcbcbcb), clearOfTheBar ? 1 : 20))
                << "progress " << c.progress << " at " << point.toString();
        }

        // Ends up as the rightmost shaded column, or 0 if there is none. Column 0 is the frame, so
        // a column number equals the count of inner pixels up to it: half progress ends at column
        // 50.
        int lastFilled = 0;

        for (int x = 1; x <= 100; ++x)
            if (brightness (image.getPixelAt (x, 10)) < white - 6)
                lastFilled = x;

        // One pixel either way allows for a soft edge at the end of the fill.
        EXPECT_NEAR (lastFilled, c.filledWidth, 1) << "progress " << c.progress;

        // A full bar ends where it starts, one pixel inside the frame on either side.
        if (c.filledWidth == 100)
        {
            // The bar's outline reaches over the frame equally on both sides only if the fill is
            // neither too short nor too long, so the two frame pixels must match.
            EXPECT_TRUE (coloursNear (image.getPixelAt (101, 10), image.getPixelAt (0, 10), 2)) << "progress " << c.progress;
        }
    }

    bar.setLookAndFeel (nullptr);
}

TEST (ProgressBarDrawing, TheToolkitsTextIsWrittenOverTheBar)
{
    TemplateLookAndFeel lookAndFeel;
    double value = 0.5;
    juce::ProgressBar bar (value);
    bar.setLookAndFeel (&lookAndFeel);

    // The two images differ only in the text argument, so the columns that differ show where the
    // text was written.
    const auto plain = render (200, 20, [&] (juce::Graphics& g) { lookAndFeel.drawProgressBar (g, bar, 200, 20, 0.5, {}); });
    const auto withText = render (200, 20, [&] (juce::Graphics& g) { lookAndFeel.drawProgressBar (g, bar, 200, 20, 0.5, "50%"); });

    const auto columns = StyleTest::differingColumns (plain, withText, 60);
    ASSERT_GE (columns.getStart(), 0) << "no text drawn";
    // The bar's centre is x = 100. Keeping the changed columns between 70 and 130 checks that the
    // text is centred, without depending on exact glyph shapes.
    EXPECT_GT (columns.getStart(), 70);
    EXPECT_LT (columns.getEnd(), 130);

    bar.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (ScrollBarDrawing, ThickBarsStandClearOfTheirEdges)
{
    struct Case
    {
        // gap is the clear margin outside the track, inset the distance from the bar's edge to the
        // thumb; in both cases the thumb sits one pixel inside the track.
        int thickness, gap, inset;
    };

    // The two thicknesses stand on either side of the step: 15 still fills its whole width, 16
    // leaves one pixel clear.
    const Case cases[] = { { 15, 0, 1 }, { 16, 1, 2 } };

    TemplateLookAndFeel lookAndFeel;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lookAndFeel);
    constexpr int length = 100, thumbStart = 20, thumbSize = 40;

    for (const auto& c : cases)
    {
        const auto image = render (c.thickness, length, [&] (juce::Graphics& g)
        {
            lookAndFeel.drawScrollbar (g, bar, 0, 0, c.thickness, length, true, thumbStart, thumbSize, false, false);
        });

        const auto pixel = [&] (int x, int y) { return image.getPixelAt (x, y); };
        // The thumb covers 20 to 60 along the bar, so row 80 shows the bare track and row 40
        // crosses the thumb's middle.
        const int belowThumb = 80, besideThumb = thumbStart + thumbSize / 2;

        // The track fills the bar from its edges, or from 1 pixel in.
        const auto covered = [&] (int x) { return pixel (x, belowThumb).getAlpha() >= 250; };
        const auto clear = [&] (int x) { return pixel (x, belowThumb).getAlpha() == 0; };
        EXPECT_TRUE (c.gap > 0 ? clear (0) : covered (0)) << c.thickness;
        EXPECT_TRUE (c.gap > 0 ? clear (c.thickness - 1) : covered (c.thickness - 1)) << c.thickness;
        EXPECT_TRUE (covered (c.gap) && covered (c.thickness - 1 - c.gap)) << c.thickness;
        EXPECT_LT (brightness (pixel (c.gap, belowThumb)), white - 30) << "the track is shaded";

        // The white thumb starts `inset` in from the bar's edge and from its start.
        EXPECT_LT (brightness (pixel (c.inset - 1, besideThumb)), white - 30) << c.thickness << ": track beside the thumb";
        // Looks one column past the thumb's first one, so a blended edge pixel does not count
        // against it.
        EXPECT_GE (brightness (pixel (c.inset + 1, besideThumb)), white - 6) << c.thickness << ": thumb";
        // The thumb's ends are inset as well: with inset 1 it is white by row 23 and the track
        // still shows at row 19, although the thumb starts at 20 by the arguments.
        EXPECT_GE (brightness (pixel (5, thumbStart + c.inset + 2)), white - 6) << c.thickness << ": thumb's top end";
        EXPECT_LT (brightness (pixel (5, thumbStart + c.inset - 2)), white - 30) << c.thickness << ": track above the thumb";
    }

    bar.setLookAndFeel (nullptr);
}

TEST (ScrollBarDrawing, ArrowButtonsPointTheirWay)
{
    // The up arrow: tip at (0.5, 0.2), base along y = 0.7. Points well inside it, and points
    // inside the arrow that points the other way but outside this one.
    const juce::Point<float> inside[] = { { 0.5f, 0.3f }, { 0.2f, 0.65f }, { 0.8f, 0.65f } };
    // These catch an arrow drawn upside down, which a check of the inside points alone could
    // partly miss.
    const juce::Point<float> outside[] = { { 0.5f, 0.78f }, { 0.2f, 0.35f }, { 0.8f, 0.35f } };

    // Each direction is the up arrow turned clockwise by a quarter per step.
    const auto turned = [] (juce::Point<float> p, int quarters)
    {
        // One step takes the tip from (0.5, 0.2) to (0.8, 0.5), which points right; the next gives
        // (0.5, 0.8), down, and then (0.2, 0.5), left.
        for (int i = 0; i < quarters; ++i)
            p = { 1.0f - p.y, p.x };

        return p;
    };

    TemplateLookAndFeel lookAndFeel;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lookAndFeel);
    constexpr int size = 40;

    const auto drawArrow = [&] (int direction)
    {
        return render (size, size, [&] (juce::Graphics& g)
        {
            lookAndFeel.drawScrollbarButton (g, bar, size, size, direction, true, false, false);
        });
    };

    const char* const names[] = { "up", "right", "down", "left" };

    for (int direction = 0; direction < 4; ++direction)
    {
        const auto image = drawArrow (direction);
        const auto alphaAt = [&] (juce::Point<float> p)
        {
            // Turns first, in the unit square, then scales to pixels: (0.5, 0.3) in direction 0
            // reads pixel (20, 12).
            const auto q = turned (p, direction) * (float) size;
            return (int) image.getPixelAt ((int) q.x, (int) q.y).getAlpha();
        };

        for (const auto p : inside)
            EXPECT_EQ (alphaAt (p), 255) << names[direction] << ": " << p.toString() << " of the up arrow, turned";

        for (const auto p : outside)
            EXPECT_EQ (alphaAt (p), 0) << names[direction] << ": " << p.toString() << " of the up arrow, turned";
    }

    // The values just outside 0 to 3 must draw nothing rather than fall back to some arrow.
    for (const int direction : { -1, 4 })
        EXPECT_TRUE (StyleTest::isBlank (drawArrow (direction))) << "direction " << direction;

    bar.setLookAndFeel (nullptr);
}

TEST (ScrollBarDrawing, NoThumbWithoutThumbSize)
{
    TemplateLookAndFeel lookAndFeel;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lookAndFeel);

    const auto image = render (16, 100, [&] (juce::Graphics& g)
    {
        // The start is still 20 but the size is 0, so a thumb drawn with a minimum length would
        // show up as white rows.
        lookAndFeel.drawScrollbar (g, bar, 0, 0, 16, 100, true, 20, 0, false, false);
    });
    bar.setLookAndFeel (nullptr);

    // Column 4 would lie inside a thumb at this thickness. Every row but the two at each end is
    // read, so a stray thumb is found wherever it is.
    for (int y = 2; y < 98; ++y)
        EXPECT_LT (brightness (image.getPixelAt (4, y)), white - 30) << "row " << y;
}

//==============================================================================
TEST (ComboBoxDrawing, OutlineButtonAndArrowsFollowTheBoxState)
{
    struct Case
    {
        bool enabled, focused;
        int outlineWidth;
        bool arrows;
    };

    // The last case sets focus on a disabled box to show that being disabled wins: the outline
    // stays 1 wide.
    const Case cases[] = {
        { true, false, 1, true },
        { true, true, 2, true },
        { false, false, 1, false },
        { false, true, 1, false },  // a disabled box shows no focus
    };

    TemplateLookAndFeel lookAndFeel;
    // The button area takes up the right end of the box: 96 + 24 = 120.
    constexpr int w = 120, h = 24, bx = 96, bw = 24;
    // The outline colour is partly transparent. Alpha 0xb2 is about 0.7, so grey 128 over white
    // comes out near 166 per channel.
    const auto outlineOnWhite = juce::Colours::white.overlaidWith (juce::Colour (0xb2808080));

    for (const auto& c : cases)
    {
        // The state is filled in by hand instead of being read from a component, so any mix of
        // enabled and focused can be drawn without a real keyboard focus.
        TemplateLookAndFeel::ComboBoxState state;
        state.isEnabled = c.enabled;
        state.hasKeyboardFocus = c.focused;
        state.background = lookAndFeel.findColour (juce::ComboBox::backgroundColourId);
        state.outline = lookAndFeel.findColour (juce::ComboBox::outlineColourId);
        state.button = lookAndFeel.findColour (juce::ComboBox::buttonColourId);

        const auto image = render (w, h, [&] (juce::Graphics& g) { lookAndFeel.drawComboBoxFace (g, w, h, false, bx, 0, bw, h, state); });
        const auto what = juce::String ("enabled ") + (c.enabled ? "yes" : "no") + ", focused " + (c.focused ? "yes" : "no");

        EXPECT_TRUE (coloursNear (image.getPixelAt (0, 12), outlineOnWhite, 2)) << what;
        // Column 1 tells the two outline widths apart; column 2 must be white in either case, so
        // the outline is never wider than 2.
        EXPECT_TRUE (coloursNear (image.getPixelAt (1, 12), c.outlineWidth == 2 ? outlineOnWhite : juce::Colours::white, 2)) << what;
        EXPECT_TRUE (coloursNear (image.getPixelAt (2, 12), juce::Colours::white, 0)) << what;
        EXPECT_TRUE (coloursNear (image.getPixelAt (60, 1), c.outlineWidth == 2 ? outlineOnWhite : juce::Colours::white, 2)) << what;

        // The transparent button leaves its area white around the arrows.
        for (const auto point : { juce::Point<int> (bx + 3, 3), { bx + bw - 4, h - 4 }, { bx + bw / 2, h / 2 } })
            EXPECT_TRUE (coloursNear (image.getPixelAt (point.x, point.y), juce::Colours::white, 0)) << what << " at " << point.toString();

        const int upArrow = brightness (image.getPixelAt (bx + bw / 2, 9));
        const int downArrow = brightness (image.getPixelAt (bx + bw / 2, 15));
        // Comparing with the expected flag fails in both directions: for a missing arrow and for
        // one drawn on a disabled box.
        EXPECT_EQ (upArrow < 400, c.arrows) << what;
        EXPECT_EQ (downArrow < 400, c.arrows) << what;
    }
}

TEST (ComboBoxDrawing, ButtonColourIsThePerBoxColour)
{
    TemplateLookAndFeel lookAndFeel;
    juce::ComboBox plain, coloured, disabled;

    for (auto* box : { &plain, &coloured, &disabled })
    {
        box->setLookAndFeel (&lookAndFeel);
        box->setSize (120, 24);
    }

    // Set on one box only, not on the look-and-feel, so the plain box shows whether the colour
    // leaks to others.
    coloured.setColour (juce::ComboBox::buttonColourId, juce::Colour (0xffd04040));
    disabled.setEnabled (false);

    const auto draw = [&] (juce::ComboBox& box)
    {
        // Unlike drawComboBoxFace, this call gets the component, and the colours and the enabled
        // state have to be taken from it.
        return render (120, 24, [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, 120, 24, false, 96, 0, 24, 24, box); });
    };

    const auto plainImage = draw (plain);
    const auto colouredImage = draw (coloured);
    const auto disabledImage = draw (disabled);

    // Column 100 is inside the button area, which starts at 96, but left of the arrows.
    EXPECT_TRUE (coloursNear (plainImage.getPixelAt (100, 12), juce::Colours::white, 0));
    // The colour's red exceeds its green by 208 - 64 = 144; asking for 40 leaves room for shading
    // and blending.
    EXPECT_GT (colouredImage.getPixelAt (100, 12).getRed() - colouredImage.getPixelAt (100, 12).getGreen(), 40);
    EXPECT_LT (brightness (plainImage.getPixelAt (108, 9)), 400) << "enabled: arrows";
    EXPECT_TRUE (coloursNear (disabledImage.getPixelAt (108, 9), juce::Colours::white, 0)) << "disabled: no arrows";

    for (auto* box : { &plain, &coloured, &disabled })
        box->setLookAndFeel (nullptr);
}

//==============================================================================
TEST (ListBackgrounds, FaintLinesEveryThirdRowInsideAnOutline)
{
    TemplateLookAndFeel lookAndFeel;
    juce::ComboBox box;
    // The menu options name a combo box as their target, which is how the drawing can tell that
    // the menu belongs to one.
    const auto comboMenu = juce::PopupMenu::Options().withTargetComponent (&box);

    const auto popup = render (40, 31, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 40, 31); });
    const auto comboList = render (40, 31, [&] (juce::Graphics& g) { lookAndFeel.drawComboBoxPopupBackground (g, 40, 31); });
    const auto comboMenuImage = render (40, 31, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackgroundWithOptions (g, 40, 31, comboMenu); });

    // Alpha 43 of 255 is about 0.17, so the light blue over white gives roughly (241, 248, 251):
    // faint, but beyond the tolerance of 1 used below.
    const auto line = juce::Colours::white.overlaidWith (juce::Colour (0xffadd8e6).withAlpha ((juce::uint8) 43));

    // Rows 0 and 30 are left to the outline. In between, the lines fall on rows 3, 6 and so on to
    // 27.
    for (int y = 1; y < 30; ++y)
        EXPECT_TRUE (coloursNear (popup.getPixelAt (20, y), y % 3 == 0 ? line : juce::Colours::white, 1)) << "row " << y;

    // Guards the loop above, which would pass without a single line drawn if the line colour came
    // out white.
    EXPECT_NE (line.getARGB(), juce::Colours::white.getARGB());
    // Black at 0.6 over white leaves 0.4 x 255 = 102, which is 0x66.
    EXPECT_TRUE (coloursNear (popup.getPixelAt (0, 10), juce::Colour (0xff666666), 1)) << "outline: black at alpha 0.6";
    EXPECT_TRUE (coloursNear (popup.getPixelAt (39, 10), juce::Colour (0xff666666), 1));

    EXPECT_TRUE (StyleTest::sameImage (popup, comboList)) << "the list looks like the menu";
    EXPECT_TRUE (StyleTest::sameImage (popup, comboMenuImage));
}

TEST (ListBackgrounds, ACombosMenuTakesTheListColoursAndOtherMenusDoNot)
{
    TemplateLookAndFeel lookAndFeel;
    // Changes the list colour alone, so a menu that turns yellow must have used it.
    lookAndFeel.setColour (TemplateLookAndFeel::comboListBackgroundColourId, juce::Colours::yellow);

    juce::ComboBox box;
    juce::Label label;
    const auto comboMenu = juce::PopupMenu::Options().withTargetComponent (&box);
    // Differs from the combo's menu only in its target, a label, which must not bring in the list
    // colours.
    const auto otherMenu = juce::PopupMenu::Options().withTargetComponent (&label);

    const auto comboImage = render (40, 30, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackgroundWithOptions (g, 40, 30, comboMenu); });
    const auto otherImage = render (40, 30, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackgroundWithOptions (g, 40, 30, otherMenu); });

    // Row 10 is not a multiple of 3, so no faint line crosses it and the plain background can be
    // compared exactly.
    EXPECT_TRUE (coloursNear (comboImage.getPixelAt (20, 10), juce::Colours::yellow, 0));
    EXPECT_TRUE (coloursNear (otherImage.getPixelAt (20, 10), juce::Colours::white, 0));
}

TEST (ComboBoxFonts, LabelFitsTheBoxAndTheListUsesFifteenWhole)
{
    TemplateLookAndFeel lookAndFeel;
    juce::ComboBox box;
    juce::Label label;
    label.setSize (100, 22);

    // Both expected heights fit 0.85 of the box height with a limit of 15: a height of 24 would
    // give 20.4 and is held at 15, while 12 gives 10.2.
    for (const auto& [height, labelHeight] : { std::pair { 24, 15.0f }, std::pair { 12, 10.2f } })
    {
        box.setSize (120, height);
        // Both fonts start at height 1, so the checks below can pass only if the call sets both of
        // them.
        auto labelFont = Fonts::ofHeight (1.0f), listFont = labelFont;
        lookAndFeel.getComboBoxFonts (labelFont, listFont, box);

        EXPECT_NEAR (labelFont.getHeight(), labelHeight, 0.01f) << height;
        EXPECT_FLOAT_EQ (listFont.getHeight(), 15.0f);
        EXPECT_FALSE (labelFont.isBold() || listFont.isBold() || labelFont.isItalic());
        EXPECT_NEAR (lookAndFeel.getComboBoxFont (box).getHeight(), labelHeight, 0.01f);
    }

    // The list's rows are tall enough for the toolkit's row drawing to keep the 15 whole
    // (it shrinks a font above row height / 1.3); other menus keep the toolkit's 17.
    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
    // Filled in by the call below through references; the item height given in the options is what
    // should make the rows tall enough.
    int width = 0, rowHeight = 0;
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions ("MIDI device", false, options.getStandardItemHeight(), width, rowHeight, options);

    EXPECT_EQ (options.getTargetComponent(), &box);
    // 15 x 1.3 is 19.5, so a whole-pixel row must be at least 20. Together with the upper limit
    // below this fixes the row height at exactly 20.
    EXPECT_GE (rowHeight * 1.0f / 1.3f, 15.0f);
    EXPECT_LE (rowHeight, 20);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 17.0f);

    int otherWidth = 0, otherHeight = 0;
    // With no standard height given and no target set, the height follows from the menu font: 17 x
    // 1.3 = 22.1, rounded to 22.
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions ("MIDI device", false, 0, otherWidth, otherHeight, juce::PopupMenu::Options());
    EXPECT_EQ (otherHeight, juce::roundToInt (17.0f * 1.3f));
}
