#pragma once

#include <juce_core/juce_core.h>

/** What the command-line program was asked to do. */
struct CommandLine
{
    enum class Action
    {
        none,   // a usage error: see error
        help,
        version,
        list,
        info,
        write
    };

    Action action = Action::none;
    juce::String device;        // the output's name or number, for write
    bool assumeYes = false;     // write without asking
    juce::String error;         // one sentence, when action is none

    static CommandLine parse (const juce::StringArray& arguments);

    static const char* const programName;
    static juce::String helpText();
};
