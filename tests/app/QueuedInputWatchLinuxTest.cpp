// Before the X11 headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedInputWatch.h"
#include "app/SelfAddressedWindowLinux.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    /** An event that reached the process with a reply: the toolkit's reader, woken only by the
        connection becoming readable, has not seen it. Made as a round trip on the message thread
        makes it (the tooltip's pointer query): an event the server sends back, then a request
        whose reply comes after it.
    */
    struct EventTakenInWithAReply final
    {
        EventTakenInWithAReply()
        {
            window.sendEventToSelf();

            juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSync (window.getDisplay(), False);
        }

        SelfAddressedWindow window;
    };

    /** The toolkit listens for every window that comes and goes on the screen, so the other
        test programs sharing the display would wake its reader too. Not while this lives.
    */
    class DeafToOtherWindows final
    {
    public:
        DeafToOtherWindows()  { listen (NoEventMask); }
        ~DeafToOtherWindows() { listen (SubstructureNotifyMask); }

    private:
        static void listen (long mask)
        {
            auto* windowSystem = juce::XWindowSystem::getInstance();

            if (! windowSystem->isX11Available())
                return;

            auto* display = windowSystem->getDisplay();
            auto* x = juce::X11Symbols::getInstance();
            juce::XWindowSystemUtilities::ScopedXLock lock;
            x->xSelectInput (display, x->xDefaultRootWindow (display), mask);
            x->xSync (display, False);
        }
    };
}

TEST (QueuedInputWatch, AnEventTakenInWithAReplyWaitsUntilTheWatchWakesTheReader)
{
    if (! juce::XWindowSystem::getInstance()->isX11Available())
        GTEST_SKIP() << "needs an X display (the test command provides one)";

    // The watch looks at each refresh of a window of ours, as of the main window in the program.
    juce::Component window;
    window.setBounds (0, 0, 40, 30);
    window.addToDesktop (0);
    window.setVisible (true);
    MessageLoop::runFor (200);

    DeafToOtherWindows quiet;

    // Other programs' keys still reach every client of the display now and then, and wake the
    // reader by chance: a second without one is sought a few times, and the watch must get the
    // event read in that second each time.
    constexpr int secondMs = 1000;

    auto readWithin = [] (int ms)
    {
        EventTakenInWithAReply event;
        EXPECT_GE (event.window.eventsWaitingUnread(), 1) << "the event was not taken in with the reply";
        return MessageLoop::runUntil ([&] { return event.window.eventsWaitingUnread() == 0; }, ms);
    };

    auto stayedUnread = false;

    for (int attempt = 0; attempt < 5 && ! stayedUnread; ++attempt)
        stayedUnread = ! readWithin (secondMs);

    EXPECT_TRUE (stayedUnread) << "without the watch the toolkit read the event within a second, five times";

    QueuedInputWatch watch (window);

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (readWithin (secondMs)) << "the watch did not get the event read within a second";
}
