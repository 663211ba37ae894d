/*
 * Draws the controls by turning their state into a colour, mostly through createBaseColour(), and
 * a stroke width, which then go to the shared glass shapes. Where a control can carry the
 * keyboard-focus mark, that is painted last, over everything else. A combo box is drawn in two
 * steps: drawComboBox() copies what is needed into a ComboBoxState and drawComboBoxFace() paints
 * from that alone. Its list is a popup menu recognised by its target component; while a row is
 * measured or drawn, fontForCurrentMenu holds the list font for getPopupMenuFont() to hand back to
 * the toolkit.
 */
#include "TemplateLookAndFeel.h"

#include "Fonts.h"
#include "StylePrimitives.h"

using namespace StylePrimitives;

namespace
{
    const juce::Colour black { 0xff000000 };
    const juce::Colour white { 0xffffffff };

    /** The popup menu and the combo box's list share one look, each in its own colours. */
    void drawListBackground (juce::Graphics& g, int width, int height, juce::Colour background, juce::Colour text)
    {
        g.fillAll (background);

        // The stripe colour is the background with a faint blue laid over it, so it follows
        // whatever background the palette gives. One row in three gets it, starting with row 0.
        g.setColour (background.overlaidWith (withAlphaClamped (juce::Colour (0xffadd8e6), 0.17f)));

        for (int y = 0; y < height; y += 3)
            g.fillRect (0, y, width, 1);

        // Drawn after the stripes, which run the full width and would otherwise cover parts of the
        // frame.
        g.setColour (withAlphaClamped (text, 0.6f));
        g.drawRect (0, 0, width, height);
    }
}

//==============================================================================
void TemplateLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                bool isMouseOverButton, bool isButtonDown)
{
    const bool enabled = button.isEnabled();
    // The stroke width doubles as a sign of state: 0.7 at rest, 1.2 under the mouse or pressed,
    // 0.4 when disabled.
    const float outline = enabled ? ((isButtonDown || isMouseOverButton) ? 1.2f : 0.7f) : 0.4f;

    // A side that touches a neighbour runs almost to the edge, so the two buttons meet.
    const auto indent = [outline] (bool connected) { return connected ? 0.1f : outline * 0.5f; };
    const float left = indent (button.isConnectedOnLeft());
    const float right = indent (button.isConnectedOnRight());
    const float top = indent (button.isConnectedOnTop());
    const float bottom = indent (button.isConnectedOnBottom());

    // The focus only multiplies the saturation, so a white or grey face looks the same with or
    // without it. Disabling halves the alpha after the state colour is settled.
    const auto colour = createBaseColour (backgroundColour, button.hasKeyboardFocus (true), isMouseOverButton, isButtonDown)
                            .withMultipliedAlpha (enabled ? 1.0f : 0.5f);

    // Half the stroke is left free on an unconnected side so that the outline isn't cut off by the
    // component's bounds: a resting button of 100 by 24 gets a face of 99.3 by 23.3.
    const juce::Rectangle<float> face (left, top,
                                       (float) button.getWidth() - left - right,
                                       (float) button.getHeight() - top - bottom);

    drawGlassLozenge (g, face.getX(), face.getY(), face.getWidth(), face.getHeight(),
                      colour, outline,
                      button.isConnectedOnLeft(), button.isConnectedOnRight(),
                      button.isConnectedOnTop(), button.isConnectedOnBottom());

    if (focusOrigin.showsMark (button))
    {
        // Just inside the lozenge's outline, following its ends.
        constexpr float inset = 2.5f;
        // The radius comes to half the ring's own shorter side, so its ends are full half circles
        // like the lozenge's: a face 23.3 high gives 11.65 - 2.5 = 9.15, and the ring is 18.3
        // high.
        drawFocusMark (g, face.reduced (inset), juce::jmin (face.getWidth(), face.getHeight()) * 0.5f - inset,
                       button.findColour (focusMarkColourId),
                       button.isConnectedOnLeft(), button.isConnectedOnRight(),
                       button.isConnectedOnTop(), button.isConnectedOnBottom());
    }
}

void TemplateLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                       bool ticked, bool isEnabled, bool isMouseOverButton, bool isButtonDown)
{
    // The ball's size comes from the width alone; the height only centres it.
    const float boxSize = w * 0.7f;
    const float outline = isEnabled ? ((isButtonDown || isMouseOverButton) ? 1.1f : 0.5f) : 0.3f;
    const auto accent = findColour (accentColourId);
    // The focus argument is fixed at true, so the ball looks the same with and without the
    // keyboard focus. The accent comes from this look-and-feel's palette, not from a colour set on
    // the component.
    const auto colour = createBaseColour (isEnabled ? accent : accent.withMultipliedAlpha (0.5f),
                                          true, isMouseOverButton, isButtonDown);

    drawGlassSphere (g, x, y + (h - boxSize) * 0.5f, boxSize, colour, outline);

    if (ticked)
    {
        juce::Path tick;
        // The tick is laid out on a grid of 9 by 9 units. In a box of 18 by 18 the points become
        // (3, 6), (6, 12) and (12, 0), so its long arm rises above the ball, whose top is at 2.7.
        tick.startNewSubPath (1.5f, 3.0f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (6.0f, 0.0f);
        tick.applyTransform (juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x, y));

        // Scaled points, unscaled stroke: the tick keeps its weight in any box.
        g.setColour (component.findColour (isEnabled ? juce::ToggleButton::tickColourId
                                                     : juce::ToggleButton::tickDisabledColourId));
        g.strokePath (tick, juce::PathStrokeType (2.5f));
    }
}

void TemplateLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                           double progress, const juce::String& textToShow)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);

    g.fillAll (background);

    g.setColour (contrasting (background, 0.2f));
    g.drawRect (0, 0, width, height, 1);

    // The frame takes a pixel on each side. The lower bound of 0 keeps the range for jlimit()
    // valid when the bar is narrower than 2 pixels.
    const double inside = juce::jmax (0.0, width - 2.0);
    // A width of 102 leaves 100 inside, so a progress of 0.25 fills 25 pixels. Values below 0 give
    // an empty bar and values above 1 a full one.
    const double filled = juce::jlimit (0.0, inside, inside * progress);
    // With all four sides flat the filled part has square corners and no shading at its ends. At
    // 0.5 pixels or less drawGlassLozenge() draws nothing.
    drawGlassLozenge (g, 1.0f, 1.0f, (float) filled, (float) (height - 2), foreground, 0.5f, true, true, true, true);

    if (textToShow.isNotEmpty())
    {
        // This is JUCE's own two-colour function, not the helper used for the frame: the text can
        // lie across both the filled and the empty part and has to stand out from each.
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont ((float) height * 0.6f);
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

//==============================================================================
void TemplateLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                               int buttonDirection, bool, bool, bool isButtonDown)
{
    const float w = (float) width, h = (float) height;
    juce::Path arrow;

    // Directions run clockwise: 0 up, 1 right, 2 down, 3 left. The first point of each triangle is
    // its tip, and all points are fractions of the button's size. Any other direction draws
    // nothing.
    switch (buttonDirection)
    {
        case 0: arrow.addTriangle (w * 0.5f, h * 0.2f, w * 0.1f, h * 0.7f, w * 0.9f, h * 0.7f); break;
        case 1: arrow.addTriangle (w * 0.8f, h * 0.5f, w * 0.3f, h * 0.1f, w * 0.3f, h * 0.9f); break;
        case 2: arrow.addTriangle (w * 0.5f, h * 0.8f, w * 0.1f, h * 0.3f, w * 0.9f, h * 0.3f); break;
        case 3: arrow.addTriangle (w * 0.2f, h * 0.5f, w * 0.7f, h * 0.1f, w * 0.7f, h * 0.9f); break;
        default: return;
    }

    const auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
    // Only pressing changes the colour; the mouse being over the button has no effect.
    g.setColour (isButtonDown ? contrasting (thumb, 0.2f) : thumb);
    g.fillPath (arrow);

    g.setColour (black.withAlpha (0.5f));
    g.strokePath (arrow, juce::PathStrokeType (0.5f));
}

void TemplateLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                         bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));

    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // A bar of 16 pixels or more stands clear of its edges.
    const float gap = juce::jmin (width, height) >= 16 ? 1.0f : 0.0f;
    // The thumb lies one pixel inside the track. A vertical bar 16 pixels wide has a gap of 1 and
    // an inset of 2, so its track is 14 wide and its thumb 12; at 15 wide the gap is 0 and the
    // thumb is 13.
    const float inset = gap + 1.0f;

    juce::Path track, thumb;
    juce::Point<float> near1, near2, far1, far2;  // the shading runs across the bar

    if (isScrollbarVertical)
    {
        track.addRoundedRectangle (fx + gap, fy + gap, fw - gap * 2.0f, fh - gap * 2.0f, (fw - gap * 2.0f) * 0.5f);

        // A thumb size of 0 leaves the path empty, and the fills and the stroke below then draw
        // nothing. The start position is used as it comes, without adding x or y.
        if (thumbSize > 0)
            thumb.addRoundedRectangle (fx + inset, (float) thumbStartPosition + inset,
                                       fw - inset * 2.0f, (float) thumbSize - inset * 2.0f, (fw - inset * 2.0f) * 0.5f);

        // The first shade runs from the near edge to 70% of the width and the second from 60% to
        // the far edge, so they overlap. The gradients are linear across the bar, so the other
        // coordinate can stay 0.
        near1 = { fx, 0.0f };
        near2 = { fx + fw * 0.7f, 0.0f };
        far1 = { fx + fw * 0.6f, 0.0f };
        far2 = { fx + fw, 0.0f };
    }
    else
    {
        track.addRoundedRectangle (fx + gap, fy + gap, fw - gap * 2.0f, fh - gap * 2.0f, (fh - gap * 2.0f) * 0.5f);

        if (thumbSize > 0)
            thumb.addRoundedRectangle ((float) thumbStartPosition + inset, fy + inset,
                                       (float) thumbSize - inset * 2.0f, fh - inset * 2.0f, (fh - inset * 2.0f) * 0.5f);

        near1 = { 0.0f, fy };
        near2 = { 0.0f, fy + fh * 0.7f };
        far1 = { 0.0f, fy + fh * 0.6f };
        far2 = { 0.0f, fy + fh };
    }

    const auto thumbColour = bar.findColour (juce::ScrollBar::thumbColourId);

    g.setGradientFill (juce::ColourGradient (thumbColour.overlaidWith (black.withAlpha (0.27f)), near1,
                                             thumbColour.overlaidWith (black.withAlpha (0.1f)), near2, false));
    g.fillPath (track);

    // A second pass over the same track: it is transparent up to far1 and darkens only the far
    // side, on top of the first gradient.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, far1, black.withAlpha (0.1f), far2, false));
    g.fillPath (track);

    g.setColour (thumbColour);
    g.fillPath (thumb);

    {
        // The clip confines this shade to the far half of the thumb. Before far1 the gradient
        // holds its first colour, so the shade starts abruptly at the middle, like an edge in
        // glass, and fades out towards the far side. The saved state lifts the clip again before
        // the outline is stroked.
        juce::Graphics::ScopedSaveState state (g);

        if (isScrollbarVertical)
            g.reduceClipRegion (x + width / 2, y, width, height);
        else
            g.reduceClipRegion (x, y + height / 2, width, height);

        g.setGradientFill (juce::ColourGradient (black.withAlpha (0.05f), far1, juce::Colours::transparentBlack, far2, false));
        g.fillPath (thumb);
    }

    g.setColour (black.withAlpha (0.3f));
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

juce::ImageEffectFilter* TemplateLookAndFeel::getScrollbarEffect()
{
    // Null means that no filter is applied to the bar after it is drawn.
    return nullptr;
}

//==============================================================================
void TemplateLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A disabled editor gets no frame, no bevel and no focus mark.
    if (! editor.isEnabled())
        return;

    // The bevel reaches below the bottom edge, so its shadow shows along the top and the sides.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        // Only an editor that can be typed in gets the accented 2-pixel frame and the wider bevel;
        // a read-only one with the focus is drawn like an unfocused one, though it can still carry
        // the mark below.
        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);

        const auto shadow = editor.findColour (juce::TextEditor::shadowColourId).withMultipliedAlpha (0.75f);
        drawBevel (g, 0, 0, width, height + 2, 4, shadow, shadow);
    }
    else
    {
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);

        const auto shadow = editor.findColour (juce::TextEditor::shadowColourId);
        drawBevel (g, 0, 0, width, height + 2, 3, shadow, shadow);
    }

    // The ring's middle lies 1.5 pixels in, so the 2-pixel ring covers 0.5 to 2.5 and stays within
    // the editor's bounds.
    if (focusOrigin.showsMark (editor))
        drawFocusMark (g, juce::Rectangle<float> ((float) width, (float) height).reduced (1.5f), 3.0f,
                       editor.findColour (focusMarkColourId), false, false, false, false);
}

//==============================================================================
void TemplateLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    drawListBackground (g, width, height,
                        findColour (juce::PopupMenu::backgroundColourId),
                        findColour (juce::PopupMenu::textColourId));
}

void TemplateLookAndFeel::drawComboBoxPopupBackground (juce::Graphics& g, int width, int height)
{
    drawListBackground (g, width, height, findColour (comboListBackgroundColourId), findColour (comboListTextColourId));
}

void TemplateLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent& menuBar)
{
    // With all three flags false only the saturation is reduced, by a factor of 0.9, so a white
    // menu background stays pure white.
    const auto colour = createBaseColour (findColour (juce::PopupMenu::backgroundColourId), false, false, false);

    // Wider than the bar, so that only its top and bottom edges show an outline.
    if (menuBar.isEnabled())
        drawShinyButtonShape (g, -4.0f, 0.0f, (float) width + 8.0f, (float) height, 0.0f, colour, 0.4f, true, true, true, true);
    else
        g.fillAll (colour);
}

//==============================================================================
void TemplateLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                        int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // Everything the drawing needs from the box is read here, so a new colour or flag needs both a
    // field in ComboBoxState and a line in this method.
    ComboBoxState state;
    state.isEnabled = box.isEnabled();
    // False asks about the box itself and leaves out its child components.
    state.hasKeyboardFocus = box.hasKeyboardFocus (false);
    state.background = box.findColour (juce::ComboBox::backgroundColourId);
    state.outline = box.findColour (juce::ComboBox::outlineColourId);
    state.button = box.findColour (juce::ComboBox::buttonColourId);
    state.focusMark = focusOrigin.showsMark (box);
    state.mark = box.findColour (focusMarkColourId);

    drawComboBoxFace (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, state);
}

void TemplateLookAndFeel::drawComboBoxFace (juce::Graphics& g, int width, int height, bool isButtonDown,
                                            int buttonX, int buttonY, int buttonW, int buttonH, const ComboBoxState& state)
{
    g.fillAll (state.background);

    g.setColour (state.outline);
    // The frame is at most 2 pixels wide, and the focus mark below, inset by 3.5 with a 2-pixel
    // ring, begins at 2.5, so the two don't touch.
    g.drawRect (0, 0, width, height, state.isEnabled && state.hasKeyboardFocus ? 2 : 1);

    // The stroke width is also the distance by which the button's lozenge is drawn in on every
    // side, so pressing makes it slightly smaller.
    const float outline = state.isEnabled ? (isButtonDown ? 1.2f : 0.5f) : 0.3f;
    const float bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;

    // Transparent unless the box has a button colour of its own: then only the arrows show.
    drawGlassLozenge (g, bx + outline, by + outline, bw - outline * 2.0f, bh - outline * 2.0f,
                      state.button, outline, true, true, true, true);

    if (state.isEnabled)
    {
        // Two triangles pointing away from each other: in a button of 20 by 20 the tips are at
        // heights 5 and 15 and the bases at 9 and 11. A disabled box shows none.
        juce::Path arrows;
        arrows.addTriangle (bx + bw * 0.5f, by + bh * 0.25f, bx + bw * 0.7f, by + bh * 0.45f, bx + bw * 0.3f, by + bh * 0.45f);
        arrows.addTriangle (bx + bw * 0.5f, by + bh * 0.75f, bx + bw * 0.7f, by + bh * 0.55f, bx + bw * 0.3f, by + bh * 0.55f);

        g.setColour (black.withAlpha (0.6f));
        g.fillPath (arrows);
    }

    // Inside the 2-pixel frame of the focused box, around its text and arrows.
    if (state.focusMark)
        drawFocusMark (g, juce::Rectangle<float> ((float) width, (float) height).reduced (3.5f), 3.0f,
                       state.mark, false, false, false, false);
}

void TemplateLookAndFeel::getComboBoxFonts (juce::Font& labelFont, juce::Font& listFont, juce::ComboBox& box)
{
    // The text shrinks with a low box and stops growing at 15: a box 16 high gets 13.6, one 18
    // high gets 15. The list font doesn't depend on the box's height.
    labelFont = Fonts::ofHeight (juce::jmin (15.0f, (float) box.getHeight() * 0.85f));
    listFont = Fonts::ofHeight (15.0f);
}

juce::Font TemplateLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The fonts are passed by reference and both are replaced by getComboBoxFonts(), so the values
    // given here are only placeholders.
    auto labelFont = Fonts::ofHeight (15.0f), listFont = labelFont;
    getComboBoxFonts (labelFont, listFont, box);
    return labelFont;
}

juce::PopupMenu::Options TemplateLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // No fixed row height: the rows then follow the list font, and the toolkit's row drawing,
    // which shrinks a font taller than the row allows, keeps it whole.
    return LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label).withStandardItemHeight (0);
}

bool TemplateLookAndFeel::isComboBoxMenu (const juce::PopupMenu::Options& options)
{
    // The target component is what tells the menus apart, so it must stay the combo box in the
    // options made above. Without a target the cast gives null and the menu is treated as an
    // ordinary one.
    return dynamic_cast<juce::ComboBox*> (options.getTargetComponent()) != nullptr;
}

std::optional<juce::Font> TemplateLookAndFeel::listFontFor (const juce::PopupMenu::Options& options)
{
    auto* box = dynamic_cast<juce::ComboBox*> (options.getTargetComponent());

    if (box == nullptr)
        return std::nullopt;

    // Asking getComboBoxFonts() keeps the list font defined in one place; the label font that
    // comes with it is dropped.
    auto labelFont = Fonts::ofHeight (15.0f), listFont = labelFont;
    getComboBoxFonts (labelFont, listFont, *box);
    return listFont;
}

void TemplateLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                              const juce::PopupMenu::Options& options)
{
    if (isComboBoxMenu (options))
        drawComboBoxPopupBackground (g, width, height);
    else
        drawPopupMenuBackground (g, width, height);
}

void TemplateLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                                        const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options)
{
    // Must be a named object that lives until the method returns: the base class's drawing calls
    // getPopupMenuFont() meanwhile, and the destructor then puts the earlier value back. For an
    // ordinary menu it sets an empty value, which selects the default font.
    const juce::ScopedValueSetter<std::optional<juce::Font>> font (fontForCurrentMenu, listFontFor (options));
    LookAndFeel_V2::drawPopupMenuItemWithOptions (g, area, isHighlighted, item, options);
}

void TemplateLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                                int& idealWidth, int& idealHeight, const juce::PopupMenu::Options& options)
{
    // Measures with the same font as the drawing does, so that the row's size fits the text later
    // drawn in it.
    const juce::ScopedValueSetter<std::optional<juce::Font>> font (fontForCurrentMenu, listFontFor (options));
    LookAndFeel_V2::getIdealPopupMenuItemSizeWithOptions (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight, options);
}

juce::Font TemplateLookAndFeel::getPopupMenuFont()
{
    // Outside the two methods above the field is empty and the base class decides the font.
    return fontForCurrentMenu.has_value() ? *fontForCurrentMenu : LookAndFeel_V2::getPopupMenuFont();
}

//==============================================================================
void TemplateLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float, float,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    // A disabled slider doesn't react to the mouse, so the hover shade is held back here for both
    // the bar and the thumb.
    const bool mouseOver = slider.isMouseOverOrDragging() && enabled;
    const auto accent = slider.findColour (accentColourId);
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        g.fillAll (withAlphaClamped (slider.findColour (juce::Slider::backgroundColourId), enabled ? 0.5f : 0.15f));

        // Hovering counts as pressed here too, so a bar goes straight to the stronger contrast of
        // 0.2 under the mouse.
        const auto colour = createBaseColour (enabled ? accent : accent.withMultipliedSaturation (0.5f),
                                              false, mouseOver, mouseOver || slider.isMouseButtonDown());
        const float stroke = enabled ? 0.9f : 0.3f;

        // The fill ends at sliderPos: with x 0 and a position of 60 it is 60 wide. A vertical bar
        // with y 0, height 100 and a position of 30 is filled from 30 down, 70 high. At the
        // minimum the length is 0 and nothing is drawn.
        if (style == juce::Slider::LinearBar)
            drawShinyButtonShape (g, fx, fy, sliderPos - fx, fh, 0.0f, colour, stroke, true, true, true, true);
        else  // a vertical bar fills from the bottom up to the value
            drawShinyButtonShape (g, fx, sliderPos, fw, fy + fh - sliderPos, 0.0f, colour, stroke, true, true, true, true);

        return;
    }

    // One radius sizes both parts: the track is as thick as the radius and the ball twice that, 7
    // and 14 pixels at most.
    const float radius = (float) getSliderThumbRadius (slider);
    const auto trackDark = white.withAlpha (0.5f).overlaidWith (black.withAlpha (enabled ? 0.25f : 0.13f));
    const auto trackLight = white.withAlpha (0.5f).overlaidWith (black.withAlpha (0.08f));
    const bool horizontal = slider.isHorizontal();

    juce::Path track;

    if (horizontal)
    {
        // Centres the track: with a height of 24 and a radius of 7 it runs from 8.5 to 15.5, while
        // the ball covers 5 to 19.
        const float iy = fy + fh * 0.5f - radius * 0.5f;
        track.addRoundedRectangle (fx, iy, fw, radius, 5.0f);
        g.setGradientFill (juce::ColourGradient (trackDark, 0.0f, iy, trackLight, 0.0f, iy + radius, false));
    }
    else
    {
        // The same layout turned on its side, so the shading runs from left to right, across the
        // track.
        const float ix = fx + fw * 0.5f - radius * 0.5f;
        track.addRoundedRectangle (ix, fy, radius, fh, 5.0f);
        g.setGradientFill (juce::ColourGradient (trackDark, ix, 0.0f, trackLight, ix + radius, 0.0f, false));
    }

    g.fillPath (track);
    g.setColour (black.withAlpha (0.3f));
    g.strokePath (track, juce::PathStrokeType (0.5f));

    // Focus, hover and press all need an enabled slider, so a disabled one keeps its resting
    // colour and differs in its thinner outline and paler track.
    const auto thumbColour = createBaseColour (accent, slider.hasKeyboardFocus (false) && enabled,
                                               mouseOver, slider.isMouseButtonDown() && enabled);
    const float outline = enabled ? 0.8f : 0.3f;

    // The ball is drawn after the track and is opaque, so the track doesn't show through it even
    // with a translucent accent.
    if (horizontal)
        drawGlassSphere (g, sliderPos - radius, fy + fh * 0.5f - radius, radius * 2.0f, thumbColour, outline);
    else
        drawGlassSphere (g, fx + fw * 0.5f - radius, sliderPos - radius, radius * 2.0f, thumbColour, outline);
}

int TemplateLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // The integer halves keep the ball within a small slider: at 11 pixels high the radius is 5. A
    // slider with no height or width gives 0, and drawGlassSphere() then draws nothing.
    return juce::jmin (7, slider.getHeight() / 2, slider.getWidth() / 2);
}

juce::Button* TemplateLookAndFeel::createSliderButton (juce::Slider&, bool isIncrement)
{
    // The caller takes ownership of the new button. The empty second string is its tooltip.
    return new juce::TextButton (isIncrement ? "+" : "-", juce::String());
}

juce::ImageEffectFilter* TemplateLookAndFeel::getSliderEffect (juce::Slider&)
{
    return nullptr;
}

//==============================================================================
void TemplateLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const float fw = (float) w, fh = (float) h;
    const float thickness = juce::jmin (fw, fh) * 0.075f;

    // Diagonals from the bottom edge to the right edge, shorter towards the corner: with a width
    // of 16 they start at 0, 4.8, 9.6 and 14.4. Their ends lie a pixel outside the area, so the
    // bounds trim them cleanly.
    for (int i = 0; i < 4; ++i)
    {
        const float k = 0.3f * (float) i;

        g.setColour (juce::Colours::lightgrey);
        g.drawLine (fw * k, fh + 1.0f, fw + 1.0f, fh * k, thickness);

        // The dark line is shifted by one thickness and lies beside the light one, so each pair
        // looks like a ridge.
        g.setColour (juce::Colour (0xff555555));
        g.drawLine (fw * k + thickness, fh + 1.0f, fw + 1.0f, fh * k + thickness, thickness);
    }
}
