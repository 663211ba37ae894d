#include "app/QueuedInputWatch.h"

// Windows keeps a window's input in the thread's message queue, which the toolkit's loop
// waits on itself: nothing is left behind for it.
class QueuedInputWatch::Impl final
{
};

QueuedInputWatch::QueuedInputWatch (juce::Component&)
{
}

QueuedInputWatch::~QueuedInputWatch() = default;
