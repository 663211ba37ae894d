/*
 * Paints the title bar of a JUCE document window, then builds and places its close, minimise and
 * maximise buttons. drawDocumentWindowTitleBar only gathers the name, colours and active flag into
 * a TitleBarState; drawTitleBarFace paints from that state and so needs no window. Buttons are
 * created by type in one method and laid out in another, which accepts null for each of them.
 */
#include "TemplateLookAndFeel.h"

#include "Fonts.h"
#include "GlassWindowButton.h"
#include "StylePrimitives.h"
#include "WindowTitlebarColour.h"

void TemplateLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                      int titleSpaceX, int titleSpaceW,
                                                      const juce::Image* icon, bool drawTitleTextOnLeft)
{
    TitleBarState state;
    state.name = window.getName();
    state.titlebar = WindowTitlebarColour::get (window);
    state.background = window.getBackgroundColour();
    state.isActive = window.isActiveWindow();

    drawTitleBarFace (g, w, h, titleSpaceX, titleSpaceW, icon, drawTitleTextOnLeft, state);
}

void TemplateLookAndFeel::drawTitleBarFace (juce::Graphics& g, int w, int h, int titleSpaceX, int titleSpaceW,
                                            const juce::Image* icon, bool drawTitleTextOnLeft, const TitleBarState& state)
{
    // A window without a title-bar colour of its own yields its background for both ends, which
    // makes this a flat fill.
    g.setGradientFill (juce::ColourGradient (state.titlebar, 0.0f, 0.0f, state.background, 0.0f, (float) h, false));
    g.fillAll();

    const auto font = Fonts::ofHeight ((float) h * 0.65f, juce::Font::bold);
    g.setFont (font);

    int textW = Fonts::widthOf (font, state.name);
    int iconW = 0, iconH = 0;

    if (icon != nullptr && icon->getHeight() > 0)
    {
        iconH = (int) font.getHeight();
        // Multiplying before dividing keeps the ratio in integers: a 64 by 32 icon at height 16
        // gives 64 * 16 / 32 + 4 = 36. The 4 is padding, split between both sides because the icon
        // is drawn centred in this width.
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    textW = juce::jmin (titleSpaceW, textW + iconW);

    // Centred in the whole bar unless that would put it over the buttons.
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);

    // Slides the title left when centring runs it into the right end of the space. With w 400,
    // space 10 to 310 and textW 280, centring gives 60, which would end at 340, so textX becomes
    // 30. It cannot fall below titleSpaceX, as textW was capped at titleSpaceW.
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (iconW > 0)
    {
        g.setOpacity (state.isActive ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    g.setColour (StylePrimitives::contrasting (state.background, state.isActive ? 0.7f : 0.4f));
    g.drawText (state.name, textX, 0, textW, h, juce::Justification::centredLeft, true);
}

// The caller owns the returned button. Only maximise passes a second shape that differs from the
// first.
juce::Button* TemplateLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Symbols in a unit square; the button scales them to its ball.
    juce::Path shape;

    // LookAndFeel_V2 has a private class of the same name, so ours is named from the top.
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.35f);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.35f);
        return new ::GlassWindowButton ("close", closeButtonColour, shape, shape);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
        return new ::GlassWindowButton ("minimise", minimiseButtonColour, shape, shape);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, 0.25f);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);

        // Restore: a square frame in front of another whose edges stop where they meet it.
        juce::Path restore;
        restore.startNewSubPath (45.0f, 100.0f);
        restore.lineTo (0.0f, 100.0f);
        restore.lineTo (0.0f, 0.0f);
        restore.lineTo (100.0f, 0.0f);
        restore.lineTo (100.0f, 45.0f);
        restore.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        // Turns the open lines into a fillable outline; JUCE allows source and destination to be
        // the same path.
        juce::PathStrokeType (30.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (restore, restore);

        return new ::GlassWindowButton ("maximise", maximiseButtonColour, shape, restore);
    }

    return nullptr;
}

void TemplateLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&,
                                                         int titleBarX, int titleBarY, int titleBarW, int titleBarH,
                                                         juce::Button* minimiseButton, juce::Button* maximiseButton,
                                                         juce::Button* closeButton, bool positionTitleBarButtonsOnLeft)
{
    // For a bar 400 wide and 26 high at x 0, buttonW is 26 - 3 = 23. On the right the buttons
    // start at 372, 344 and 321; on the left at 4, 27 and 50.
    const int buttonW = titleBarH - titleBarH / 8;
    const bool onLeft = positionTitleBarButtonsOnLeft;
    int x = onLeft ? titleBarX + 4 : titleBarX + titleBarW - buttonW - buttonW / 4;

    // x moves on only inside these branches, so an absent button leaves no gap.
    if (closeButton != nullptr)
    {
        closeButton->setBounds (x, titleBarY, buttonW, titleBarH);
        x += onLeft ? buttonW : -(buttonW + buttonW / 4);
    }

    // Reading outwards from the close button: minimise next to it on the left, maximise on
    // the right.
    auto* second = onLeft ? minimiseButton : maximiseButton;
    auto* third = onLeft ? maximiseButton : minimiseButton;

    if (second != nullptr)
    {
        second->setBounds (x, titleBarY, buttonW, titleBarH);
        x += onLeft ? buttonW : -buttonW;
    }

    if (third != nullptr)
        third->setBounds (x, titleBarY, buttonW, titleBarH);
}
