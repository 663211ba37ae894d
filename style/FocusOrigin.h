#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Whether the keyboard focus was last moved by the keyboard. The look-and-feel marks the
    focused control only then, so that a mouse user sees no mark: a mouse press anywhere on the
    desktop ends the keyboard's claim, and the next Tab makes it again. Moves that the program
    makes itself (a window that opens, the focus given back when it closes) keep the claim as
    it was.

    It starts listening to the mouse and to focus changes at the first keyboard move, so a
    look-and-feel that is never driven from the keyboard listens to nothing.
    Message thread only.
*/
class FocusOrigin final : private juce::MouseListener
                        , private juce::FocusChangeListener
{
public:
    FocusOrigin() = default;
    ~FocusOrigin() override;

    /** A key (Tab) is about to move the focus. */
    void focusMovedByKeyboard();

    /** Has this control the keyboard focus itself, moved there by the keyboard? */
    bool showsMark (const juce::Component& control) const;

    bool cameFromKeyboard() const noexcept { return fromKeyboard; }

private:
    void mouseDown (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component* focused) override;
    void setFromKeyboard (bool shouldBe);

    bool fromKeyboard = false;
    bool listening = false;
    juce::Component::SafePointer<juce::Component> lastFocused;  // repainted when it loses the focus

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusOrigin)
};
