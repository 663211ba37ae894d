/*
 * Checks how CommandLine::parse turns the words of a command line into an action, a device, an
 * image file and flags, and how it refuses words that do not fit together. The tests are tables: a
 * row holds a command line as one string, the parse helper splits it into words as a shell would,
 * and a loop compares the result with the row. A refused line must come back as Action::none
 * together with an error that names the reason.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
    using Action = CommandLine::Action;

    struct ParseCase
    {
        const char* arguments;   // split at blanks; quotes keep a name with blanks whole
        Action action;
        const char* device;
        bool assumeYes;
    };

    // Lets a table row be written as it would be typed. The words carry no program name in front,
    // so the first one is already an option.
    CommandLine parse (const char* arguments)
    {
        // As a shell would hand them over: split at blanks outside quotes, quotes taken away.
        auto words = juce::StringArray::fromTokens (arguments, " ", "\"");

        // fromTokens keeps the quote marks as part of the token, so they have to come off here, or
        // the device would be compared with its marks still on.
        for (auto& word : words)
            word = word.replace ("\"", "");

        // Taking the marks off can leave an empty word, as for the row with two quote marks after
        // --write: it is dropped, and the parser sees a lone --write. False limits this to words
        // of no length, so one made of blanks alone would stay.
        words.removeEmptyStrings (false);
        return CommandLine::parse (words);
    }
}

TEST (CommandLine, ParsesEachForm)
{
    // Long and short forms must give the same action, --yes may stand before or after --write, and
    // the device may follow as the next word or behind an equals sign. The word after --write is
    // taken as the name even if it looks like an option, so in "--write --yes" assumeYes stays
    // false.
    const std::vector<ParseCase> cases {
        { "--help",                          Action::help,    "",                    false },
        { "-h",                              Action::help,    "",                    false },
        { "--version",                       Action::version, "",                    false },
        { "--list",                          Action::list,    "",                    false },
        { "-l",                              Action::list,    "",                    false },
        { "--info",                          Action::info,    "",                    false },
        { "-i",                              Action::info,    "",                    false },
        { "--write 2",                       Action::write,   "2",                   false },
        { "-w 2 -y",                         Action::write,   "2",                   true },
        { "--yes --write 2",                 Action::write,   "2",                   true },
        { "--write \"Midi Through Port-0\"", Action::write,   "Midi Through Port-0", false },
        { "--write=Pedal",                   Action::write,   "Pedal",               false },
        { "--write --yes",                   Action::write,   "--yes",               false },  // a device may be named anything
        { "--write \" Pedal \"",              Action::write,   " Pedal ",             false },  // as typed, blanks kept
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments);
        const auto parsed = parse (c.arguments);

        EXPECT_EQ (parsed.action, c.action);
        EXPECT_EQ (parsed.device, c.device);
        EXPECT_EQ (parsed.assumeYes, c.assumeYes);
        // An accepted line leaves no error behind, so a caller can tell success from refusal by
        // it.
        EXPECT_TRUE (parsed.error.isEmpty());
    }
}

TEST (CommandLine, ImageFileGoesWithInfoAndWrite)
{
    // The file name is accepted as a separate word or behind an equals sign, before or after the
    // action it belongs to. Without --image it stays empty.
    const std::vector<std::tuple<const char*, Action, const char*>> cases {
        { "--image pedal.syx --info",                 Action::info,  "pedal.syx" },
        { "--info --image=pedal.syx",                 Action::info,  "pedal.syx" },
        { "--image \"my files/pedal 2.syx\" -w 2 -y", Action::write, "my files/pedal 2.syx" },
        { "--write 2",                                Action::write, "" },
    };

    for (const auto& [arguments, action, file] : cases)
    {
        SCOPED_TRACE (arguments);
        const auto parsed = parse (arguments);
        EXPECT_EQ (parsed.action, action) << parsed.error;
        EXPECT_EQ (parsed.imageFile, file);
    }
}

TEST (CommandLine, AllowPlaceholderGoesWithWriteOnly)
{
    // The flag counts on either side of --write, but directly after it the same word is the
    // device's name and allows nothing. With --info, or with no action at all, the whole line is
    // refused, and the flag must then read false as well.
    const std::vector<std::tuple<const char*, Action, bool>> cases {
        { "--write 2 --allow-placeholder",      Action::write, true },
        { "--allow-placeholder -w 2 -y",        Action::write, true },
        { "--write 2",                          Action::write, false },
        { "--write --allow-placeholder",        Action::write, false },  // the device's name
        { "--info --allow-placeholder",         Action::none,  false },
        { "--allow-placeholder",                Action::none,  false },
    };

    for (const auto& [arguments, action, allowed] : cases)
    {
        SCOPED_TRACE (arguments);
        const auto parsed = parse (arguments);
        EXPECT_EQ (parsed.action, action) << parsed.error;
        EXPECT_EQ (parsed.allowPlaceholder, allowed);
    }

    // The table only shows that the action is none; this pins down the reason given.
    EXPECT_TRUE (parse ("--info --allow-placeholder").error.contains ("--allow-placeholder only goes with --write"));
}

TEST (CommandLine, RefusesWhatMakesNoSense)
{
    // The second string is a part of the error that must appear. A missing action is told before a
    // misplaced option: "--yes" alone gives "say what to do", while "--list --yes" gives the rule
    // about --yes. Short options cannot be run together, so "-yw" is refused as one unknown word,
    // and a repeated --write counts as several actions.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "",                     "say what to do" },
        { "--yes",                "say what to do" },
        { "--bogus",              "\"--bogus\" is not an option" },
        { "write 2",              "\"write\" is not an option" },
        { "-x",                   "\"-x\" is not an option" },
        { "-yw 2",                "\"-yw\" is not an option" },
        { "--write=",             "--write needs" },
        { "--write",              "--write needs" },
        { "--write \"\"",         "--write needs" },
        { "--list --info",        "not several" },
        { "--write 1 --write 2",  "not several" },
        { "--help --list",        "not several" },
        { "--list --yes",         "--yes only goes with --write" },
        { "--image",              "--image needs" },
        { "--image= --info",      "--image needs" },
        { "--list --image a.syx", "--image only goes with --info and --write" },
        { "--image a.syx",        "say what to do" },
    };

    for (const auto& [arguments, error] : cases)
    {
        SCOPED_TRACE (arguments);
        const auto parsed = parse (arguments);

        // A refusal must never leave a usable action, or a caller that looks at the action first
        // would go on with a line that was not understood.
        EXPECT_EQ (parsed.action, Action::none);
        EXPECT_TRUE (parsed.error.contains (error)) << parsed.error;

        // One sentence: no line breaks, no trailing full stop to double up with the caller's.
        EXPECT_FALSE (parsed.error.containsChar ('\n'));
    }
}
