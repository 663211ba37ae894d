/*
 * Adds the user and system times that getrusage reports for the calling process.
 */
#include "ProcessCpuTime.h"

#include <sys/resource.h>

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}
