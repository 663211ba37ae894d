// The toolkit's X11 declarations (its window system and its table of Xlib functions) are
// wanted here only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedInputWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

class QueuedInputWatch::Impl final : private juce::Timer
{
public:
    Impl()
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();

        if (! windowSystem->isX11Available())
            return;

        display = windowSystem->getDisplay();
        startTimer (lookIntervalMs);
    }

    ~Impl() override
    {
        stopTimer();
    }

private:
    // Twenty looks a second: a click that came in with a reply is handled within 50 ms.
    static constexpr int lookIntervalMs = 50;

    void timerCallback() override
    {
        // The toolkit's reader empties Xlib's queue each time it runs, so what is in it now came
        // in with a reply, and the connection will not become readable for it: run the reader
        // here. (Making the server send an event back to wake it is not enough: the flush that
        // sends it can itself take in whatever has just arrived.)
        if (eventsWaitingUnread() > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection());
    }

    int eventsWaitingUnread() const
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
    }

    int connection() const
    {
        return juce::X11Symbols::getInstance()->xConnectionNumber (display);
    }

    ::Display* display = nullptr;
};

QueuedInputWatch::QueuedInputWatch()
    : impl (std::make_unique<Impl>())
{
}

QueuedInputWatch::~QueuedInputWatch() = default;
