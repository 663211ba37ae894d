/*
 * Pins the style's colours as exact ARGB values and checks the arithmetic that derives button
 * colours. The palette table is run against a fresh look-and-feel; separate tests then look
 * colours up through a real control and change source roles to see that their copies stay put. The
 * derived-colour tests call StylePrimitives directly and allow a small rounding tolerance.
 * Expected values are literals, so a deliberate palette change must be made here too.
 */
#include "StyleTestSupport.h"

#include "style/StylePrimitives.h"
#include "style/TemplateLookAndFeel.h"

using StyleTest::coloursNear;

namespace
{
    // One expected palette entry; the role text appears only in failure messages, while the id
    // selects the colour.
    struct PaletteCase
    {
        const char* role;
        int colourId;
        juce::uint32 argb;
    };

    // The top byte is alpha: 0xb2 is 178, or 0.7 of 255 rounded down. Several roles repeat one
    // value, but each has its own row because each is stored under its own id.
    const PaletteCase paletteCases[] = {
        { "accent", TemplateLookAndFeel::accentColourId, 0xb2808080 },
        { "keyboard-focus outline", juce::TextEditor::focusedOutlineColourId, 0xb2808080 },
        { "scroll-bar background", juce::ScrollBar::backgroundColourId, 0x00000000 },
        { "scroll-bar thumb", juce::ScrollBar::thumbColourId, 0xffffffff },
        { "popup-menu background", juce::PopupMenu::backgroundColourId, 0xffffffff },
        { "popup-menu text", juce::PopupMenu::textColourId, 0xff000000 },
        { "popup-menu highlighted background", juce::PopupMenu::highlightedBackgroundColourId, 0xb2808080 },
        { "popup-menu highlighted text", juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { "combo-box background", juce::ComboBox::backgroundColourId, 0xffffffff },
        { "combo-box outline", juce::ComboBox::outlineColourId, 0xb2808080 },
        { "combo-box text", juce::ComboBox::textColourId, 0xff000000 },
        { "combo-list background", TemplateLookAndFeel::comboListBackgroundColourId, 0xffffffff },
        { "combo-list text", TemplateLookAndFeel::comboListTextColourId, 0xff000000 },
        { "combo-list highlighted background", TemplateLookAndFeel::comboListHighlightedBackgroundColourId, 0xb2808080 },
        { "combo-list highlighted text", TemplateLookAndFeel::comboListHighlightedTextColourId, 0xffffffff },
        { "slider background", juce::Slider::backgroundColourId, 0xffffffff },
        { "slider value-box outline", juce::Slider::textBoxOutlineColourId, 0xb2808080 },
        { "progress-bar background", juce::ProgressBar::backgroundColourId, 0xffffffff },
        { "progress-bar foreground", juce::ProgressBar::foregroundColourId, 0xffd3d3d3 },
        { "tooltip background", juce::TooltipWindow::backgroundColourId, 0xffffffff },
        { "tooltip text", juce::TooltipWindow::textColourId, 0xff000000 },
        { "tooltip outline (its text at alpha 0.3)", juce::TooltipWindow::outlineColourId, 0x4c000000 },
        { "message-box background", juce::AlertWindow::backgroundColourId, 0xffededed },
        // The controls' own colours as the drawing receives them.
        { "text button", juce::TextButton::buttonColourId, 0xffffffff },
        { "text button toggled on", juce::TextButton::buttonOnColourId, 0xff4444ff },
        { "text button text", juce::TextButton::textColourOffId, 0xff000000 },
        { "text editor outline", juce::TextEditor::outlineColourId, 0x00000000 },
        { "text editor shadow", juce::TextEditor::shadowColourId, 0x38000000 },
        { "combo-box button", juce::ComboBox::buttonColourId, 0x00000000 },
    };
}

TEST (TemplateLookAndFeelPalette, EveryRoleHasItsValueInEffect)
{
    TemplateLookAndFeel lookAndFeel;

    for (const auto& c : paletteCases)
        EXPECT_EQ (lookAndFeel.findColour (c.colourId).getARGB(), c.argb) << c.role;
}

TEST (TemplateLookAndFeelPalette, ControlsWithoutColoursOfTheirOwnUseThePalette)
{
    TemplateLookAndFeel lookAndFeel;
    juce::ComboBox box;
    // With no colour set on the box itself, findColour falls through to the look-and-feel assigned
    // here.
    box.setLookAndFeel (&lookAndFeel);

    EXPECT_EQ (box.findColour (juce::ComboBox::buttonColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId).getARGB(), 0xb2808080u);

    // The box refers to the look-and-feel without owning it, so the link is cut before either
    // object is destroyed.
    box.setLookAndFeel (nullptr);
}

TEST (TemplateLookAndFeelPalette, CopiedRolesAreIndependentOfTheirSource)
{
    TemplateLookAndFeel lookAndFeel;
    // Both source roles start at the same grey as the roles checked below. If those were looked up
    // through their source instead of being stored separately, they would turn red too.
    lookAndFeel.setColour (TemplateLookAndFeel::accentColourId, juce::Colours::red);
    lookAndFeel.setColour (TemplateLookAndFeel::comboListHighlightedBackgroundColourId, juce::Colours::red);

    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xb2808080u);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xb2808080u);
}

TEST (TemplateLookAndFeelPalette, WindowButtonColours)
{
    TemplateLookAndFeel lookAndFeel;

    // These three are plain fields, not colour ids, so the palette table above cannot cover them.
    EXPECT_EQ (lookAndFeel.minimiseButtonColour.getARGB(), 0xffeff2f3u);
    EXPECT_EQ (lookAndFeel.maximiseButtonColour.getARGB(), 0xff9299a5u);
    EXPECT_EQ (lookAndFeel.closeButtonColour.getARGB(), 0xff3273a1u);
}

//==============================================================================
// The contrasting colour goes by red + green + blue against 384, not by perceived brightness.
TEST (StylePrimitives, ContrastingChoosesBlackOrWhiteBySumOfChannels)
{
    struct Case
    {
        juce::uint32 colour;
        float amount;
        juce::uint32 expected;
    };

    // The amount is the opacity of the black or white laid over the colour. White at 0.7 black
    // keeps 0.3 of 255, giving 76 or 0x4c. A sum of exactly 384 already takes black, and an amount
    // of 0 leaves the colour unchanged whichever is chosen.
    const Case cases[] = {
        { 0xff808080, 0.2f, 0xff666666 },  // sum 384: black at 51/255 over it
        { 0xff7f7f7f, 0.2f, 0xff999999 },  // sum 381: white
        { 0xff4444ff, 0.2f, 0xff3636cb },  // sum 391: black, though it looks dark blue
        { 0xffffffff, 0.7f, 0xff4c4c4c },
        { 0xff000000, 0.0f, 0xff000000 },
    };

    // One step of tolerance covers rounding: 255 at 0.8 is 204, while the table has 0xcb, which is
    // 203.
    for (const auto& c : cases)
        EXPECT_TRUE (coloursNear (StylePrimitives::contrasting (juce::Colour (c.colour), c.amount), juce::Colour (c.expected), 1))
            << juce::Colour (c.colour).toDisplayString (true) << " by " << c.amount;
}

TEST (StylePrimitives, BaseColourFollowsFocusMouseAndPress)
{
    struct Case
    {
        const char* what;
        juce::uint32 colour;
        // Focus selects the saturation factor, while over and down select how strongly the result
        // is shifted towards black or white.
        bool focus, over, down;
        juce::uint32 expected;
    };

    // 0xff4444ff has saturation 0.733: times 0.9 gives (87, 87, 255), times 1.3 caps near 1.0.
    const Case cases[] = {
        { "white, idle", 0xffffffff, false, false, false, 0xffffffff },
        { "white, focused, idle", 0xffffffff, true, false, false, 0xffffffff },
        { "white under the mouse", 0xffffffff, false, true, false, 0xffe4e4e4 },
        { "white pressed", 0xffffffff, false, false, true, 0xffcbcbcb },
        { "white pressed under the mouse: the press wins", 0xffffffff, false, true, true, 0xffcbcbcb },
        { "blue, idle, desaturated", 0xff4444ff, false, false, false, 0xff5757ff },
        { "blue, focused, saturated", 0xff4444ff, true, false, false, 0xff0c0cff },
        { "blue pressed: (87, 87, 255) sums over 384, so darkened", 0xff4444ff, false, false, true, 0xff4545cb },
        { "blue focused and pressed: (12, 12, 255) sums under 384, so lightened", 0xff4444ff, true, false, true, 0xff3d3dff },
        { "navy focused and pressed: lightened", 0xff000080, true, false, true, 0xff333399 },
    };

    // Saturation is adjusted before the contrast is chosen, and the order matters: 0xff4444ff sums
    // to 391 and would darken, but focus takes it to about 279, so a press lightens it. White has
    // no saturation to scale, so focus leaves it alone. Navy is already fully saturated; pressed,
    // it gains a fifth of the way to white, so 0 becomes 51 and 128 becomes 153. The tolerance of
    // 2 covers rounding in both stages.
    for (const auto& c : cases)
        EXPECT_TRUE (coloursNear (StylePrimitives::createBaseColour (juce::Colour (c.colour), c.focus, c.over, c.down),
                                  juce::Colour (c.expected), 2))
            << c.what;
}
