#include "HelpWindow.h"

#include "HelpText.h"
#include "WindowStyle.h"

HelpWindowbaseClass::HelpWindowbaseClass()
    : DocumentWindow ("Help", WindowStyle::backgroundColour, DocumentWindow::allButtons, true)
{
    WindowStyle::apply (*this);
}

HelpWindowbaseClass::~HelpWindowbaseClass() = default;

void HelpWindowbaseClass::closeButtonPressed()
{
    setVisible (false);
}

DoravHelpWindowContentComp::DoravHelpWindowContentComp()
    : tooltipWindow (nullptr, 700)
{
    textEditor = std::make_unique<juce::TextEditor> (juce::String(), 0);
    addAndMakeVisible (*textEditor);
    textEditor->setMultiLine (true, true);
    textEditor->setReadOnly (true);
    textEditor->setText (Kaltoinstructions, true);
}

DoravHelpWindowContentComp::~DoravHelpWindowContentComp()
{
    // The editor goes before the tooltip window, as a child deleted with the others would.
    textEditor = nullptr;
}

void DoravHelpWindowContentComp::resized()
{
    textEditor->setBounds (0, 0, getWidth(), getHeight());
}

DoravHelpWindowClass::DoravHelpWindowClass()
{
    setResizable (true, false);
    setContentOwned (new DoravHelpWindowContentComp(), false);
    setName ("Firmware Update Help");
}

DoravHelpWindowClass::~DoravHelpWindowClass() = default;
