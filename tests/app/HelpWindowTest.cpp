#include "app/HelpText.h"
#include "app/HelpWindow.h"

#include <gtest/gtest.h>

TEST (HelpText, IsTheProcedureWordForWord)
{
    EXPECT_EQ (Kaltoinstructions.length(), 1019);
    EXPECT_EQ (Kaltoinstructions.retainCharacters ("\n").length(), 23);
    EXPECT_TRUE (Kaltoinstructions.startsWith ("Firmware Update Procedure. \nThe procedure requires"));
    EXPECT_TRUE (Kaltoinstructions.contains ("Note: You should select \"USB Audio Device\", if you use Windows XP.\n\n\nTrouble Shooting:\n"));
    EXPECT_TRUE (Kaltoinstructions.endsWith (" - Please quit any MIDI related application on your PC or Mac.\n"));
}

TEST (HelpWindow, StartsHiddenAndClosingOnlyHidesIt)
{
    DoravHelpWindowClass window;

    EXPECT_FALSE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_EQ (window.getName(), "Firmware Update Help");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xffeff2f3));

    window.centreWithSize (550, 400);
    window.setVisible (true);
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());

    window.setVisible (true);
    EXPECT_TRUE (window.isVisible());
}

TEST (HelpWindow, TextIsReadOnlyWrappedAndFillsTheWindow)
{
    DoravHelpWindowClass window;
    window.centreWithSize (550, 400);

    auto* content = dynamic_cast<DoravHelpWindowContentComp*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);
    auto& editor = content->getTextEditor();

    EXPECT_EQ (editor.getText(), Kaltoinstructions);
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_EQ (editor.getBounds(), content->getLocalBounds());

    editor.keyPressed (juce::KeyPress ('x', 0, 'x'));
    editor.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (editor.getText(), Kaltoinstructions);

    window.setSize (300, 300);
    EXPECT_EQ (editor.getBounds(), content->getLocalBounds());
}
