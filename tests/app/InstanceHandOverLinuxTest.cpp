#include "app/InstanceHandOver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    /** Gives the process a home folder of its own while it lives, so that the hand-over's name
        (one per user and home folder) is the test's, never that of a window the user has open.
        Message thread only.
    */
    class ScopedHome final
    {
    public:
        ScopedHome()
        {
            if (const char* home = std::getenv ("HOME"))
                previous = juce::String (juce::CharPointer_UTF8 (home));

            ::setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHome()
        {
            if (previous.isEmpty())
                ::unsetenv ("HOME");
            else
                ::setenv ("HOME", previous.toRawUTF8(), 1);
        }

    private:
        juce::TemporaryFile folder { "home" };  // a name no other process has; never made
        juce::String previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedHome)
    };
}

TEST (InstanceHandOver, ASecondStartsCommandLineReachesTheRunningOneOnlyWhileItListens)
{
    const ScopedHome home;
    const juce::String commandLine ("\"/home/someone/pedal 2.syx\"");
    EXPECT_FALSE (InstanceHandOver::giveToRunningInstance (commandLine)) << "no window runs, so nothing takes it";

    juce::StringArray received;
    {
        InstanceHandOver::Receiver receiver ([&received] (const juce::String& line) { received.add (line); });

        EXPECT_TRUE (InstanceHandOver::giveToRunningInstance (commandLine));
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return received.size() == 1; }, 5000));
        ASSERT_EQ (received.size(), 1);
        EXPECT_EQ (received[0], commandLine) << "word for word";

        // A second receiver of the same user and home folder finds the name taken and stays out.
        InstanceHandOver::Receiver another ([] (const juce::String&) { ADD_FAILURE() << "the second receiver took it"; });
        EXPECT_TRUE (InstanceHandOver::giveToRunningInstance ("/x.syx"));
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return received.size() == 2; }, 5000));
    }

    EXPECT_FALSE (InstanceHandOver::giveToRunningInstance (commandLine)) << "the window has ended";
}

// A window of the same user under another home folder is another instance: what the tests'
// own home folder keeps apart from a window that the user running them has open.
TEST (InstanceHandOver, AWindowUnderAnotherHomeFolderTakesNothing)
{
    InstanceHandOver::Receiver otherHomesWindow ([] (const juce::String&) { ADD_FAILURE() << "the other home's window took it"; });

    const ScopedHome home;
    EXPECT_FALSE (InstanceHandOver::giveToRunningInstance ("/x.syx"));
    MessageLoop::runFor (50);
}
