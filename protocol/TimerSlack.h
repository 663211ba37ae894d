#pragma once

/**
    The timer slack of the calling thread: how late the kernel may let its sleeps end so as to
    wake several threads at once. The pacing wait asks for the least there is before it sleeps.
    One source file per system, chosen in cmake/ (TimerSlackLinux.cpp).
*/
namespace TimerSlack
{
    /** Once per thread, and cheap after that: makes the calling thread's sleeps end as close
        to their deadline as the system allows. Any thread.
    */
    void tightenForThisThread() noexcept;
}
