/*
 * Reads one section of README.md from the source tree and compares it with the tables in
 * CommandLine. Exit statuses are taken from the rows of a Markdown table and compared by position;
 * option names are collected from the whole text of the section and compared as sets, in both
 * directions.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

// README.md's section on the command-line program repeats the program's option and exit-status
// tables for the people who read it first; these hold it to them, as the man page is held.
namespace
{
    juce::StringArray commandLineSection()
    {
        const auto readme = juce::File (RUVUDADUD_SOURCE_DIR).getChildFile ("README.md").loadFileAsString();
        juce::StringArray section;
        bool inside = false;

        for (const auto& line : juce::StringArray::fromLines (readme))
        {
            // Any second-level heading opens or closes the section. A "### " heading does not
            // start with "## ", so subsections stay part of it.
            if (line.startsWith ("## "))
                inside = line == "## The command-line program";
            else if (inside)
                section.add (line);
        }

        return section;
    }

    struct Row
    {
        juce::String status;
        juce::String meaning;
    };

    /** The rows of the section's table, the header and its rule left out. */
    std::vector<Row> exitStatusRows()
    {
        std::vector<Row> rows;

        for (const auto& line : commandLineSection())
        {
            // The outer bars give an empty cell at each end: "| 0 | done |" splits into four
            // cells, with the status in cell 1 and the meaning in cell 2. A line with fewer cells
            // is not a row of two columns.
            auto cells = juce::StringArray::fromTokens (line.trim(), "|", "");

            if (! line.trim().startsWith ("|") || cells.size() < 4)
                continue;

            const auto status = cells[1].trim();

            // Only a number in the first column makes a data row, which drops the header and the
            // rule of dashes. containsOnly is also true for an empty string, hence the second
            // condition.
            if (status.containsOnly ("0123456789") && status.isNotEmpty())
                rows.push_back ({ status, cells[2].trim().removeCharacters ("`") });
        }

        return rows;
    }
}

TEST (Readme, GivesEachExitStatusWithTheMeaningHelpGives)
{
    const auto rows = exitStatusRows();
    const auto& statuses = CommandLine::exitStatuses();
    ASSERT_EQ (rows.size(), statuses.size());

    for (std::size_t i = 0; i < statuses.size(); ++i)
    {
        EXPECT_EQ (rows[i].status, juce::String ((int) statuses[i].status));
        // Unlike in the man page, the meaning stands here just as in the table, with no capital or
        // full stop added; only backticks were taken out.
        EXPECT_EQ (rows[i].meaning, juce::String (statuses[i].meaning));
    }
}

TEST (Readme, NamesEveryOptionOfTheProgramAndNoOther)
{
    const auto section = commandLineSection().joinIntoString ("\n");
    juce::StringArray written, known;

    // The search goes on two characters further, behind the dashes just found, so it moves forward
    // even where no name follows.
    for (int i = section.indexOf ("--"); i >= 0; i = section.indexOf (i + 2, "--"))
    {
        // The name ends at the first character that is not a small letter or a dash, so
        // "--image=pedal.syx" gives "image" and a closing backtick is left out.
        const auto name = section.substring (i + 2).initialSectionContainingOnly ("abcdefghijklmnopqrstuvwxyz-");

        if (name.isNotEmpty() && name[0] != '-')  // not a table's rule
            written.addIfNotAlreadyThere ("--" + name);
    }

    for (const auto& option : CommandLine::options())
    {
        known.add (option.longForm);
        EXPECT_TRUE (written.contains (option.longForm)) << option.longForm << " is not in README.md's section on the command-line program";
    }

    // The other direction: an option that was renamed or removed in the program but is still
    // described in the section fails here.
    for (const auto& word : written)
        EXPECT_TRUE (known.contains (word)) << word << " in README.md is not an option of " << CommandLine::programName;
}
