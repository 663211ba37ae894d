/*
 * Handles Tab and Space for a window: Tab first records a keyboard move with the look-and-feel,
 * then places the focus if no control has it; Space clicks the focused button.
 */
#include "WindowKeys.h"

#include "style/TemplateLookAndFeel.h"

namespace WindowKeys
{
    bool keyPressed (juce::Component& window, const juce::KeyPress& key)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // False when the window itself has the focus, since a component is not its own parent;
        // true for a control nested at any depth.
        const bool aControlHasIt = focused != nullptr && window.isParentOf (focused);

        if (key.isKeyCode (juce::KeyPress::tabKey))
        {
            if (auto* style = dynamic_cast<TemplateLookAndFeel*> (&window.getLookAndFeel()))
                style->getFocusOrigin().focusMovedByKeyboard();

            if (aControlHasIt)
                return false;  // the toolkit moves it on in the window's focus order

            const auto controls = window.createKeyboardFocusTraverser()->getAllComponents (&window);

            if (controls.empty())
                return false;

            (key.getModifiers().isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
            return true;
        }

        if (key.isKeyCode (juce::KeyPress::spaceKey) && ! key.getModifiers().isAnyModifierKeyDown() && aControlHasIt)
        {
            // A disabled button or another kind of control falls through to false, so the key
            // stays unused.
            if (auto* button = dynamic_cast<juce::Button*> (focused); button != nullptr && button->isEnabled())
            {
                button->triggerClick();
                return true;
            }
        }

        return false;
    }
}
