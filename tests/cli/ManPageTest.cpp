/*
 * Holds the man page and the help text to the tables in CommandLine, so that an option or exit
 * status changed in one place fails here until the others follow. The man page is read from the
 * source tree as troff text; entriesOf cuts one section into entries, using plain to strip the
 * markup, and the tests compare them with the table by position. The help text is only searched
 * for the tables' words.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
    struct Entry
    {
        juce::String head;  // the .TP entry's first line, its troff escapes taken away
        juce::String body;  // the lines after it, joined with blanks
    };

    // Strips a leading font macro, then the inline escapes and quote marks: ".B \-\-list" becomes
    // "--list". The blank at the end of each macro name keeps ".B " from matching a ".BR " line.
    juce::String plain (juce::String troff)
    {
        for (auto* macro : { ".BR ", ".B ", ".IR ", ".I " })
            if (troff.startsWith (macro))
                troff = troff.fromFirstOccurrenceOf (" ", false, false);

        return troff.replace ("\\fI", "").replace ("\\fR", "").replace ("\\-", "-").removeCharacters ("\"");
    }

    /** The .TP entries of one section of the man page. */
    std::vector<Entry> entriesOf (const juce::String& section)
    {
        // A page that cannot be read gives an empty string and so no entries, which the size
        // checks in the tests then report.
        const auto page = juce::File (RUVUDADUD_SOURCE_DIR).getChildFile ("packaging/ruvudadud-cli.1").loadFileAsString();
        auto lines = juce::StringArray::fromLines (page);
        std::vector<Entry> entries;
        bool inside = false;

        for (int i = 0; i < lines.size(); ++i)
        {
            if (lines[i].startsWith (".SH "))
            {
                // The heading must match to the letter, without quote marks around it; any other
                // .SH line ends the section.
                inside = lines[i] == ".SH " + section;
                continue;
            }

            if (! inside || lines[i] != ".TP" || i + 1 >= lines.size())
                continue;

            // Moves on to the line after .TP, which is the head; the check above made sure that
            // there is one.
            Entry entry { plain (lines[++i]), {} };

            // Looks one line ahead and stops before the next macro that ends an entry, so the
            // outer loop's own step lands on it and a following .TP is not skipped.
            while (i + 1 < lines.size() && ! lines[i + 1].startsWith (".TP") && ! lines[i + 1].startsWith (".SH")
                   && ! lines[i + 1].startsWith (".PP"))
                entry.body << (entry.body.isEmpty() ? "" : " ") << plain (lines[++i]);

            entries.push_back (entry);
        }

        return entries;
    }
}

TEST (ManPage, ListsTheProgramsOptionsInItsOrder)
{
    const auto entries = entriesOf ("OPTIONS");
    const auto& options = CommandLine::options();
    // Has to stop the test on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ (entries.size(), options.size());

    for (std::size_t i = 0; i < options.size(); ++i)
    {
        SCOPED_TRACE (options[i].longForm);
        // Commas and equals signs become blanks, so a head such as "-w, --write=NAME" splits into
        // "-w", "--write" and "NAME".
        auto forms = juce::StringArray::fromTokens (entries[i].head.replace (",", " ").replace ("=", " "), " ", "");
        forms.removeEmptyStrings();

        EXPECT_TRUE (forms.contains (options[i].longForm)) << entries[i].head;
        // Works both ways: a form the table has must be in the head, and one it lacks is an empty
        // string, which is never among the words since the empty ones were removed.
        EXPECT_EQ (forms.contains (options[i].shortForm), juce::String (options[i].shortForm).isNotEmpty()) << entries[i].head;
        EXPECT_EQ (forms.contains (options[i].argument), juce::String (options[i].argument).isNotEmpty()) << entries[i].head;
    }
}

TEST (ManPage, GivesEachExitStatusWithTheMeaningHelpGives)
{
    const auto entries = entriesOf ("EXIT STATUS");
    const auto& statuses = CommandLine::exitStatuses();
    ASSERT_EQ (entries.size(), statuses.size());

    for (std::size_t i = 0; i < statuses.size(); ++i)
    {
        const juce::String meaning (statuses[i].meaning);
        EXPECT_EQ (entries[i].head, juce::String ((int) statuses[i].status));
        // The table keeps a meaning in lower case without a full stop; the page must give it as a
        // sentence, so "done" would have to read "Done.".
        EXPECT_EQ (entries[i].body, meaning.substring (0, 1).toUpperCase() + meaning.substring (1) + ".");
    }
}

TEST (CommandLineHelp, IsPrintedFromTheTables)
{
    const auto help = CommandLine::helpText();

    for (const auto& option : CommandLine::options())
        EXPECT_TRUE (help.contains (option.longForm) && help.contains (option.summary)) << option.longForm;

    // The number is padded to five characters after two blanks, so status 2 is followed by four
    // blanks before its meaning. Including the line end makes sure nothing is added after it.
    for (const auto& status : CommandLine::exitStatuses())
        EXPECT_TRUE (help.contains ("  " + juce::String ((int) status.status).paddedRight (' ', 5) + status.meaning + "\n"))
            << (int) status.status;
}
