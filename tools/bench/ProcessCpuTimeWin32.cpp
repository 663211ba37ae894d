/*
 * Adds the process's kernel and user times, or gives 0 when they cannot be read.
 */
#include "ProcessCpuTime.h"

#include <windows.h>

double processCpuSeconds()
{
    FILETIME created {}, exited {}, kernel {}, user {};

    if (! GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;

    // FILETIME counts 100 ns steps.
    const auto seconds = [] (const FILETIME& t)
    {
        // A high half of 1 alone is 2^32 steps, about 429.5 s.
        return (double) ((ULONGLONG (t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1.0e7;
    };
    return seconds (kernel) + seconds (user);
}
