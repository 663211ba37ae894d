// The toolkit's X11 declarations (its window system and its table of Xlib functions) are
// wanted here only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedInputWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The toolkit has no public way to run its own reader of the display connection: the reader is
// the callback it registered for that connection's fd, which only its internal event-loop
// interface invokes (LinuxEventLoopInternal, in juce_events' native folder; JUCE 8 renamed the
// file). This is the program's one use of that interface; QueuedInputWatch.* in the tests fails
// when the toolkit changes or drops it.
#if __has_include (<juce_events/native/juce_EventLoopInternal_linux.h>)
 #include <juce_events/native/juce_EventLoopInternal_linux.h>
#else
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

class QueuedInputWatch::Impl final
{
public:
    explicit Impl (juce::Component& window)
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();

        if (! windowSystem->isX11Available())
            return;

        display = windowSystem->getDisplay();

        // The refresh tick comes 60 to 100 times a second whatever the watch does, so looking
        // then costs no wake-up (a timer of its own would), and a click that came in with a
        // reply is handled within a refresh or two.
        refresh = juce::VBlankAttachment (&window, [this] { look(); });
    }

private:
    void look()
    {
        // The toolkit's reader empties Xlib's queue each time it runs, so what is in it now came
        // in with a reply, and the connection will not become readable for it: the reader must
        // be run. (Making the server send an event back to wake it is not enough: the flush that
        // sends it can itself take in whatever has just arrived.) It runs as a message of its
        // own, not inside the window's refresh: what it handles may close or rebuild windows.
        if (*readerAsked || eventsWaitingUnread() == 0)
            return;

        *readerAsked = true;
        juce::MessageManager::callAsync ([fd = connection(), asked = std::weak_ptr<bool> (readerAsked)]
        {
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);

            if (auto flag = asked.lock())
                *flag = false;
        });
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
    std::shared_ptr<bool> readerAsked = std::make_shared<bool> (false);
    juce::VBlankAttachment refresh;
};

QueuedInputWatch::QueuedInputWatch (juce::Component& window)
    : impl (std::make_unique<Impl> (window))
{
}

QueuedInputWatch::~QueuedInputWatch() = default;
