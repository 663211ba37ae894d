/*
 * Checks how a second start's arguments become one command line for the instance already running.
 * Relative paths are resolved against the second start's folder, since the receiver may run in
 * another one.
 */
#include "app/InstanceHandOver.h"

#include <gtest/gtest.h>

TEST (InstanceHandOver, ASecondStartHandsOverItsFilesAsAbsolutePathsInItsOwnFolder)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("second start");
    const auto in = [&folder] (const char* name) { return folder.getChildFile (name).getFullPathName(); };
    const auto sep = juce::File::getSeparatorString();
    const auto absolute = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("pedal.syx").getFullPathName();

    struct Case
    {
        juce::StringArray arguments;
        juce::String handedOver;
    };

    // The folder's own name has a blank, so paths inside it come back quoted, while "../pedal.syx"
    // resolves to a path outside it. Options and a lone "-" pass through unchanged.
    for (const auto& c : { Case { {}, "" },
                           Case { { "pedal.syx" }, in ("pedal.syx").quoted() },
                           Case { { "sub" + sep + "pedal 2.syx" }, (in ("sub") + sep + "pedal 2.syx").quoted() },
                           Case { { ".." + sep + "pedal.syx" }, folder.getSiblingFile ("pedal.syx").getFullPathName() },
                           Case { { absolute }, absolute },
                           Case { { "--allow-placeholder", "pedal.syx" }, "--allow-placeholder " + in ("pedal.syx").quoted() },
                           Case { { "-" }, "-" } })
        EXPECT_EQ (InstanceHandOver::commandLineOf (c.arguments, folder), c.handedOver) << c.arguments.joinIntoString (" | ");
}
