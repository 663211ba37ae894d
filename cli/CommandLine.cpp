#include "CommandLine.h"

const char* const CommandLine::programName = "ruvudadud-cli";

namespace
{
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
    int actions = 0;

    const auto take = [&] (Action action)
    {
        result.action = action;
        ++actions;
    };

    const auto needsDevice = "--write needs the name or number of a MIDI output";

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
        else if (arg == "-w" || arg == "--write")
        {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return usageError (needsDevice);

            take (Action::write);
            result.device = args[++i];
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
            return usageError ("\"" + arg + "\" is not an option of " + programName);
        }
    }

    if (actions == 0)
        return usageError ("say what to do: --list, --info or --write DEVICE");

    if (actions > 1)
        return usageError ("give one of --help, --version, --list, --info and --write, not several");

    if (result.assumeYes && result.action != Action::write)
        return usageError ("--yes only goes with --write");

    return result;
}

juce::String CommandLine::helpText()
{
    return juce::String (programName) + R"( - write the built-in firmware into the pedal over MIDI

Usage:
  )" + programName + R"( --list                 list the MIDI outputs, numbered as the window numbers them
  )" + programName + R"( --info                 show the built-in image's facts; sends nothing
  )" + programName + R"( --write DEVICE [--yes] write the image to DEVICE (its name or number)
  )" + programName + R"( --help | --version

Options:
  -l, --list          list the MIDI outputs
  -i, --info          show the image's messages, bytes, product, version and manufacturer ID
  -w, --write DEVICE  write the image to the output of that name or number (see --list)
  -y, --yes           do not ask before writing
  -h, --help          show this text
      --version       show the program's version

Start the pedal in its update mode first. Writing takes about 83 seconds; Ctrl+C stops after
the message being sent and says how far it got (the pedal then needs a whole new write).

Exit status:
  0    every message went to a device that was still there
  1    the device could not be opened
  2    the command line makes no sense
  3    no MIDI output of that name or number
  4    the firmware image is damaged; nothing was sent
  5    the device went away during the write
  6    the write was not confirmed; nothing was sent
  130  stopped by Ctrl+C
)";
}
