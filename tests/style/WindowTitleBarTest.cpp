#include "StyleTestSupport.h"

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
    constexpr int barHeight = 26;

    /** A document window as the application makes them, kept off the desktop. */
    struct StyledWindow
    {
        StyledWindow()
        {
            WindowTitlebarColour::set (window, titlebarBlue);
        }

        juce::Image drawTitleBar (const juce::String& name, int width, int titleSpaceX, int titleSpaceW, bool onLeft)
        {
            window.setName (name);
            return render (width, barHeight, [&] (juce::Graphics& g)
            {
                lookAndFeel.drawDocumentWindowTitleBar (window, g, width, barHeight, titleSpaceX, titleSpaceW, nullptr, onLeft);
            });
        }

        TemplateLookAndFeel lookAndFeel;
        juce::DocumentWindow window { {}, windowBackground, juce::DocumentWindow::allButtons, false };
    };

    std::unique_ptr<juce::Button> makeButton (TemplateLookAndFeel& lookAndFeel, int kind)
    {
        return std::unique_ptr<juce::Button> (lookAndFeel.createDocumentWindowButton (kind));
    }

    juce::Image paintWindowButton (juce::Button& button, bool isMouseOver, bool isButtonDown)
    {
        return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g)
        {
            dynamic_cast<GlassWindowButton&> (button).paintButton (g, isMouseOver, isButtonDown);
        });
    }
}

//==============================================================================
TEST (TitleBar, ShadedFromTheTitleBarColourDownToTheBackground)
{
    StyledWindow styled;
    const auto image = styled.drawTitleBar ({}, 400, 80, 314, false);

    for (const int row : { 0, 13, barHeight - 1 })
    {
        const auto expected = titlebarBlue.interpolatedWith (windowBackground, ((float) row + 0.5f) / (float) barHeight);
        EXPECT_TRUE (coloursNear (image.getPixelAt (200, row), expected, 3)) << "row " << row;
    }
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

    const Case cases[] = {
        { "centred in the bar", "Firmware Update Help", 80, 314, false },
        { "pushed clear of the buttons", "Help", 250, 144, false },
        { "on the left of the title space", "Help", 80, 314, true },
        { "longer than the title space", "Devov Ezediz version 1.0.03 - R1806 and more", 80, 200, false },
    };

    for (const auto& c : cases)
    {
        StyledWindow styled;
        const auto empty = styled.drawTitleBar ({}, width, c.titleSpaceX, c.titleSpaceW, c.onLeft);
        const auto titled = styled.drawTitleBar (c.name, width, c.titleSpaceX, c.titleSpaceW, c.onLeft);

        const juce::Font font (barHeight * 0.65f, juce::Font::bold);
        const int textW = juce::jmin (c.titleSpaceW, font.getStringWidth (c.name));
        int textX = c.onLeft ? c.titleSpaceX : juce::jmax (c.titleSpaceX, (width - textW) / 2);
        textX = juce::jmin (textX, c.titleSpaceX + c.titleSpaceW - textW);

        const auto text = StyleTest::differingColumns (empty, titled, 60);
        ASSERT_GE (text.getStart(), 0) << c.what << ": no title drawn";
        EXPECT_GE (text.getStart(), textX) << c.what;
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
    EXPECT_NEAR ((text.getStart() + text.getEnd()) / 2.0, 321.0, 3.0);
}

//==============================================================================
TEST (WindowButtons, EachKindHasItsNameAndOthersNone)
{
    TemplateLookAndFeel lookAndFeel;

    EXPECT_EQ (makeButton (lookAndFeel, juce::DocumentWindow::minimiseButton)->getName(), "minimise");
    EXPECT_EQ (makeButton (lookAndFeel, juce::DocumentWindow::maximiseButton)->getName(), "maximise");
    EXPECT_EQ (makeButton (lookAndFeel, juce::DocumentWindow::closeButton)->getName(), "close");

    for (const int other : { 0, 3, 8, 7 })
        EXPECT_EQ (makeButton (lookAndFeel, other), nullptr) << other;
}

TEST (WindowButtons, PlacedFromTheCloseButtonOutwards)
{
    struct Case
    {
        const char* what;
        bool onLeft;
        int barX, barY, barW;
        bool hasMinimise, hasMaximise;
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
        juce::DocumentWindow window ({}, windowBackground, 0, false);
        auto close = makeButton (lookAndFeel, juce::DocumentWindow::closeButton);
        auto minimise = c.hasMinimise ? makeButton (lookAndFeel, juce::DocumentWindow::minimiseButton) : nullptr;
        auto maximise = c.hasMaximise ? makeButton (lookAndFeel, juce::DocumentWindow::maximiseButton) : nullptr;

        lookAndFeel.positionDocumentWindowButtons (window, c.barX, c.barY, c.barW, barHeight,
                                                   minimise.get(), maximise.get(), close.get(), c.onLeft);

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
    juce::Component desk;
    desk.setSize (800, 600);

    juce::DocumentWindow window ("Styled", windowBackground, juce::DocumentWindow::allButtons, false);
    desk.addAndMakeVisible (window);
    window.setLookAndFeel (&lookAndFeel);
    window.setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true);
    window.setResizable (true, false);
    window.setBounds (0, 0, 650, 400);

    const auto bar = window.getTitleBarArea();
    ASSERT_NE (dynamic_cast<GlassWindowButton*> (window.getCloseButton()), nullptr);
    EXPECT_EQ (window.getCloseButton()->getX(), bar.getX() + 4);
    EXPECT_EQ (window.getMinimiseButton()->getX(), bar.getX() + 27);
    EXPECT_EQ (window.getMaximiseButton()->getX(), bar.getX() + 50);

    // Full-screen turns the maximise button's toggle state on, and with it the restore symbol.
    auto& maximise = *window.getMaximiseButton();
    EXPECT_FALSE (maximise.getToggleState());
    const auto plus = paintWindowButton (maximise, true, true);

    window.setFullScreen (true);
    EXPECT_TRUE (maximise.getToggleState());
    EXPECT_FALSE (StyleTest::sameImage (plus, paintWindowButton (maximise, true, true)));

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
        button->setEnabled (c.enabled);

        // (11, 3) lies in the grey ring above the ball: the ring's alpha is the button's.
        const auto image = paintWindowButton (*button, c.over, c.down);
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
    maximise->setToggleState (true, juce::dontSendNotification);
    const auto restore = paintWindowButton (*maximise, true, true);

    // The symbol square is 6.68 wide at (8.16, 9.66). Its centre is on the plus sign's
    // crossing and in the restore symbol's empty middle; (9, 14) is on the restore symbol's
    // frames and clear of the plus.
    EXPECT_GT (brightness (restore.getPixelAt (11, 12)) - brightness (plus.getPixelAt (11, 12)), 60);
    EXPECT_GT (brightness (plus.getPixelAt (9, 14)) - brightness (restore.getPixelAt (9, 14)), 60);
}

TEST (WindowButtons, AWideButtonCentresItsCircle)
{
    TemplateLookAndFeel lookAndFeel;
    auto button = makeButton (lookAndFeel, juce::DocumentWindow::minimiseButton);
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
                break;
            }

    EXPECT_GT (first, 0);
    EXPECT_LT (last, image.getWidth() - 1);
    EXPECT_NEAR (first + last, image.getWidth() - 1, 1);
}
