#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace juce
{
    class Component;
}

/**
    Sees that input the window system has already delivered to the process gets handled.

    On X11 the toolkit reads window events when the display connection becomes readable. A
    round trip to the X server made on the message thread (the tooltip window and an open
    pop-up list ask where the pointer is many times a second) takes in every event that arrived
    before its reply and leaves them in the client library's own queue, where nothing looks at
    them until the server sends something more: a click or a key could wait for the next mouse
    move. This looks at that queue each time the window's display refresh comes round (the
    toolkit's own repaint tick, which wakes the program anyway, so the watch adds no wake-up of
    its own) and, when events wait there, runs the toolkit's reader itself, which takes them all.

    Elsewhere, and without a display, it does nothing. Message thread only.
*/
class QueuedInputWatch final
{
public:
    /** Watches through the refresh of `window`, which must outlive the watch. */
    explicit QueuedInputWatch (juce::Component& window);
    ~QueuedInputWatch();

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedInputWatch)
};
