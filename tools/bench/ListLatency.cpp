/*
    Click on a window to the moment a new window is on the screen, for a drop-down list.

        list-latency WINDOW-ID X Y RUNS

    Each run presses and releases the first mouse button at (X, Y) inside the window (through the
    X server's test extension, as a person's click arrives), waits for a top-level window to be
    mapped, then (after a person's 300 ms) presses Escape and waits for that window to go before
    the next run. The runs are spread over odd pauses (1.5 to 2.5 s: the selector takes a click
    again only once the closed list's callback has run, which a slow machine may deliver late),
    so that they fall at every phase of any periodic work in the program.

    Prints one "click-to-list-ms <ms>" line per run ("click-to-list-ms none" when no window came
    within 10 s) and "click-to-list-median <ms>". Exit status 1 when any run saw no window.
*/

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    double nowMs()
    {
        timespec ts {};
        clock_gettime (CLOCK_MONOTONIC, &ts);
        return (double) ts.tv_sec * 1000.0 + (double) ts.tv_nsec / 1.0e6;
    }

    /** Waits for the next structure event on the root window of the given type, up to a limit. */
    bool waitForRootEvent (Display* display, int wantedType, Window ignored, Window& window, double limitMs)
    {
        const auto deadline = nowMs() + limitMs;

        for (;;)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                const auto w = event.type == MapNotify     ? event.xmap.window
                             : event.type == UnmapNotify   ? event.xunmap.window
                             : event.type == DestroyNotify ? event.xdestroywindow.window
                                                           : None;

                if (event.type == wantedType && w != ignored && w != None)
                {
                    window = w;
                    return true;
                }
            }

            const auto left = deadline - nowMs();

            if (left <= 0)
                return false;

            pollfd fd { ConnectionNumber (display), POLLIN, 0 };
            poll (&fd, 1, (int) left + 1);
        }
    }

    void click (Display* display, int rootX, int rootY)
    {
        XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
    }

    void pressEscape (Display* display)
    {
        const auto code = XKeysymToKeycode (display, XK_Escape);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XFlush (display);
    }
}

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: list-latency WINDOW-ID X Y RUNS\n");
        return 2;
    }

    const auto target = (Window) std::strtoul (argv[1], nullptr, 0);
    const auto x = std::atoi (argv[2]), y = std::atoi (argv[3]), runs = std::atoi (argv[4]);

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "list-latency: no X display\n");
        return 2;
    }

    int eventBase, errorBase, major, minor;

    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        std::fprintf (stderr, "list-latency: the X server has no test extension\n");
        return 2;
    }

    const auto root = DefaultRootWindow (display);
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates (display, target, root, x, y, &rootX, &rootY, &child);
    XSelectInput (display, root, SubstructureNotifyMask);
    XSync (display, False);

    std::srand (1);
    std::vector<double> times;
    auto missed = false;

    for (int run = 0; run < runs; ++run)
    {
        usleep ((useconds_t) (1500 + std::rand() % 1000) * 1000);

        // Whatever the last run left behind is read before the click, so it cannot count.
        XSync (display, True);

        const auto clicked = nowMs();
        click (display, rootX, rootY);

        Window list = None;

        if (! waitForRootEvent (display, MapNotify, target, list, 10000.0))
        {
            std::printf ("click-to-list-ms none\n");
            std::fflush (stdout);
            missed = true;
            continue;
        }

        const auto shown = nowMs() - clicked;
        times.push_back (shown);
        std::printf ("click-to-list-ms %.1f\n", shown);
        std::fflush (stdout);

        // A key sent in the first milliseconds after the list is mapped can be lost; a person
        // reads the list first.
        usleep (300 * 1000);
        pressEscape (display);
        Window gone = None;

        for (int tries = 0; tries < 3; ++tries)
        {
            while (waitForRootEvent (display, UnmapNotify, target, gone, 2000.0) && gone != list)
            {
            }

            if (gone == list)
                break;

            pressEscape (display);
        }
    }

    if (! times.empty())
    {
        std::sort (times.begin(), times.end());
        std::printf ("click-to-list-median %.1f\n", times[times.size() / 2]);
    }

    XCloseDisplay (display);
    return missed ? 1 : 0;
}
