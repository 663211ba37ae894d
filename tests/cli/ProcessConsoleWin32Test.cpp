#include "cli/ProcessConsole.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace
{
    int settledValue (const std::atomic<int>& signal)
    {
        for (int i = 0; i < 200 && signal.load() == 0; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        return signal.load();
    }
}

// Ctrl+C reaches the program as its flag and nothing more: the process goes on, so that the
// write can stop after the message being sent and say how far it got.
TEST (ProcessConsole, CtrlCSetsTheFlagAndTheProgramGoesOn)
{
    if (GetConsoleWindow() == nullptr && AllocConsole() == 0)
        GTEST_SKIP() << "no console to send Ctrl+C in";

    // The handler stays for the rest of the process, so the flag must too.
    static std::atomic<int> interrupted { 0 };
    ProcessConsole::setUp (interrupted);

    // Ctrl+Break: Ctrl+C may be switched off for processes started without a console of their own.
    ASSERT_NE (GenerateConsoleCtrlEvent (CTRL_BREAK_EVENT, 0), 0);

    EXPECT_EQ (settledValue (interrupted), SIGINT) << "the console control handler did not ask to stop as Ctrl+C does";
}
