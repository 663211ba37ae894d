#pragma once

#include "cli/ExitStatus.h"

#include <juce_core/juce_core.h>

#include <vector>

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
    juce::String imageFile;     // the image to use instead of the built-in one; empty: built-in
    bool assumeYes = false;     // write without asking
    bool allowPlaceholder = false;  // write a build's placeholder image, which is refused otherwise
    bool ignorePower = false;   // write even on a low battery
    bool ignoreOtherSenders = false;  // write even while other programs send to the device
    juce::String error;         // one sentence, when action is none

    static CommandLine parse (const juce::StringArray& arguments);

    static const char* const programName;

    /** The options and the exit statuses, each once: --help is printed from them, and the man
        page is held to them.
    */
    struct Option
    {
        const char* shortForm;  // empty when there is none
        const char* longForm;
        const char* argument;   // empty when it takes none
        const char* summary;
    };

    struct Status
    {
        ExitStatus status;
        const char* meaning;
    };

    static const std::vector<Option>& options();
    static const std::vector<Status>& exitStatuses();

    static juce::String helpText();
};
