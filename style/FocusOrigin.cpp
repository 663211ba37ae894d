/*
 * Tracks whether the keyboard made the last claim on the focus, and repaints the components whose
 * mark may change. A keyboard move sets the claim and registers the listeners once; a mouse press
 * clears it, and focus changes repaint both the old and the new holder.
 */
#include "FocusOrigin.h"

FocusOrigin::~FocusOrigin()
{
    if (listening)
    {
        auto& desktop = juce::Desktop::getInstance();
        desktop.removeGlobalMouseListener (this);
        desktop.removeFocusChangeListener (this);
    }
}

void FocusOrigin::focusMovedByKeyboard()
{
    if (! listening)
    {
        auto& desktop = juce::Desktop::getInstance();
        desktop.addGlobalMouseListener (this);
        desktop.addFocusChangeListener (this);
        listening = true;
    }

    setFromKeyboard (true);
}

bool FocusOrigin::showsMark (const juce::Component& control) const
{
    return fromKeyboard && control.hasKeyboardFocus (false) && control.isEnabled();
}

void FocusOrigin::mouseDown (const juce::MouseEvent&)
{
    setFromKeyboard (false);
}

void FocusOrigin::setFromKeyboard (bool shouldBe)
{
    // Repeated presses or Tabs that change nothing cost no repaint.
    if (fromKeyboard == shouldBe)
        return;

    fromKeyboard = shouldBe;

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->repaint();
}

void FocusOrigin::globalFocusChanged (juce::Component* focused)
{
    // Not every control repaints itself when the focus comes or goes (a read-only text editor
    // does not), and the mark must follow the focus.
    if (lastFocused != nullptr)
        lastFocused->repaint();

    // The safe pointer turns null if this component is deleted, so the next focus change skips it.
    lastFocused = focused;

    if (focused != nullptr)
        focused->repaint();
}
