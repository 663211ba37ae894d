#pragma once

#include "FocusOrigin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/**
    The application's one visual style: glossy glass buttons on light, flat surfaces, a grey and
    white palette, and a shaded title bar with round glass window buttons.

    Built on LookAndFeel_V2, whose layout and the drawing we leave to it (menu items, tooltips,
    message boxes, rotary sliders...) pick their colours from the palette set up here.
*/
class TemplateLookAndFeel final : public juce::LookAndFeel_V2
{
public:
    /** Palette roles that JUCE has no colour id for. JUCE shows a combo box's list as a popup
        menu; these colour that menu when it belongs to a combo box. */
    enum ColourIds
    {
        comboListBackgroundColourId = 0x52760101,
        comboListTextColourId = 0x52760102,
        comboListHighlightedBackgroundColourId = 0x52760103,
        comboListHighlightedTextColourId = 0x52760104,

        /** The mark on the control that the keyboard has moved the focus to. */
        focusMarkColourId = 0x52760105
    };

    /** The accent of tick boxes and slider thumbs. */
    static constexpr int accentColourId = juce::Slider::thumbColourId;

    TemplateLookAndFeel();
    ~TemplateLookAndFeel() override;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;

    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;

    /** Our bar, then the percentage (or message) text over it as the toolkit writes it. */
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height,
                          double progress, const juce::String& textToShow) override;

    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    juce::ImageEffectFilter* getScrollbarEffect() override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** The background of a combo box's drop-down list: the popup-menu drawing in the list's
        own colours. */
    void drawComboBoxPopupBackground (juce::Graphics&, int width, int height);

    /** The font of the box's text and the font of its drop-down list. */
    void getComboBoxFonts (juce::Font& labelFont, juce::Font& listFont, juce::ComboBox&);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    int getSliderThumbRadius (juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::ImageEffectFilter* getSliderEffect (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;

    juce::Button* createDocumentWindowButton (int buttonType) override;

    void positionDocumentWindowButtons (juce::DocumentWindow&,
                                        int titleBarX, int titleBarY, int titleBarW, int titleBarH,
                                        juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    //==============================================================================
    // JUCE shows a combo box's list as a popup menu: these hooks give that menu the list's
    // background and font and leave every other menu as it was.
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height, const juce::PopupMenu::Options&) override;
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight, const juce::PopupMenu::Options&) override;
    juce::Font getPopupMenuFont() override;

    //==============================================================================
    /** What the combo box drawing reads from the box, so that it can also be drawn from a
        given state. */
    struct ComboBoxState
    {
        bool isEnabled = true;
        bool hasKeyboardFocus = false;
        bool focusMark = false;  // the keyboard moved the focus here
        juce::Colour background, outline, button, mark;
    };

    void drawComboBoxFace (juce::Graphics&, int width, int height, bool isButtonDown,
                           int buttonX, int buttonY, int buttonW, int buttonH, const ComboBoxState&);

    /** What the title bar drawing reads from the window, so that it can also be drawn from a
        given state (whether a window is active is up to the window system). */
    struct TitleBarState
    {
        juce::String name;
        juce::Colour titlebar, background;
        bool isActive = false;
    };

    void drawTitleBarFace (juce::Graphics&, int w, int h, int titleSpaceX, int titleSpaceW,
                           const juce::Image* icon, bool drawTitleTextOnLeft, const TitleBarState&);

    //==============================================================================
    /** A glass bar: the shape of buttons, the combo box's arrow button and the progress bar.
        A flat side touches a neighbour: it gets square corners and no edge shading. */
    static void drawGlassLozenge (juce::Graphics&, float x, float y, float width, float height,
                                  juce::Colour colour, float outlineThickness,
                                  bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom);

    /** A glass ball: tick boxes, slider thumbs and the window buttons. */
    static void drawGlassSphere (juce::Graphics&, float x, float y, float diameter,
                                 juce::Colour colour, float outlineThickness);

    /** The keyboard-focus mark: a glass-blue ring along `area` (the line's middle), with a thin
        white line inside it, so that it shows on the light background and on coloured glass
        alike. Sides that touch a neighbour keep square corners, as the control's own shape does.
    */
    static void drawFocusMark (juce::Graphics&, juce::Rectangle<float> area, float cornerSize, juce::Colour colour,
                               bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom);

    /** Whether the focus came from the keyboard; the windows tell it when a key moves the focus. */
    FocusOrigin& getFocusOrigin() noexcept { return focusOrigin; }

    /** A flatter shiny surface with a sharp break across its middle: menu bars and bar sliders. */
    void drawShinyButtonShape (juce::Graphics&, float x, float y, float w, float h, float maxCornerSize,
                               juce::Colour baseColour, float strokeWidth,
                               bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom);

    //==============================================================================
    const juce::Colour minimiseButtonColour { 0xffeff2f3 };
    const juce::Colour maximiseButtonColour { 0xff9299a5 };
    const juce::Colour closeButtonColour { 0xff3273a1 };

private:
    void setUpPalette();
    static bool isComboBoxMenu (const juce::PopupMenu::Options&);

    /** A combo box's list font when the menu is a combo box's list; none for any other menu. */
    std::optional<juce::Font> listFontFor (const juce::PopupMenu::Options&);

    // Set only while a combo box's menu item is measured or drawn: the toolkit's item drawing
    // asks getPopupMenuFont() without saying which menu it is drawing.
    std::optional<juce::Font> fontForCurrentMenu;

    FocusOrigin focusOrigin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemplateLookAndFeel)
};
