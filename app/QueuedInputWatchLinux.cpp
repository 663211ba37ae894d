// The toolkit's X11 declarations (its window system and its table of Xlib functions) are
// wanted here only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedInputWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QueuedInputWatch::Impl final : private juce::Timer
{
public:
    Impl()
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();

        if (! windowSystem->isX11Available())
            return;

        display = windowSystem->getDisplay();
        auto* x = juce::X11Symbols::getInstance();

        // A window of our own that is never shown and has no component: the toolkit drops
        // whatever arrives for it, once it has read it.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        wakeTarget = x->xCreateWindow (display, x->xDefaultRootWindow (display), 0, 0, 1, 1, 0,
                                       CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
        startTimer (intervalMs);
    }

    ~Impl() override
    {
        stopTimer();

        if (wakeTarget != 0)
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xDestroyWindow (display, wakeTarget);
            juce::X11Symbols::getInstance()->xFlush (display);
        }
    }

private:
    void timerCallback() override
    {
        auto* x = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;

        // The toolkit empties this queue each time it reads, so what is in it now came in
        // with a reply and waits for a wake-up that will not come. Counting needs no I/O.
        if (x->xEventsQueued (display, QueuedAlready) == 0)
            return;

        // Sent with no event mask, it goes to the window's creator: this process.
        XEvent wake {};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = wakeTarget;
        wake.xclient.format = 32;
        x->xSendEvent (display, wakeTarget, False, NoEventMask, &wake);
        x->xFlush (display);
    }

    ::Display* display = nullptr;
    ::Window wakeTarget = 0;
};

QueuedInputWatch::QueuedInputWatch()
    : impl (std::make_unique<Impl>())
{
}

QueuedInputWatch::~QueuedInputWatch() = default;
