#include "protocol/KeepAwake.h"

#include <gtest/gtest.h>

#include <windows.h>

// The thread's execution state asks for the system while the hold lasts, and no longer after.
TEST (KeepAwakeOnWindows, TheThreadAsksForTheSystemWhileTheHoldLasts)
{
    const auto required = (EXECUTION_STATE) (ES_CONTINUOUS | ES_SYSTEM_REQUIRED);

    auto taken = KeepAwake::takeFromSystem ("ruvudadud_tests");
    ASSERT_NE (taken.hold, nullptr) << taken.problem;
    EXPECT_TRUE (taken.problem.isEmpty());

    // Setting a state returns the one before it: set the same again to read it.
    EXPECT_EQ (SetThreadExecutionState (required) & required, required);

    taken.hold.reset();
    EXPECT_EQ (SetThreadExecutionState (ES_CONTINUOUS) & ES_SYSTEM_REQUIRED, 0u) << "cleared with the hold";
}
