#include "app/InstanceHandOver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

TEST (InstanceHandOver, ASecondStartsCommandLineReachesTheRunningOneOnlyWhileItListens)
{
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
