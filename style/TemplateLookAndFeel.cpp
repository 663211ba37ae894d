/*
 * Fills the palette when the look-and-feel is constructed and draws the glass shapes that controls
 * are made of. Each shape first turns away an area too small for its stroke. The lozenge and the
 * sphere then paint in layers, from the body through shading and highlight to the outline, which
 * comes last so that nothing covers it. The shapes take plain coordinates, colours and flags and
 * read nothing from a component or the palette, so the caller must settle the colour for the
 * control's state first.
 */
#include "TemplateLookAndFeel.h"

#include "StylePrimitives.h"

using namespace StylePrimitives;

namespace
{
    const juce::Colour white { 0xffffffff };
    const juce::Colour black { 0xff000000 };
    const juce::Colour greyAtSeventy { 0xb2808080 };  // 0xff808080 at alpha 0.7
}

TemplateLookAndFeel::TemplateLookAndFeel()
{
    setUpPalette();
}

TemplateLookAndFeel::~TemplateLookAndFeel() = default;

void TemplateLookAndFeel::setUpPalette()
{
    using namespace juce;

    // Every role is set here, so none depends on the base class's defaults. Copies come last
    // so that they take their source's final value; afterwards the two are independent.
    setColour (accentColourId, greyAtSeventy);
    setColour (ScrollBar::backgroundColourId, Colour (0x00000000));
    setColour (ScrollBar::thumbColourId, white);
    setColour (PopupMenu::backgroundColourId, white);
    setColour (PopupMenu::textColourId, black);
    setColour (ComboBox::backgroundColourId, white);
    setColour (ComboBox::outlineColourId, greyAtSeventy);
    setColour (ComboBox::textColourId, black);
    setColour (comboListBackgroundColourId, white);
    setColour (comboListTextColourId, black);
    setColour (comboListHighlightedBackgroundColourId, greyAtSeventy);
    setColour (Slider::backgroundColourId, white);
    setColour (ProgressBar::backgroundColourId, white);
    setColour (ProgressBar::foregroundColourId, Colours::lightgrey);
    setColour (TooltipWindow::backgroundColourId, white);
    setColour (TooltipWindow::textColourId, black);
    setColour (AlertWindow::backgroundColourId, Colour::greyLevel (0.93f));
    setColour (focusMarkColourId, Colour (0xff3273a1));  // the title bar's blue

    setColour (TextEditor::focusedOutlineColourId, findColour (accentColourId));
    // The menu highlight follows the combo list's, and the highlighted text below takes the plain
    // background colour, so a highlighted row's colours are white on grey.
    setColour (PopupMenu::highlightedBackgroundColourId, findColour (comboListHighlightedBackgroundColourId));
    setColour (PopupMenu::highlightedTextColourId, findColour (PopupMenu::backgroundColourId));
    setColour (comboListHighlightedTextColourId, findColour (comboListBackgroundColourId));
    setColour (Slider::textBoxOutlineColourId, findColour (ComboBox::outlineColourId));
    setColour (TooltipWindow::outlineColourId, withAlphaClamped (findColour (TooltipWindow::textColourId), 0.3f));

    // Colours that belong to the controls: white text buttons (blue while toggled on), and a
    // combo box arrow button that shows nothing unless the box is given a colour of its own.
    setColour (TextButton::buttonColourId, white);
    setColour (TextButton::buttonOnColourId, Colour (0xff4444ff));
    setColour (TextButton::textColourOffId, black);
    setColour (TextButton::textColourOnId, black);
    // An editor's plain frame is invisible by default; without the focus it then shows only the
    // bevel in the shadow colour, whose alpha of 0x38 is about 0.22.
    setColour (TextEditor::outlineColourId, Colour (0x00000000));
    setColour (TextEditor::shadowColourId, Colour (0x38000000));
    setColour (ComboBox::buttonColourId, Colour (0x00000000));
}

//==============================================================================
void TemplateLookAndFeel::drawGlassLozenge (juce::Graphics& g, float x, float y, float w, float h,
                                            juce::Colour colour, float outlineThickness,
                                            bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom)
{
    // Past this point, with a thickness of zero or more, w and h are positive, so edge can't be
    // zero in the divisions below. An empty progress bar, with a width of 0, ends here.
    if (w <= outlineThickness || h <= outlineThickness)
        return;

    const float cs = juce::jmin (w * 0.5f, h * 0.5f);
    // A lozenge of 100 by 24 has cs 12 and edge 18; one of 20 by 60 has cs 10 and edge 45 + 40 =
    // 85, more than its own width.
    const float edge = h * 0.75f + (h - cs * 2.0f);  // reach of the shading at the rounded ends
    const int ix = (int) x, iy = (int) y, iw = (int) w, ih = (int) h, iedge = (int) edge;

    const RoundedCorners corners (flatOnLeft, flatOnRight, flatOnTop, flatOnBottom);
    juce::Path outline;
    corners.addTo (outline, x, y, w, h, cs);

    {
        // From top to bottom: a dark rim, a more translucent band at 3%, the full colour at 40%,
        // then the same band and rim mirrored.
        juce::ColourGradient body (colour.darker (0.2f), 0.0f, y, colour.darker (0.2f), 0.0f, y + h, false);
        body.addColour (0.03, colour.withMultipliedAlpha (0.3f));
        body.addColour (0.4, colour);
        body.addColour (0.97, colour.withMultipliedAlpha (0.3f));
        g.setGradientFill (body);
        g.fillPath (outline);
    }

    // A radial gradient centred a distance of edge in from the left end and reaching its outer
    // colour at that end, so stops near 1.0 colour only the tip. With cs 12 and edge 18 the shade
    // starts at 0.67 and is still faint at 0.83.
    juce::ColourGradient ends (juce::Colours::transparentBlack, x + edge, y + h * 0.5f,
                               colour.darker (0.2f), x, y + h * 0.5f, true);
    ends.addColour (1.0 - cs * 0.5f / edge, juce::Colours::transparentBlack);
    ends.addColour (1.0 - cs * 0.25f / edge, colour.darker (0.2f).withMultipliedAlpha (0.3f));

    if (! (flatOnLeft || flatOnTop || flatOnBottom))
    {
        // The saved state undoes the clip at the end of the block; otherwise the right end and the
        // highlight would be cut to this strip.
        juce::Graphics::ScopedSaveState state (g);
        g.setGradientFill (ends);
        g.reduceClipRegion (ix, iy, iedge, ih);
        g.fillPath (outline);
    }

    if (! (flatOnRight || flatOnTop || flatOnBottom))
    {
        // Moving the two points mirrors the gradient to the right end; the stops are proportions
        // of its length, so they stay valid.
        ends.point1.setX (x + w - edge);
        ends.point2.setX (x + w);

        juce::Graphics::ScopedSaveState state (g);
        g.setGradientFill (ends);
        // Truncation can lose more than a pixel: with x 0.6 and w 99.8, ix + iw is 99 but the
        // shape ends at 100.4, so the clip is 2 pixels wider.
        g.reduceClipRegion (ix + iw - iedge, iy, iedge + 2, ih);
        g.fillPath (outline);
    }

    {
        // The highlight is drawn in from a round end, whose curve it would otherwise cross; on a
        // flat side it runs right to the edge.
        const float leftIndent = flatOnLeft ? 0.0f : cs * 0.4f;
        const float rightIndent = flatOnRight ? 0.0f : cs * 0.4f;

        juce::Path highlight;
        corners.addTo (highlight, x + leftIndent, y + cs * 0.1f, w - (leftIndent + rightIndent), h * 0.4f, cs * 0.4f);

        g.setGradientFill (juce::ColourGradient (colour.brighter (10.0f), 0.0f, y + h * 0.06f,
                                                 juce::Colours::transparentWhite, 0.0f, y + h * 0.4f, false));
        g.fillPath (highlight);
    }

    // The factor 1.5 makes the outline firmer than the body and stops at opaque: alpha 0.5 becomes
    // 0.75. Zero stays zero, so a fully transparent colour leaves nothing visible, which the combo
    // box's arrow button relies on.
    g.setColour (colour.darker (0.4f).withMultipliedAlpha (1.5f));
    g.strokePath (outline, juce::PathStrokeType (outlineThickness));
}

void TemplateLookAndFeel::drawFocusMark (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour colour,
                                         bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom)
{
    constexpr float ringWidth = 2.0f;

    // The white line lies 2 pixels in on each side (2 x 0.75 + 0.5), so an area of 4 pixels or
    // less would leave it no room.
    if (area.getWidth() <= ringWidth * 2.0f || area.getHeight() <= ringWidth * 2.0f)
        return;

    const RoundedCorners corners (flatOnLeft, flatOnRight, flatOnTop, flatOnBottom);

    // Glass: lighter at the top, the full colour at the bottom.
    juce::Path ring;
    corners.addTo (ring, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::jmax (0.0f, cornerSize));
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.6f), 0.0f, area.getY(),
                                             colour, 0.0f, area.getBottom(), false));
    // The stroke is centred on the path, so the ring reaches 1 pixel inwards; the white line
    // covers 1.5 to 2.5 pixels in, leaving half a pixel between them.
    g.strokePath (ring, juce::PathStrokeType (ringWidth));

    // The white line keeps the ring apart from a dark or saturated face beneath it.
    const auto inner = area.reduced (ringWidth * 0.75f + 0.5f);
    juce::Path line;
    // The radius shrinks by the same 2 pixels as the rectangle, which keeps the curves concentric:
    // 3 becomes 1, and anything under 2 becomes square.
    corners.addTo (line, inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(),
                   juce::jmax (0.0f, cornerSize - (ringWidth * 0.75f + 0.5f)));
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (line, juce::PathStrokeType (1.0f));
}

void TemplateLookAndFeel::drawGlassSphere (juce::Graphics& g, float x, float y, float d,
                                           juce::Colour colour, float outlineThickness)
{
    if (d <= outlineThickness)
        return;

    juce::Path ball;
    ball.addEllipse (x, y, d, d);

    {
        // Laying the colour over white makes the ball opaque even when the colour is translucent,
        // so a half-transparent accent gives a paler ball, not one that shows what lies behind it.
        const auto rim = juce::Colours::white.overlaidWith (colour.withMultipliedAlpha (0.3f));
        juce::ColourGradient body (rim, 0.0f, y, rim, 0.0f, y + d, false);
        body.addColour (0.4, juce::Colours::white.overlaidWith (colour));
        g.setGradientFill (body);
        g.fillPath (ball);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, y + d * 0.06f,
                                             juce::Colours::transparentWhite, 0.0f, y + d * 0.3f, false));
    // The ellipse ends at 0.45 d but the white has faded out by 0.3 d, so its lower edge never
    // shows: for d = 14 that is 6.3 against 4.2.
    g.fillEllipse (x + d * 0.2f, y + d * 0.05f, d * 0.6f, d * 0.4f);

    {
        // A thicker outline also deepens the shade at the rim: at full alpha, a thickness of 0.5
        // gives 0.25 and 1.1 gives 0.55. The clamp matters for thicknesses above 2.
        juce::ColourGradient shade (juce::Colours::transparentBlack, x + d * 0.5f, y + d * 0.5f,
                                    withAlphaClamped (black, 0.5f * outlineThickness * colour.getFloatAlpha()),
                                    x, y + d * 0.5f, true);
        shade.addColour (0.7, juce::Colours::transparentBlack);
        shade.addColour (0.8, withAlphaClamped (black, 0.1f * outlineThickness));
        g.setGradientFill (shade);
        g.fillPath (ball);
    }

    g.setColour (withAlphaClamped (black, 0.5f * colour.getFloatAlpha()));
    g.drawEllipse (x, y, d, d, outlineThickness);
}

void TemplateLookAndFeel::drawShinyButtonShape (juce::Graphics& g, float x, float y, float w, float h,
                                                float maxCornerSize, juce::Colour base, float strokeWidth,
                                                bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom)
{
    if (w <= strokeWidth * 1.1f || h <= strokeWidth * 1.1f)
        return;

    // createRoundedPath() doesn't check its radius, so it is held to half of each side here to
    // keep opposite corners from overlapping.
    const float cs = juce::jmin (maxCornerSize, w * 0.5f, h * 0.5f);

    juce::Path shape;
    RoundedCorners (flatOnLeft, flatOnRight, flatOnTop, flatOnBottom).addTo (shape, x, y, w, h, cs);

    const juce::Colour blue { 0xff0000ff };
    // White at alpha 0 leaves the base colour unchanged at the top; the upper half then lightens
    // to 0.2 white before the blue tint takes over.
    juce::ColourGradient fill (base.overlaidWith (white.withAlpha (0.0f)), 0.0f, y,
                               base.overlaidWith (blue.withAlpha (0.03f)), 0.0f, y + h, false);
    fill.addColour (0.5, base.overlaidWith (white.withAlpha (0.2f)));
    fill.addColour (0.51, base.overlaidWith (blue.withAlpha (0.07f)));  // the sharp break across the middle
    g.setGradientFill (fill);
    g.fillPath (shape);

    g.setColour (black.withAlpha (0.5f));
    g.strokePath (shape, juce::PathStrokeType (strokeWidth));
}
