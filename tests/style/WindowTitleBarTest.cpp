/*
 * Checks the document window's title bar and its glass buttons by calling the look-and-feel's
 * drawing and layout methods directly and inspecting the resulting pixels or bounds. Bar tests
 * draw the same bar with and without a title, so that the difference isolates the text from the
 * gradient. Button tests create buttons through the look-and-feel, give them a size and paint them
 * with explicit mouse flags, so no real mouse is involved. One test instead puts a styled window
 * inside a parent component to check that the window itself requests, places and toggles these
 * buttons.
 */
#include "StyleTestSupport.h"

#include "style/Fonts.h"
#include "style/GlassWindowButton.h"
#include "style/TemplateLookAndFeel.h"
#include "style/WindowTitlebarColour.h"

using StyleTest::brightness;
using StyleTest::coloursNear;
using StyleTest::render;

namespace
{
    const juce::Colour titlebarBlue { 0xff3273a1 };
    const juce::Colour windowBackground { 0xffeff2f3 };
    // The expected positions, font height and symbol squares further down are worked out for this
    // height, so changing it means recalculating them.
    constexpr int barHeight = 26;

    /** A document window as the application makes them, kept off the desktop. */
    struct StyledWindow
    {
        StyledWindow()
        {
            // The bar's drawing method has no colour parameter, so the colour is attached to the
            // window before anything is drawn.
            WindowTitlebarColour::set (window, titlebarBlue);
        }

        // Returns the bar alone, on an image exactly as large as the bar. An empty name gives the
        // untitled bar that other tests compare against.
        juce::Image drawTitleBar (const juce::String& name, int width, int titleSpaceX, int titleSpaceW, bool onLeft)
        {
            // The title is taken from the window's name, so it has to be set before drawing.
            window.setName (name);
            return render (width, barHeight, [&] (juce::Graphics& g)
            {
                lookAndFeel.drawDocumentWindowTitleBar (window, g, width, barHeight, titleSpaceX, titleSpaceW, nullptr, onLeft);
            });
        }

        TemplateLookAndFeel lookAndFeel;
        // The final false keeps the window off the desktop, which also means it is never the
        // active window.
        juce::DocumentWindow window { {}, windowBackground, juce::DocumentWindow::allButtons, false };
    };

    // Takes ownership of the button the look-and-feel creates. The result is null for a kind that
    // is not exactly one button.
    std::unique_ptr<juce::Button> makeButton (TemplateLookAndFeel& lookAndFeel, int kind)
    {
        return std::unique_ptr<juce::Button> (lookAndFeel.createDocumentWindowButton (kind));
    }

    // The image takes the button's size, so callers must call setSize first. It starts
    // transparent, which lets tests read the button's own alpha. Mouse state comes from the
    // arguments, but enabled and toggle state come from the button itself.
    juce::Image paintWindowButton (juce::Button& button, bool isMouseOver, bool isButtonDown)
    {
        return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g)
        {
            // The cast is to a reference, so a button of another type throws std::bad_cast instead
            // of being painted differently.
            dynamic_cast<GlassWindowButton&> (button).paintButton (g, isMouseOver, isButtonDown);
        });
    }

    /** The darkest pixel of the bar's lower half, where the shading is lighter than any title
        text: a pixel wholly inside a letter, so the text colour itself. */
    juce::Colour darkestInLowerHalf (const juce::Image& bar)
    {
        // White is the upper limit of the brightness sum, so any darker pixel replaces it; among
        // equals the first found is kept.
        auto darkest = juce::Colours::white;

        for (int y = barHeight / 2; y < barHeight; ++y)
            for (int x = 0; x < bar.getWidth(); ++x)
                if (brightness (bar.getPixelAt (x, y)) < brightness (darkest))
                    darkest = bar.getPixelAt (x, y);

        return darkest;
    }
}

//==============================================================================
TEST (TitleBar, ShadedFromTheTitleBarColourDownToTheBackground)
{
    StyledWindow styled;
    const auto image = styled.drawTitleBar ({}, 400, 80, 314, false);

    // Each row is compared at its pixel centre: row 0 at 0.5 / 26, about 0.02 of the way to the
    // background, row 13 at about 0.52 and row 25 at about 0.98. The name is empty, so column 200
    // shows only the gradient.
    for (const int row : { 0, 13, barHeight - 1 })
    {
        const auto expected = titlebarBlue.interpolatedWith (windowBackground, ((float) row + 0.5f) / (float) barHeight);
        EXPECT_TRUE (coloursNear (image.getPixelAt (200, row), expected, 3)) << "row " << row;
    }
}

TEST (TitleBar, TitleIsDarkGreyInTheActiveWindowAndLighterInAnInactiveOne)
{
    struct Case
    {
        bool active;
        juce::uint32 text;
    };

    // The background 0xffeff2f3 with black laid over it at 0.7, and at 0.4.
    const Case cases[] = { { true, 0xff484949 }, { false, 0xff8f9191 } };

    TemplateLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        // The state object supplies what would otherwise be read from a window, so the active face
        // can be drawn without a window that has focus.
        TemplateLookAndFeel::TitleBarState state;
        state.name = "Firmware Update Help";
        state.titlebar = titlebarBlue;
        state.background = windowBackground;
        state.isActive = c.active;

        const auto image = render (400, barHeight, [&] (juce::Graphics& g)
        {
            lookAndFeel.drawTitleBarFace (g, 400, barHeight, 80, 314, nullptr, false, state);
        });

        // For the active case, 0xef is 239, and 0.3 of it is about 72, or 0x48; at 0.6 for the
        // inactive case it is about 143, or 0x8f.
        EXPECT_TRUE (coloursNear (darkestInLowerHalf (image), juce::Colour (c.text), 3)) << (c.active ? "active" : "inactive");
    }

    // A window off the desktop is not active, and its bar is the inactive face.
    StyledWindow styled;
    // If the window were active, the comparison below would expect the wrong face, so the test
    // stops here.
    ASSERT_FALSE (styled.window.isActiveWindow());
    EXPECT_TRUE (coloursNear (darkestInLowerHalf (styled.drawTitleBar ("Firmware Update Help", 400, 80, 314, false)),
                              juce::Colour (0xff8f9191), 3));
}

TEST (TitleBar, TitleIsCentredUnlessThatWouldPutItOverTheButtons)
{
    struct Case
    {
        const char* what;
        const char* name;
        int titleSpaceX, titleSpaceW;
        bool onLeft;
    };

    constexpr int width = 400;

    // The bar's centre is 200. In the second case the title space starts at 250, so a centred
    // "Help" would begin left of it and is moved to 250 instead.
    const Case cases[] = {
        { "centred in the bar", "Firmware Update Help", 80, 314, false },
        { "pushed clear of the buttons", "Help", 250, 144, false },
        { "on the left of the title space", "Help", 80, 314, true },
        { "longer than the title space", "Devov Ezediz version 1.0.03 - R1806 and more", 80, 200, false },
    };

    for (const auto& c : cases)
    {
        StyledWindow styled;
        // Same window, same geometry, no name: subtracting this image from the titled one leaves
        // the letters.
        const auto empty = styled.drawTitleBar ({}, width, c.titleSpaceX, c.titleSpaceW, c.onLeft);
        const auto titled = styled.drawTitleBar (c.name, width, c.titleSpaceX, c.titleSpaceW, c.onLeft);

        // Text widths depend on the fonts of the machine, so the expected position is computed
        // from a measured width. The font must match the one the bar uses: bold, 0.65 of 26, which
        // is 16.9 high.
        const auto font = Fonts::ofHeight (barHeight * 0.65f, juce::Font::bold);
        const int textW = juce::jmin (c.titleSpaceW, Fonts::widthOf (font, c.name));
        int textX = c.onLeft ? c.titleSpaceX : juce::jmax (c.titleSpaceX, (width - textW) / 2);
        // Keeps the right edge inside the title space. For the over-long title, textW is capped at
        // 200, centring gives (400 - 200) / 2 = 100, and this line brings it back to 280 - 200 =
        // 80.
        textX = juce::jmin (textX, c.titleSpaceX + c.titleSpaceW - textW);

        // The threshold of 60 on the brightness sum passes over faint antialiased edges. Here the
        // range's end is the last differing column itself, not one past it.
        const auto text = StyleTest::differingColumns (empty, titled, 60);
        // A start of -1 means no column differed; the position checks after this would then be
        // meaningless.
        ASSERT_GE (text.getStart(), 0) << c.what << ": no title drawn";
        EXPECT_GE (text.getStart(), textX) << c.what;
        // The first letter's side bearing and its faint edge column may put visible ink up to
        // three pixels after the computed start.
        EXPECT_LE (text.getStart(), textX + 3) << c.what;
        EXPECT_LE (text.getEnd(), textX + textW) << c.what;
        EXPECT_GE (text.getStart(), c.titleSpaceX) << c.what;
        EXPECT_LT (text.getEnd(), c.titleSpaceX + c.titleSpaceW) << c.what;
    }
}

TEST (TitleBar, ShortTitleSitsInTheMiddleOfTheBar)
{
    StyledWindow styled;
    const auto empty = styled.drawTitleBar ({}, 642, 80, 556, false);
    const auto titled = styled.drawTitleBar ("Devov Ezediz version 1.0.03 - R1806", 642, 80, 556, false);

    const auto text = StyleTest::differingColumns (empty, titled, 60);
    // The centre of the 642-pixel bar is 321, while the centre of the title space is 80 + 556 / 2
    // = 358. The tolerance of 3 therefore tells centring in the bar from centring in the space.
    EXPECT_NEAR ((text.getStart() + text.getEnd()) / 2.0, 321.0, 3.0);
}

//==============================================================================
TEST (WindowButtons, EachKindHasItsNameAndOthersNone)
{
    TemplateLookAndFeel lookAndFeel;

    EXPECT_EQ (makeButton (lookAndFeel, juce::DocumentWindow::minimiseButton)->getName(), "minimise");
    EXPECT_EQ (makeButton (lookAndFeel, juce::DocumentWindow::maximiseButton)->getName(), "maximise");
    EXPECT_EQ (makeButton (lookAndFeel, juce::DocumentWindow::closeButton)->getName(), "close");

    // The button kinds are bit flags: 3 and 7 combine several buttons and 8 is outside the set, so
    // none of them names a single button.
    for (const int other : { 0, 3, 8, 7 })
        EXPECT_EQ (makeButton (lookAndFeel, other), nullptr) << other;
}

TEST (WindowButtons, EachKindHasItsColourAndSymbol)
{
    // The symbols as the style defines them, in the unit square.
    juce::Path bar, plus, cross, restore;
    // The second argument is the line's thickness in the same units. The diagonal strokes of the
    // cross reach slightly beyond the unit square, which the fitting below allows for by scaling
    // each path from its actual bounds.
    bar.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
    plus.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, 0.25f);
    plus.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
    cross.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.35f);
    cross.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.35f);

    // The restore symbol on its 100-unit grid, its lines 30 thick: a frame around (45, 45) to
    // (145, 145) in front; of the frame around (0, 0) to (100, 100) behind it, what shows: its
    // left and top sides and the ends of its bottom and right sides up to the front frame. In
    // pieces that do not overlap, since overlapping edges would be drawn darker.
    for (const auto& side : { juce::Rectangle<float> (30, 30, 130, 30), { 30, 130, 130, 30 }, { 30, 60, 30, 70 }, { 130, 60, 30, 70 },
                              { -15, -15, 30, 130 }, { 15, -15, 100, 30 }, { 15, 85, 15, 30 }, { 85, 15, 30, 15 } })
        restore.addRectangle (side);

    struct Case
    {
        const char* what;
        int kind;
        bool toggledOn;
        juce::uint32 colour;
        // Refers to one of the local paths above, which outlive the table.
        const juce::Path& symbol;
    };

    const Case cases[] = {
        { "minimise", juce::DocumentWindow::minimiseButton, false, 0xffeff2f3, bar },
        { "maximise", juce::DocumentWindow::maximiseButton, false, 0xff9299a5, plus },
        { "maximise while full-screen", juce::DocumentWindow::maximiseButton, true, 0xff9299a5, restore },
        { "close", juce::DocumentWindow::closeButton, false, 0xff3273a1, cross },
    };

    TemplateLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        auto button = makeButton (lookAndFeel, c.kind);
        // A new button has no size, and both the image and the ball's geometry depend on it.
        button->setSize (23, 26);
        button->setToggleState (c.toggledOn, juce::dontSendNotification);

        // Pressed under the mouse, so at full alpha: the 23 x 26 button's ball, 16.7 across at
        // (3.15, 4.65), with the symbol fitted into the square 6.68 wide at (8.16, 9.66).
        const auto actual = paintWindowButton (*button, true, true);
        // The expected picture is built from the ball and symbol alone. The ball is centred, (23 -
        // 16.7) / 2 = 3.15 and (26 - 16.7) / 2 = 4.65, and the symbol takes 0.4 of its width,
        // starting 0.3 of the width in: 3.15 + 5.01 = 8.16.
        const auto expected = render (23, 26, [&] (juce::Graphics& g)
        {
            TemplateLookAndFeel::drawGlassSphere (g, 3.15f, 4.65f, 16.7f, juce::Colour (c.colour), 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // The last argument keeps the proportions, so the minimise bar stays four times as
            // wide as it is high instead of being stretched to fill the square.
            g.fillPath (c.symbol, c.symbol.getTransformToScaleToFit (8.16f, 9.66f, 6.68f, 6.68f, true));
        });

        // Inside the ball, clear of the ring and the ball's edge.
        int differing = 0;

        // Pixel centres within 7 of the button's centre are compared. The ball's radius is 8.35,
        // so this leaves out more than a pixel of its edge, where the ring shows in the actual
        // image but not in the expected one.
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 23; ++x)
                if (juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ 11.5f, 13.0f }) < 7.0f
                    && ! coloursNear (actual.getPixelAt (x, y), expected.getPixelAt (x, y), 8))
                    ++differing;

        EXPECT_EQ (differing, 0) << c.what;
    }
}

TEST (WindowButtons, PlacedFromTheCloseButtonOutwards)
{
    struct Case
    {
        const char* what;
        bool onLeft;
        int barX, barY, barW;
        bool hasMinimise, hasMaximise;
        // -1 stands for a button that the case does not create, and it is never compared.
        int closeX, minimiseX, maximiseX;
    };

    // 26-pixel bar: buttons 23 wide; on the right a quarter of that (5) before and after close.
    const Case cases[] = {
        { "on the left", true, 4, 4, 642, true, true, 8, 31, 54 },
        { "on the right", false, 0, 0, 650, true, true, 622, 571, 594 },
        { "only close, on the right", false, 0, 0, 650, false, false, 622, -1, -1 },
        { "no minimise, on the left", true, 4, 4, 642, false, true, 8, -1, 31 },
        { "no minimise, on the right", false, 10, 0, 300, false, true, 282, -1, 254 },
    };

    for (const auto& c : cases)
    {
        TemplateLookAndFeel lookAndFeel;
        // The window asks for no buttons of its own; those being placed are passed in separately.
        juce::DocumentWindow window ({}, windowBackground, 0, false);
        auto close = makeButton (lookAndFeel, juce::DocumentWindow::closeButton);
        // A missing button is passed to the layout as a null pointer.
        auto minimise = c.hasMinimise ? makeButton (lookAndFeel, juce::DocumentWindow::minimiseButton) : nullptr;
        auto maximise = c.hasMaximise ? makeButton (lookAndFeel, juce::DocumentWindow::maximiseButton) : nullptr;

        lookAndFeel.positionDocumentWindowButtons (window, c.barX, c.barY, c.barW, barHeight,
                                                   minimise.get(), maximise.get(), close.get(), c.onLeft);

        // Buttons span the bar's full height and start at its top, whatever the horizontal order.
        EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (c.closeX, c.barY, 23, barHeight)) << c.what;

        if (minimise != nullptr)
        {
            EXPECT_EQ (minimise->getBounds(), juce::Rectangle<int> (c.minimiseX, c.barY, 23, barHeight)) << c.what;
        }

        if (maximise != nullptr)
        {
            EXPECT_EQ (maximise->getBounds(), juce::Rectangle<int> (c.maximiseX, c.barY, 23, barHeight)) << c.what;
        }
    }
}

TEST (WindowButtons, AWindowUsingTheStyleGetsGlassButtonsOnTheLeft)
{
    TemplateLookAndFeel lookAndFeel;
    // The window is a child of this component and not on the desktop, so going full-screen fills
    // the parent and needs no display.
    juce::Component desk;
    desk.setSize (800, 600);

    juce::DocumentWindow window ("Styled", windowBackground, juce::DocumentWindow::allButtons, false);
    desk.addAndMakeVisible (window);
    window.setLookAndFeel (&lookAndFeel);
    // The final true puts the buttons on the left, and the window passes that on to the
    // look-and-feel's layout.
    window.setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true);
    window.setResizable (true, false);
    window.setBounds (0, 0, 650, 400);

    const auto bar = window.getTitleBarArea();
    // Checked first because a null or differently typed button would make the position checks
    // below pointless.
    ASSERT_NE (dynamic_cast<GlassWindowButton*> (window.getCloseButton()), nullptr);
    // The offsets 4, 27 and 50 are one button width of 23 apart, measured from the bar area
    // because the window's border shifts the bar itself.
    EXPECT_EQ (window.getCloseButton()->getX(), bar.getX() + 4);
    EXPECT_EQ (window.getMinimiseButton()->getX(), bar.getX() + 27);
    EXPECT_EQ (window.getMaximiseButton()->getX(), bar.getX() + 50);

    // Full-screen turns the maximise button's toggle state on, and with it the restore symbol.
    auto& maximise = *window.getMaximiseButton();
    EXPECT_FALSE (maximise.getToggleState());
    // Painted with the same mouse flags before and after going full-screen, so that a different
    // hover or press state cannot explain the change in the picture.
    const auto plus = paintWindowButton (maximise, true, true);

    window.setFullScreen (true);
    EXPECT_TRUE (maximise.getToggleState());
    EXPECT_FALSE (StyleTest::sameImage (plus, paintWindowButton (maximise, true, true)));

    // The window must let go of the look-and-feel before that object is destroyed.
    window.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (WindowButtons, FainterUnlessUnderTheMouseAndHalvedWhenDisabled)
{
    struct Case
    {
        bool enabled, over, down;
        float alpha;
    };

    // Disabling halves whatever the mouse state would give: 0.55 becomes 0.275 and the pressed 1.0
    // becomes 0.5.
    const Case cases[] = {
        { true, false, false, 0.55f },
        { true, true, false, 0.8f },
        { true, true, true, 1.0f },
        { false, false, false, 0.275f },
        { false, true, true, 0.5f },
    };

    TemplateLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        auto button = makeButton (lookAndFeel, juce::DocumentWindow::closeButton);
        button->setSize (23, 26);
        // Unlike the mouse flags, the enabled state is read from the button, so it has to be set
        // before painting.
        button->setEnabled (c.enabled);

        // (11, 3) lies in the grey ring above the ball: the ring's alpha is the button's.
        const auto image = paintWindowButton (*button, c.over, c.down);
        // Alpha is stored in whole steps of 1/255, so 0.275 means about 70.1 and cannot be met
        // exactly.
        EXPECT_NEAR (image.getPixelAt (11, 3).getAlpha(), c.alpha * 255.0f, 1.5f)
            << "enabled " << c.enabled << ", over " << c.over << ", down " << c.down;
    }
}

TEST (WindowButtons, MaximiseShowsTheRestoreSymbolWhileToggledOn)
{
    TemplateLookAndFeel lookAndFeel;
    auto maximise = makeButton (lookAndFeel, juce::DocumentWindow::maximiseButton);
    maximise->setSize (23, 26);

    const auto plus = paintWindowButton (*maximise, true, true);
    // The same button is painted again with only its toggle state changed, so the symbol accounts
    // for the difference.
    maximise->setToggleState (true, juce::dontSendNotification);
    const auto restore = paintWindowButton (*maximise, true, true);

    // The symbol square is 6.68 wide at (8.16, 9.66). Its centre is on the plus sign's
    // crossing and in the restore symbol's empty middle; (9, 14) is on the restore symbol's
    // frames and clear of the plus.
    EXPECT_GT (brightness (restore.getPixelAt (11, 12)) - brightness (plus.getPixelAt (11, 12)), 60);
    // The comparison is reversed from the one before it: here the restore frame is the darker of
    // the two. Together they show that the symbol is replaced and not merely drawn over the plus.
    EXPECT_GT (brightness (plus.getPixelAt (9, 14)) - brightness (restore.getPixelAt (9, 14)), 60);
}

TEST (WindowButtons, AWideButtonCentresItsCircle)
{
    TemplateLookAndFeel lookAndFeel;
    auto button = makeButton (lookAndFeel, juce::DocumentWindow::minimiseButton);
    // Wider than it is high, so a circle sized from the width would not fit and one left at the
    // edge would be off centre.
    button->setSize (40, 26);

    const auto image = paintWindowButton (*button, false, false);
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                if (first < 0)
                    first = x;

                last = x;
                // One visible pixel is enough to count the column, so the rest of it is skipped.
                break;
            }

    // Also fails for a blank image, where first is still -1.
    EXPECT_GT (first, 0);
    EXPECT_LT (last, image.getWidth() - 1);
    // Equal margins make the two columns add up to 39 in a 40-pixel image, as 8 and 31 would; one
    // pixel of difference is allowed for antialiasing.
    EXPECT_NEAR (first + last, image.getWidth() - 1, 1);
}
