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

CommandLine CommandLine::parse (const juce::StringArray& arguments)
{
    const juce::ArgumentList args (programName, arguments);
    CommandLine result;
    int actions = 0;

    const auto take = [&] (Action action)
    {
        result.action = action;
        ++actions;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "-h" || arg.isLongOption ("help"))
            take (Action::help);
        else if (arg.isLongOption ("version"))
            take (Action::version);
        else if (arg == "-l" || arg.isLongOption ("list"))
            take (Action::list);
        else if (arg == "-i" || arg.isLongOption ("info"))
            take (Action::info);
        else if (arg == "-y" || arg.isLongOption ("yes"))
            result.assumeYes = true;
        else if (arg == "-w" || arg == "--write")
        {
            if (i + 1 >= args.size() || args[i + 1].text.isEmpty())
                return usageError ("--write needs the name or number of a MIDI output");

            take (Action::write);
            result.device = args[++i].text;
        }
        else if (arg.text.startsWith ("--write="))
        {
            if (arg.getLongOptionValue().isEmpty())
                return usageError ("--write needs the name or number of a MIDI output");

            take (Action::write);
            result.device = arg.getLongOptionValue();
        }
        else
        {
            return usageError ("\"" + arg.text + "\" is not an option of " + programName);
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
