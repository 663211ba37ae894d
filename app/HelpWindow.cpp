#include "HelpWindow.h"

#include "HelpText.h"
#include "WindowKeys.h"
#include "WindowStyle.h"

HelpWindowbaseClass::HelpWindowbaseClass()
    : DocumentWindow ("Help", WindowStyle::backgroundColour, DocumentWindow::allButtons, false)
{
    WindowStyle::apply (*this);

    // When the window becomes active its content takes the focus, not the frame, so the
    // keyboard reaches the text at once.
    setWantsKeyboardFocus (false);
}

HelpWindowbaseClass::~HelpWindowbaseClass() = default;

void HelpWindowbaseClass::closeButtonPressed()
{
    setVisible (false);
}

bool HelpWindowbaseClass::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        closeButtonPressed();
        return true;
    }

    return WindowKeys::keyPressed (*this, key) || DocumentWindow::keyPressed (key);
}

void HelpWindowbaseClass::visibilityChanged()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool focusIsOurs = focused == this || isParentOf (focused);

    if (isVisible())
    {
        // The native window comes with the first showing: a hidden one would still wake the
        // program at the display's refresh rate, for a window most people never open.
        if (! isOnDesktop())
            addToDesktop();

        if (! focusIsOurs)
            focusBeforeShown = focused;
    }
    else if ((focusIsOurs || focused == nullptr) && focusBeforeShown != nullptr && focusBeforeShown->isShowing())
    {
        // Another window's control: its window must be the active one again to take it.
        focusBeforeShown->getTopLevelComponent()->toFront (true);
        focusBeforeShown->grabKeyboardFocus();
    }

    DocumentWindow::visibilityChanged();
}

DoravHelpWindowContentComp::DoravHelpWindowContentComp()
    : tooltipWindow (nullptr, 700)
{
    textEditor = std::make_unique<juce::TextEditor> (juce::String(), 0);
    addAndMakeVisible (*textEditor);
    textEditor->setMultiLine (true, true);
    textEditor->setReadOnly (true);
    textEditor->setText (Kaltoinstructions, true);
    textEditor->setTitle ("Firmware update procedure");
    textEditor->setDescription ("The steps of the update, from preparing the pedal to the restart; read only. "
                                "Escape closes the window.");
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
