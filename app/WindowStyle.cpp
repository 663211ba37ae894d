/*
 * Gives a document window the shared title bar colour, buttons on its left and a centred title.
 */
#include "WindowStyle.h"

#include "style/WindowTitlebarColour.h"

namespace WindowStyle
{
    void apply (juce::DocumentWindow& window)
    {
        WindowTitlebarColour::set (window, titlebarColour);
        window.setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true);
        window.setTitleBarTextCentred (true);
    }
}
