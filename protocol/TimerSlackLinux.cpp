#include "protocol/TimerSlack.h"

#include <sys/prctl.h>

void TimerSlack::tightenForThisThread() noexcept
{
    // The kernel may otherwise let each wake-up run 50 us late to batch timers.
    static thread_local const bool tightened = prctl (PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void) tightened;
}
