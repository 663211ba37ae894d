/*
 * Pins the help text and exercises the help window on its own, without the main window around it.
 * The text is compared with a full literal copy, and the window tests then read the same constant
 * back through the editor inside the window. The window tests follow a fresh window through
 * showing, closing and showing again, then check layout, read-only behaviour and the outline drawn
 * under keyboard focus. Two of them need a real native window, because a peer and keyboard focus
 * exist only once the window is on the desktop.
 */
#include "app/HelpText.h"
#include "app/HelpWindow.h"
#include "style/StyleTestSupport.h"
#include "style/TemplateLookAndFeel.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

TEST (HelpText, IsTheProcedureWordForWord)
{
    // Line by line as the user reads it; several lines end in a blank.
    const juce::String procedure (
        "Firmware Update Procedure. \n"
        "The procedure requires a PC or Mac with a standard USB Interface and a 9V/100mA DC power supply. \n"
        "\n"
        "Do following steps before you start the firmware update application on your PC or Mac: \n"
        " 1. Unplug all cables from the pedal. \n"
        " 2. Remove the battery. \n"
        " 3. Connect the pedal to a PC or Mac with the USB cable. \n"
        " 4. Press and hold the footswitch on the pedal. \n"
        " 5. Insert a DC plug with 9V/100mA power supply. \n"
        " 6. Check that the LED on the pedal turns on with green light. \n"
        " 7. Release the footswitch. \n"
        "\n"
        "Now your PC or Mac will recognize the pedal which is ready to receive a new firmware: \n"
        " 8. Launch the firmware update application. \n"
        " 9. (STEP1) Select the pedal in the combo box (see note). \n"
        "10. (STEP2) Press the update button when it turns green. \n"
        "11. Wait for the progress bar to reach 100% and for the pedal to automatically restart. \n"
        "\n"
        "Note: You should select \"USB Audio Device\", if you use Windows XP.\n"
        "\n"
        "\n"
        "Trouble Shooting:\n"
        " - Please quit any MIDI related application on your PC or Mac.\n");

    // The length and the line count are pinned apart from the text, so an edit made alike in the
    // literal above and in the constant still fails here.
    EXPECT_EQ (procedure.length(), 1019);
    EXPECT_EQ (procedure.retainCharacters ("\n").length(), 23);
    EXPECT_EQ (Kaltoinstructions, procedure);
}

TEST (HelpWindow, StartsHiddenAndClosingOnlyHidesIt)
{
    DoravHelpWindowClass window;

    // No native window (and none of its timers) until it is first shown.
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_EQ (window.getName(), "Firmware Update Help");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xffeff2f3));

    window.centreWithSize (550, 400);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    // Kept only to compare addresses. If closing destroyed the native window, showing it again
    // would need a new peer.
    auto* peer = window.getPeer();
    EXPECT_TRUE (window.isShowing());
    EXPECT_EQ (window.getBounds().getWidth(), 550);

    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getPeer(), peer);

    window.setVisible (true);
    EXPECT_TRUE (window.isShowing());
    EXPECT_EQ (window.getPeer(), peer);
}

TEST (HelpWindow, TextIsReadOnlyWrappedAndFillsTheWindow)
{
    DoravHelpWindowClass window;
    window.centreWithSize (550, 400);

    // The cast gives null for a content component of another type, and the assertion then ends the
    // test before the reference below is taken.
    auto* content = dynamic_cast<DoravHelpWindowContentComp*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);
    auto& editor = content->getTextEditor();

    EXPECT_EQ (editor.getText(), Kaltoinstructions);
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_EQ (editor.getBounds(), content->getLocalBounds());

    // The keys go straight to the editor, so this needs neither focus nor a visible window. One
    // key would insert text and the other would delete it.
    editor.keyPressed (juce::KeyPress ('x', 0, 'x'));
    editor.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (editor.getText(), Kaltoinstructions);

    // Both sides must follow the new size: the content fills the window and the editor fills the
    // content, without the message loop running in between.
    window.setSize (300, 300);
    EXPECT_EQ (editor.getBounds(), content->getLocalBounds());
}

TEST (HelpWindow, ClickedTextGetsNoFocusFrame)
{
    // Declared before the window and so destroyed after it, even when a failed assertion leaves
    // the test early and skips the reset at the end.
    TemplateLookAndFeel lookAndFeel;
    DoravHelpWindowClass window;
    window.setLookAndFeel (&lookAndFeel);
    window.centreWithSize (550, 400);
    window.setVisible (true);

    auto& editor = dynamic_cast<DoravHelpWindowContentComp&> (*window.getContentComponent()).getTextEditor();
    // Draws the outline alone, from the editor's state at the time of the call, so text and caret
    // cannot make the pictures differ.
    const auto outline = [&]
    {
        return StyleTest::render (editor.getWidth(), editor.getHeight(), [&] (juce::Graphics& g)
        {
            lookAndFeel.drawTextEditorOutline (g, editor.getWidth(), editor.getHeight(), editor);
        });
    };

    // As a click in the text does; the window system may take a moment to map the window.
    ASSERT_TRUE (MessageLoop::runUntil ([&]
                                        {
                                            // Focus is asked for again at every poll, because a
                                            // request made before the window is mapped may have no
                                            // effect.
                                            editor.grabKeyboardFocus();
                                            return editor.hasKeyboardFocus (true);
                                        },
                                        5000));

    const auto clicked = outline();
    editor.setReadOnly (false);
    const auto editable = outline();
    editor.setReadOnly (true);

    editor.giveAwayKeyboardFocus();
    ASSERT_FALSE (editor.hasKeyboardFocus (true));
    const auto unfocused = outline();

    EXPECT_TRUE (StyleTest::sameImage (clicked, unfocused)) << "the read-only text is framed once clicked";
    // The counter-check: focus does change the outline of an editable editor, so the equality
    // above is not met merely because no frame is ever drawn.
    EXPECT_FALSE (StyleTest::sameImage (editable, unfocused)) << "an editable editor with the focus is framed";

    window.setLookAndFeel (nullptr);
}
