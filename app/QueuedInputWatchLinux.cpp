// The toolkit's X11 declarations (its window system and its table of Xlib functions) are
// wanted here only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedInputWatch.h"
#include "app/SelfAddressedWindowLinux.h"

class QueuedInputWatch::Impl final : private juce::Timer
{
public:
    Impl()
    {
        if (wakeTarget.isOpen())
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
        // The toolkit empties Xlib's queue each time it reads, so what is in it now came in
        // with a reply and waits for a wake-up that will not come: send it one.
        if (wakeTarget.eventsWaitingUnread() > 0)
            wakeTarget.sendEventToSelf();
    }

    SelfAddressedWindow wakeTarget;
};

QueuedInputWatch::QueuedInputWatch()
    : impl (std::make_unique<Impl>())
{
}

QueuedInputWatch::~QueuedInputWatch() = default;
