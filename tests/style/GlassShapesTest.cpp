/*
 * Checks the glass drawing at two levels: path tests question the rounded outline geometrically,
 * while lozenge, sphere and shiny-button tests render into an in-memory image and read pixels
 * back. Pixel checks compare summed red, green and blue within one image, so they test relative
 * shading and not exact colours. Tests for blank results rely on a transparent background, whereas
 * shading tests pass white so that the pixels they compare are opaque.
 */
#include "StyleTestSupport.h"

#include "style/StylePrimitives.h"
#include "style/TemplateLookAndFeel.h"

#include <functional>

using StyleTest::brightness;
using StyleTest::render;

namespace
{
    constexpr int shapeW = 80, shapeH = 24;

    /** How much darker the lozenge is two pixels in from each end than in its middle, on its
        middle row (below the highlight). */
    struct EndShading
    {
        // Brightness differences on the 0 to 765 scale: positive when the end is darker than the
        // middle, negative when it is lighter.
        int left, right;
    };

    EndShading endShadingOf (const juce::Image& image)
    {
        // Row 13 of 24, one below the centre line.
        const int row = shapeH / 2 + 1;
        const int middle = brightness (image.getPixelAt (shapeW / 2, row));
        // Column 77 mirrors column 2, because the columns run from 0 to 79, so both ends are
        // sampled at the same depth.
        return { middle - brightness (image.getPixelAt (2, row)), middle - brightness (image.getPixelAt (shapeW - 3, row)) };
    }
}

TEST (StylePrimitives, RoundedPathWithNoCurvedCornersIsThePlainRectangle)
{
    juce::Path path;
    StylePrimitives::createRoundedPath (path, 2.0f, 3.0f, 40.0f, 10.0f, 4.0f, false, false, false, false);

    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (2.0f, 3.0f, 40.0f, 10.0f));

    // The first element must open the sub-path exactly at the top-left corner, with no offset
    // along the top edge for a curve.
    juce::Path::Iterator it (path);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.elementType, juce::Path::Iterator::startNewSubPath);
    EXPECT_FLOAT_EQ (it.x1, 2.0f);
    EXPECT_FLOAT_EQ (it.y1, 3.0f);

    // Each point is 0.2 inside a corner. A curve of radius 4 would leave it outside: (2.2, 3.2) is
    // about 5.4 from that curve's centre at (6, 7).
    for (const auto corner : { juce::Point<float> (2.2f, 3.2f), { 41.8f, 3.2f }, { 2.2f, 12.8f }, { 41.8f, 12.8f } })
        EXPECT_TRUE (path.contains (corner)) << corner.toString();
}

TEST (StylePrimitives, RoundedPathWithAllCornersCurvedIsAPill)
{
    juce::Path path;
    StylePrimitives::createRoundedPath (path, 0.0f, 0.0f, 60.0f, 20.0f, 10.0f, true, true, true, true);

    // The hundredth of slack absorbs float rounding in the curves; the outline must still reach
    // all four sides.
    EXPECT_TRUE (path.getBounds().expanded (0.01f).contains (juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 20.0f)));

    // With radius 10, the point (0.5, 0.5) is about 13.4 from the curve's centre at (10, 10), so a
    // rounded corner excludes it.
    for (const auto corner : { juce::Point<float> (0.5f, 0.5f), { 59.5f, 0.5f }, { 0.5f, 19.5f }, { 59.5f, 19.5f } })
        EXPECT_FALSE (path.contains (corner)) << corner.toString();

    // The ends are half circles: their outermost points and the straight edges are inside.
    for (const auto inside : { juce::Point<float> (0.3f, 10.0f), { 59.7f, 10.0f }, { 30.0f, 0.3f }, { 30.0f, 19.7f } })
        EXPECT_TRUE (path.contains (inside)) << inside.toString();
}

TEST (StylePrimitives, RoundedPathRoundsOnlyTheChosenCorners)
{
    juce::Path path;
    // These flags mean flat left, right, top and bottom, the opposite sense to the per-corner
    // curve flags of createRoundedPath. One flat side squares both corners on it.
    StylePrimitives::RoundedCorners (true, false, false, false).addTo (path, 0.0f, 0.0f, 60.0f, 20.0f, 10.0f);

    EXPECT_TRUE (path.contains (0.5f, 0.5f));  // flat on the left: both left corners square
    EXPECT_TRUE (path.contains (0.5f, 19.5f));
    EXPECT_FALSE (path.contains (59.5f, 0.5f));
    EXPECT_FALSE (path.contains (59.5f, 19.5f));
}

TEST (GlassLozenge, EdgeShadingOnlyAtEndsThatTouchNothing)
{
    struct Case
    {
        const char* what;
        bool flatLeft, flatRight, flatTop, flatBottom;
        bool leftShaded, rightShaded;
    };

    // A flat top or bottom squares a corner at both ends, so neither end is shaded; a flat left or
    // right affects its own end alone.
    const Case cases[] = {
        { "free on every side", false, false, false, false, true, true },
        { "flat on the left", true, false, false, false, false, true },
        { "flat on the right", false, true, false, false, true, false },
        { "flat on top", false, false, true, false, false, false },
        { "flat on the bottom", false, false, false, true, false, false },
    };

    for (const auto& c : cases)
    {
        const auto image = render (shapeW, shapeH, [&] (juce::Graphics& g)
        {
            TemplateLookAndFeel::drawGlassLozenge (g, 0.0f, 0.0f, (float) shapeW, (float) shapeH, juce::Colour (0xff6080c0), 0.7f,
                                                   c.flatLeft, c.flatRight, c.flatTop, c.flatBottom);
        }, juce::Colours::white);

        const auto shading = endShadingOf (image);
        EXPECT_EQ (shading.left > 6, c.leftShaded) << c.what << ": left end darker by " << shading.left;
        EXPECT_EQ (shading.right > 6, c.rightShaded) << c.what << ": right end darker by " << shading.right;
        // An unshaded end may differ by at most 2 in either direction. For a shaded end, 1000
        // exceeds the largest possible difference of 765, so only the check above 6 decides.
        EXPECT_LE (std::abs (shading.left), c.leftShaded ? 1000 : 2) << c.what;
        EXPECT_LE (std::abs (shading.right), c.rightShaded ? 1000 : 2) << c.what;
    }
}

TEST (GlassShapes, ShapesNoLargerThanTheirOutlineDrawNothing)
{
    TemplateLookAndFeel lookAndFeel;
    const juce::Colour colour (0xff6080c0);

    struct Case
    {
        const char* what;
        std::function<void (juce::Graphics&)> draw;
        bool drawsSomething;
    };

    // The cases bracket the size limits. A lozenge 3 wide with a 3 outline is blank and one 4 wide
    // is not; a shiny shape is still blank at 1.1 strokes, which is 0.44 for a stroke of 0.4, but
    // draws at 2 strokes.
    const Case cases[] = {
        { "lozenge as wide as its outline", [&] (juce::Graphics& g) { TemplateLookAndFeel::drawGlassLozenge (g, 2, 2, 3.0f, 20, colour, 3.0f, false, false, false, false); }, false },
        { "lozenge as high as its outline", [&] (juce::Graphics& g) { TemplateLookAndFeel::drawGlassLozenge (g, 2, 2, 20, 1.5f, colour, 1.5f, false, false, false, false); }, false },
        { "lozenge just wider than its outline", [&] (juce::Graphics& g) { TemplateLookAndFeel::drawGlassLozenge (g, 2, 2, 4.0f, 20, colour, 3.0f, false, false, false, false); }, true },
        { "lozenge in a fully transparent colour", [&] (juce::Graphics& g) { TemplateLookAndFeel::drawGlassLozenge (g, 2, 2, 20, 20, juce::Colour (0x00000000), 1.0f, false, false, false, false); }, false },
        { "sphere as wide as its outline", [&] (juce::Graphics& g) { TemplateLookAndFeel::drawGlassSphere (g, 2, 2, 1.0f, colour, 1.0f); }, false },
        { "sphere just wider than its outline", [&] (juce::Graphics& g) { TemplateLookAndFeel::drawGlassSphere (g, 2, 2, 1.5f, colour, 1.0f); }, true },
        { "shiny shape 1.1 strokes wide", [&] (juce::Graphics& g) { lookAndFeel.drawShinyButtonShape (g, 2, 2, 0.4f * 1.1f, 20, 0, colour, 0.4f, false, false, false, false); }, false },
        { "shiny shape 1.1 strokes high", [&] (juce::Graphics& g) { lookAndFeel.drawShinyButtonShape (g, 2, 2, 20, 2.0f * 1.1f, 0, colour, 2.0f, false, false, false, false); }, false },
        { "shiny shape 2 strokes wide", [&] (juce::Graphics& g) { lookAndFeel.drawShinyButtonShape (g, 2, 2, 4.0f, 20, 0, colour, 2.0f, false, false, false, false); }, true },
    };

    // No background is passed, since a single pixel with any alpha makes the image count as drawn.
    for (const auto& c : cases)
        EXPECT_EQ (! StyleTest::isBlank (render (30, 30, c.draw)), c.drawsSomething) << c.what;
}

TEST (GlassShapes, SphereRimIsDarkerThanItsBody)
{
    // On row 26 the 40-pixel circle begins near x = 1.1, so column 3 is just over two pixels
    // inside the edge, on the rim and not on the white around it.
    const auto image = render (40, 40, [] (juce::Graphics& g)
    {
        TemplateLookAndFeel::drawGlassSphere (g, 0.0f, 0.0f, 40.0f, juce::Colour (0xff9299a5), 1.0f);
    }, juce::Colours::white);

    // Below the gloss: the body near the centre against the shaded rim on the same row.
    EXPECT_GT (brightness (image.getPixelAt (20, 26)), brightness (image.getPixelAt (3, 26)) + 30);
}
