/*
 * Turns the argument words into one CommandLine value and holds the tables of options and exit
 * statuses that the help text is printed from. The parser reads from left to right and returns at
 * the first bad word; which options go together is checked only after the last word, so their
 * order is free. Nothing is thrown: a bad command line comes back as a value whose action is none
 * and whose error says why.
 */
#include "CommandLine.h"

const char* const CommandLine::programName = "ruvudadud-cli";

namespace
{
    // Starts from a fresh value, so nothing parsed before the mistake reaches the caller and
    // action keeps its default, none.
    CommandLine usageError (const juce::String& sentence)
    {
        CommandLine result;
        result.error = sentence;
        return result;
    }
}

// The toolkit's ArgumentList trims and unquotes every argument and matches "-w" inside "-yw";
// a device name must arrive exactly as typed, so the arguments are read here word for word.
CommandLine CommandLine::parse (const juce::StringArray& args)
{
    CommandLine result;
    // Counts action words, not different actions: "--list --list" makes 2 and is refused like
    // "--list --info".
    int actions = 0;

    const auto take = [&] (Action action)
    {
        result.action = action;
        ++actions;
    };

    const auto needsDevice = "--write needs the name or number of a MIDI output";
    const auto needsFile = "--image needs the path of a firmware file (.syx)";

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "-h" || arg == "--help")
            take (Action::help);
        else if (arg == "--version")
            take (Action::version);
        else if (arg == "-l" || arg == "--list")
            take (Action::list);
        else if (arg == "-i" || arg == "--info")
            take (Action::info);
        else if (arg == "-y" || arg == "--yes")
            result.assumeYes = true;
        else if (arg == "--allow-placeholder")
            result.allowPlaceholder = true;
        else if (arg == "--ignore-power")
            result.ignorePower = true;
        else if (arg == "--ignore-other-senders")
            result.ignoreOtherSenders = true;
        else if (arg == "-w" || arg == "--write")
        {
            // An empty next word counts as missing. Any other word is taken as the device, even
            // one that looks like an option: "--write --yes" asks for a device called "--yes" and
            // leaves assumeYes false.
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return usageError (needsDevice);

            take (Action::write);
            // Stepping i past the value keeps the loop from reading the device name as an option
            // of its own.
            result.device = args[++i];
        }
        else if (arg == "--image")
        {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return usageError (needsFile);

            // Not counted as an action, so a repeated --image is accepted and the last path wins.
            result.imageFile = args[++i];
        }
        else if (arg.startsWith ("--image="))
        {
            // Cuts at the first "=" only, so "--image=a=b.syx" gives the path "a=b.syx".
            result.imageFile = arg.fromFirstOccurrenceOf ("=", false, false);

            if (result.imageFile.isEmpty())
                return usageError (needsFile);
        }
        else if (arg.startsWith ("--write="))
        {
            result.device = arg.fromFirstOccurrenceOf ("=", false, false);

            if (result.device.isEmpty())
                return usageError (needsDevice);

            take (Action::write);
        }
        else
        {
            // Stray words and joined short options end here too: "-yw" equals none of the words
            // above, so it is refused whole.
            return usageError ("\"" + arg + "\" is not an option of " + programName);
        }
    }

    // Reached by an empty command line and by modifiers alone, such as "--yes".
    if (actions == 0)
        return usageError ("say what to do: --list, --info or --write DEVICE");

    if (actions > 1)
        return usageError ("give one of --help, --version, --list, --info and --write, not several");

    // From here on exactly one action was given, so these checks compare against a settled action
    // and "--yes --write 1" passes just as "--write 1 --yes" does.
    if (result.assumeYes && result.action != Action::write)
        return usageError ("--yes only goes with --write");

    if (result.allowPlaceholder && result.action != Action::write)
        return usageError ("--allow-placeholder only goes with --write");
    if (result.ignorePower && result.action != Action::write)
        return usageError ("--ignore-power only goes with --write");
    if (result.ignoreOtherSenders && result.action != Action::write)
        return usageError ("--ignore-other-senders only goes with --write");

    // A path that is not empty means --image was given, because the loop refuses an empty one.
    if (result.imageFile.isNotEmpty() && result.action != Action::write && result.action != Action::info)
        return usageError ("--image only goes with --info and --write");

    return result;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. It only describes the options: parse compares with words of its own, so a new option
// has to be added in both places.
const std::vector<CommandLine::Option>& CommandLine::options()
{
    static const std::vector<Option> table {
        { "-l", "--list",    "",       "list the MIDI outputs" },
        { "-i", "--info",    "",       "show the image's messages, bytes, product, version, manufacturer ID and SHA-256" },
        { "-w", "--write",   "DEVICE", "write the image to the output of that name or number (see --list)" },
        { "-y", "--yes",     "",       "do not ask before writing" },
        { "",   "--ignore-power", "", "write even on a battery below 10 % with no mains power" },
        { "",   "--ignore-other-senders", "", "write even while other programs are connected to send to the device" },
        { "",   "--image",   "FILE",   "use the firmware image in FILE (.syx) instead of the built-in one; checked before anything is sent" },
        { "",   "--allow-placeholder", "", "write a build's placeholder image all the same (for tests; a real pedal ignores it)" },
        { "-h", "--help",    "",       "show this text" },
        { "",   "--version", "",       "show the program's version" },
    };

    return table;
}

// Kept like the options table; the help prints the entries in the order they have here.
const std::vector<CommandLine::Status>& CommandLine::exitStatuses()
{
    static const std::vector<Status> table {
        { ExitStatus::ok,             "every message went to a device that was still there and, on Linux, left the computer for it unless a warning says that its card could not tell (or the other action succeeded)" },
        { ExitStatus::deviceNotOpened, "the device could not be opened" },
        { ExitStatus::usage,          "the command line makes no sense" },
        { ExitStatus::noSuchDevice,   "there is no MIDI output of that name or number" },
        { ExitStatus::damagedImage,   "the firmware image is damaged; nothing was sent" },
        { ExitStatus::deviceVanished, "the device went away or did not take a message during the write" },
        { ExitStatus::declined,       "the write was not confirmed; nothing was sent" },
        { ExitStatus::noMidiSystem,   "the system's MIDI service could not be opened; nothing was sent" },
        { ExitStatus::imageFileUnreadable, "the image file given with --image is missing or cannot be read; nothing was sent" },
        { ExitStatus::imageFileRefused, "the image file given with --image is not a firmware image for the pedal; nothing was sent" },
        { ExitStatus::placeholderRefused, "--write without --image in a build that carries a placeholder image, and no --allow-placeholder; nothing was sent" },
        { ExitStatus::lowBattery,     "the computer is on a battery below 10 % and not on mains power (see --ignore-power); nothing was sent" },
        { ExitStatus::otherSenders,   "other programs are connected to send to the device (named on standard error) and --ignore-other-senders was not given; nothing was sent" },
        { ExitStatus::internalError,  "the write ended in a way this program does not know (a fault of the program)" },
        { ExitStatus::notStarted,     "the system could not start the write; nothing was sent" },
        { ExitStatus::interrupted,    "stopped by Ctrl+C (SIGINT)" },
        { ExitStatus::terminated,     "stopped by SIGTERM" },
    };

    return table;
}

juce::String CommandLine::helpText()
{
    juce::String text;
    const auto line = [&text] (const juce::String& s) { text << s << "\n"; };
    const juce::String name (programName);

    line (name + " - write firmware into the pedal over MIDI");
    line ({});
    line ("Usage:");
    line ("  " + name + " --list                 list the MIDI outputs, numbered as the window numbers them");
    line ("  " + name + " [--image FILE] --info  show the image's facts; sends nothing");
    line ("  " + name + " [--image FILE] --write DEVICE [--yes] [--allow-placeholder] [--ignore-power]\n"
          "                                       [--ignore-other-senders]");
    line ("                                       write the image to DEVICE (its name or number)");
    line ("  " + name + " --help | --version");
    line ({});
    line ("Options:");

    for (const auto& option : options())
    {
        // Four spaces stand in for a missing short form, as wide as "-l, ", so the long forms
        // start in one column.
        const juce::String shortForm (option.shortForm);
        // With its argument, "-w, --write DEVICE" has 18 characters and is padded to 20; after the
        // two leading spaces its summary starts at column 22. "--allow-placeholder" comes to 23
        // with its four spaces, so its summary moves to the next line behind 22 spaces.
        auto forms = (shortForm.isEmpty() ? juce::String ("    ") : shortForm + ", ") + option.longForm;

        if (juce::String (option.argument).isNotEmpty())
            forms << " " << option.argument;

        // A long option's summary goes on the next line, in the summaries' column.
        line ("  " + (forms.length() < 20 ? forms.paddedRight (' ', 20) : forms + "\n" + juce::String::repeatedString (" ", 22))
              + option.summary);
    }

    line ({});
    line ("Start the pedal in its update mode first. Writing takes about 83 seconds; Ctrl+C stops after");
    line ("the message being sent and says how far it got (the pedal then needs a whole new write).");
    line ("Without --image the built-in image is used; a build without the pedal's firmware carries a");
    line ("placeholder that must never be written to a pedal: --write refuses it (status 10) unless");
    line ("--allow-placeholder is given. Give the maker's firmware file with --image FILE.");
    line ({});
    line ("Exit status:");

    // The number is padded to five characters, so 10 is followed by three spaces and the meanings
    // line up whether a status has one digit or two.
    for (const auto& status : exitStatuses())
        line ("  " + juce::String ((int) status.status).paddedRight (' ', 5) + status.meaning);

    return text;
}
