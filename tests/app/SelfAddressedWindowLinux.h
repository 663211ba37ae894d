#pragma once

// Needs the toolkit's X11 declarations: define JUCE_GUI_BASICS_INCLUDE_XHEADERS as 1 before the
// first toolkit header of the file that includes this.
#include <juce_gui_basics/juce_gui_basics.h>

/**
    A window of the process's own on the toolkit's display, never shown and with no component,
    to which the process can send an event: the server sends it straight back, which makes the
    display connection readable, and the toolkit drops it once it has read it.
    Without a display it is not open and sends nothing. Message thread only.
*/
class SelfAddressedWindow final
{
public:
    SelfAddressedWindow()
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();

        if (! windowSystem->isX11Available())
            return;

        display = windowSystem->getDisplay();
        auto* x = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        window = x->xCreateWindow (display, x->xDefaultRootWindow (display), 0, 0, 1, 1, 0,
                                   CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
    }

    ~SelfAddressedWindow()
    {
        if (! isOpen())
            return;

        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xDestroyWindow (display, window);
        juce::X11Symbols::getInstance()->xFlush (display);
    }

    bool isOpen() const noexcept         { return display != nullptr; }
    ::Display* getDisplay() const noexcept { return display; }

    /** Sent with no event mask, the event goes to the window's creator: this process. */
    void sendEventToSelf()
    {
        if (! isOpen())
            return;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.format = 32;

        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSendEvent (display, window, False, NoEventMask, &event);
        juce::X11Symbols::getInstance()->xFlush (display);
    }

    /** The events Xlib has read and nobody has taken yet; counting them needs no I/O. */
    int eventsWaitingUnread() const
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
    }

private:
    ::Display* display = nullptr;
    ::Window window = 0;

    JUCE_DECLARE_NON_COPYABLE (SelfAddressedWindow)
};
