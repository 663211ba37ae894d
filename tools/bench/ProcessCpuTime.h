#pragma once

/** The CPU time the whole process has used so far, user and system together, in seconds. */
double processCpuSeconds();
