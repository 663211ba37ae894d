#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The keys that our windows handle once their controls have let them pass. */
namespace WindowKeys
{
    /**
        Tab and Shift+Tab tell the look-and-feel that the keyboard moves the focus; when the
        window itself holds it (as when it has just opened) or nothing does, they move it to the
        window's first or last control, which the toolkit does not. Space presses the focused
        button, as Return does. True if the key was used.
    */
    bool keyPressed (juce::Component& window, const juce::KeyPress& key);
}
