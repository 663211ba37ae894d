#include "app/InstanceHandOver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
    /** Takes the toolkit's log lines while it exists. */
    struct LogCapture final : juce::Logger
    {
        LogCapture() { juce::Logger::setCurrentLogger (this); }
        ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
        void logMessage (const juce::String& message) override { lines.add (message); }

        juce::StringArray lines;
    };

    /** The pipe a receiver of this user and home folder serves. */
    juce::String pipeName()
    {
        const auto who = juce::SystemStats::getLogonName() + "|"
                         + juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        return "\\\\.\\pipe\\ruvudadud-hand-over-" + juce::String::toHexString (who.hashCode64());
    }
}

TEST (InstanceHandOverWin32, ASecondStartsCommandLineReachesTheRunningOneOnlyWhileItListens)
{
    const juce::String commandLine ("\"C:\\users\\someone\\pedal 2.syx\" --allow-placeholder");
    EXPECT_FALSE (InstanceHandOver::giveToRunningInstance (commandLine)) << "no window runs, so nothing takes it";

    juce::StringArray received;
    {
        InstanceHandOver::Receiver receiver ([&received] (const juce::String& line) { received.add (line); });

        EXPECT_TRUE (InstanceHandOver::giveToRunningInstance (commandLine));
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return received.size() == 1; }, 5000));
        ASSERT_EQ (received.size(), 1);
        EXPECT_EQ (received[0], commandLine) << "word for word";

        // A second receiver of the same user and home folder finds the name taken and stays out;
        // the first serves one second start after another.
        InstanceHandOver::Receiver another ([] (const juce::String&) { ADD_FAILURE() << "the second receiver took it"; });
        EXPECT_TRUE (InstanceHandOver::giveToRunningInstance ("C:\\x.syx"));
        EXPECT_TRUE (InstanceHandOver::giveToRunningInstance (""));
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return received.size() == 3; }, 5000));
        EXPECT_EQ (received[1], "C:\\x.syx");
    }

    EXPECT_FALSE (InstanceHandOver::giveToRunningInstance (commandLine)) << "the window has ended";
}

// A second start that connects and then says nothing keeps the receiver's thread waiting for
// its words (up to 3 s); the window's end still ends that thread within its stop limit, so the
// toolkit never kills it. One that gives a length beyond the limit is not taken.
TEST (InstanceHandOverWin32, ASilentOrOversizedSecondStartIsNotTakenAndDoesNotOutlastTheStopLimit)
{
    LogCapture log;
    HANDLE silent = INVALID_HANDLE_VALUE;

    {
        InstanceHandOver::Receiver receiver ([] (const juce::String&) { ADD_FAILURE() << "nothing was handed over"; });

        HANDLE oversized = ::CreateFileW (pipeName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE (oversized, INVALID_HANDLE_VALUE) << "the receiver listens";
        const DWORD tooLong = 64 * 1024 + 1;
        DWORD written = 0, read = 0;
        ASSERT_TRUE (::WriteFile (oversized, &tooLong, sizeof (tooLong), &written, nullptr));
        char answer = 0;
        EXPECT_FALSE (::ReadFile (oversized, &answer, 1, &read, nullptr) && read == 1) << "answered " << answer;
        ::CloseHandle (oversized);

        for (int tries = 0; tries < 50 && silent == INVALID_HANDLE_VALUE; ++tries, juce::Thread::sleep (20))
            silent = ::CreateFileW (pipeName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);

        ASSERT_NE (silent, INVALID_HANDLE_VALUE);
        ASSERT_TRUE (::WriteFile (silent, "\x02\x00", 2, &written, nullptr));

        // Long enough for the receiver to take the connection and wait for the rest.
        juce::Thread::sleep (200);
    }

    ::CloseHandle (silent);
    EXPECT_FALSE (log.lines.joinIntoString ("\n").contains ("killing thread")) << log.lines.joinIntoString ("\n");
}
