/*
    Start-up to the first frame on screen, measured the same way for any X11 program.

        first-frame BINARY [ARGS...]

    Takes a picture of the screen, starts the program, then polls every millisecond for a
    viewable window of at least 100 x 100 pixels whose _NET_WM_PID is the child's and whose area
    on screen differs from the earlier picture in at least half of its pixels: the window has
    been drawn, not merely mapped (the toolkit's windows have no background of their own, so a
    mapped but unpainted one still shows what was beneath). Then lets the program settle for a
    second, reads its peak resident memory and ends it.

    Prints: "<ms from exec to first frame> <peak resident kB>". Exit status 1 when no frame came
    within 20 s.
*/

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    double nowMs()
    {
        timespec ts {};
        clock_gettime (CLOCK_MONOTONIC, &ts);
        return (double) ts.tv_sec * 1000.0 + (double) ts.tv_nsec / 1.0e6;
    }

    struct ImageDeleter
    {
        void operator() (XImage* image) const { XDestroyImage (image); }
    };

    using Picture = std::unique_ptr<XImage, ImageDeleter>;

    Picture grab (Display* display, Window window, int x, int y, unsigned w, unsigned h)
    {
        return Picture (XGetImage (display, window, x, y, w, h, AllPlanes, ZPixmap));
    }

    long windowPid (Display* display, Window window, Atom pidAtom)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        long pid = -1;

        if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                &count, &after, &data) == Success && data != nullptr)
        {
            if (count == 1 && format == 32)
                pid = (long) *reinterpret_cast<unsigned long*> (data);

            XFree (data);
        }

        return pid;
    }

    /** The child's largest viewable top-level window, if any. */
    bool findWindow (Display* display, Window root, Atom pidAtom, pid_t child, XWindowAttributes& found)
    {
        Window rootReturn, parent, *children = nullptr;
        unsigned count = 0;

        if (! XQueryTree (display, root, &rootReturn, &parent, &children, &count))
            return false;

        bool any = false;

        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};

            if (windowPid (display, children[i], pidAtom) != (long) child
                || ! XGetWindowAttributes (display, children[i], &attributes)
                || attributes.map_state != IsViewable || attributes.width < 100 || attributes.height < 100)
                continue;

            if (! any || attributes.width * attributes.height > found.width * found.height)
                found = attributes;

            any = true;
        }

        if (children != nullptr)
            XFree (children);

        return any;
    }

    bool mostlyChanged (const XImage& before, const XImage& now, int left, int top)
    {
        const auto bytes = (std::size_t) now.bits_per_pixel / 8;
        long changed = 0;

        for (int y = 0; y < now.height; ++y)
        {
            const auto* a = now.data + (std::size_t) y * (std::size_t) now.bytes_per_line;
            const auto* b = before.data + (std::size_t) (top + y) * (std::size_t) before.bytes_per_line + (std::size_t) left * bytes;

            for (int x = 0; x < now.width; ++x)
                changed += std::memcmp (a + (std::size_t) x * bytes, b + (std::size_t) x * bytes, bytes) != 0 ? 1 : 0;
        }

        return changed * 2 >= (long) now.width * now.height;
    }

    // A window can go between listing it and reading it; that is no reason to stop measuring.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    long peakResidentKb (pid_t pid)
    {
        std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
        std::string key;

        while (status >> key)
        {
            if (key == "VmHWM:")
            {
                long kb = 0;
                status >> kb;
                return kb;
            }

            status.ignore (1 << 20, '\n');
        }

        return 0;
    }
}

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: first-frame BINARY [ARGS...]\n");
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "first-frame: no display\n");
        return 2;
    }

    XSetErrorHandler (ignoreXError);
    const auto root = DefaultRootWindow (display);
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    const auto screenWidth = (unsigned) DisplayWidth (display, DefaultScreen (display));
    const auto screenHeight = (unsigned) DisplayHeight (display, DefaultScreen (display));
    const auto before = grab (display, root, 0, 0, screenWidth, screenHeight);

    const auto start = nowMs();
    const pid_t child = fork();

    if (child == 0)
    {
        execv (argv[1], argv + 1);
        _exit (127);
    }

    double frameMs = -1.0;

    while (frameMs < 0.0 && nowMs() - start < 20000.0)
    {
        XWindowAttributes window {};

        if (findWindow (display, root, pidAtom, child, window)
            && window.x >= 0 && window.y >= 0
            && window.x + window.width <= (int) screenWidth && window.y + window.height <= (int) screenHeight)
        {
            const auto now = grab (display, root, window.x, window.y, (unsigned) window.width, (unsigned) window.height);

            if (now != nullptr && mostlyChanged (*before, *now, window.x, window.y))
                frameMs = nowMs() - start;
        }

        if (frameMs < 0.0)
            usleep (1000);
    }

    usleep (1000000);  // let it settle: later paints, fonts, the MIDI scan
    const auto peakKb = peakResidentKb (child);

    kill (child, SIGTERM);
    waitpid (child, nullptr, 0);
    XCloseDisplay (display);

    if (frameMs < 0.0)
    {
        std::fprintf (stderr, "first-frame: %s drew no window\n", argv[1]);
        return 1;
    }

    std::printf ("%.1f %ld\n", frameMs, peakKb);
    return 0;
}
