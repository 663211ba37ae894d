#include "cli/ProcessConsole.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <thread>

namespace
{
    bool becomesTrue (const std::atomic<bool>& flag)
    {
        for (int i = 0; i < 200 && ! flag.load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        return flag.load();
    }
}

// Ctrl+C reaches the program as its flag and nothing more: the process goes on, so that the
// write can stop after the message being sent and say how far it got.
TEST (ProcessConsole, CtrlCSetsTheFlagAndTheProgramGoesOn)
{
    if (GetConsoleWindow() == nullptr && AllocConsole() == 0)
        GTEST_SKIP() << "no console to send Ctrl+C in";

    // The handler stays for the rest of the process, so the flag must too.
    static std::atomic<bool> interrupted { false };
    ProcessConsole::setUp (interrupted);

    // Ctrl+Break: Ctrl+C may be switched off for processes started without a console of their own.
    ASSERT_NE (GenerateConsoleCtrlEvent (CTRL_BREAK_EVENT, 0), 0);

    EXPECT_TRUE (becomesTrue (interrupted)) << "the console control handler did not set the flag";
}
