#include "cli/ProcessConsole.h"

#include <windows.h>

#include <shellapi.h>

#include <csignal>

namespace
{
    std::atomic<int>* stopSignalNumber = nullptr;

    // The first request wins; true when there was one already.
    bool request (int signal)
    {
        int none = 0;
        return ! stopSignalNumber->compare_exchange_strong (none, signal);
    }

    // Runs on a thread the system starts for each event.
    BOOL WINAPI onConsoleEvent (DWORD event)
    {
        switch (event)
        {
            case CTRL_C_EVENT:
            case CTRL_BREAK_EVENT:
                // The second one goes on to the system's handler, which ends the process.
                return request (SIGINT) ? FALSE : TRUE;

            case CTRL_CLOSE_EVENT:
            case CTRL_LOGOFF_EVENT:
            case CTRL_SHUTDOWN_EVENT:
                // The system ends the process as soon as this returns, so it waits here while
                // the program stops after the message being sent; the program's own exit, or
                // the system's time limit, ends the wait.
                request (SIGTERM);
                Sleep (INFINITE);
                return TRUE;

            default:
                return FALSE;
        }
    }
}

void ProcessConsole::setUp (std::atomic<int>& stopSignal)
{
    stopSignalNumber = &stopSignal;
    SetConsoleCtrlHandler (onConsoleEvent, TRUE);
    SetConsoleOutputCP (CP_UTF8);
}

void ProcessConsole::withStopRequestsLetIn (const std::function<void()>& waitOrRead)
{
    // The system runs the console handler on a thread of its own; nothing is held back.
    waitOrRead();
}

juce::StringArray ProcessConsole::arguments (int, char*[])
{
    // argv holds the arguments in the system's ANSI code page, which cannot spell every
    // device name; the wide command line can.
    juce::StringArray result;
    int count = 0;

    if (auto* wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            result.add (juce::String (wide[i]));

        LocalFree (wide);
    }

    return result;
}

bool ProcessConsole::outputIsTerminal()
{
    // A console answers GetConsoleMode; the NUL device is a character device too, but does not.
    DWORD mode = 0;
    return GetConsoleMode (GetStdHandle (STD_OUTPUT_HANDLE), &mode) != 0;
}
