/*
 * Checks the progress display for a running write: the percentage worked out from bytes, and the
 * two ways of showing it. One printer writes separate lines for a log or pipe, the other redraws a
 * bar on a terminal; both get the same calls and write into string streams, where line ends and
 * carriage returns are counted.
 */
#include "cli/ProgressPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

TEST (ProgressPrinter, PercentReachesHundredOnlyWithTheLastByte)
{
    // The percent is cut off, not rounded: 235416 of 236024 is 99.74 and 236023 is 99.9996, and
    // both give 99. A total of zero gives 0 instead of a division by zero.
    const std::vector<std::tuple<std::uint64_t, std::uint64_t, int>> cases {
        { 0, 236024, 0 },
        { 235416, 236024, 99 },   // 394 messages: the window's rounded value already shows 1.00
        { 236023, 236024, 99 },
        { 236024, 236024, 100 },
        { 5, 0, 0 },
    };

    for (const auto& [sent, total, percent] : cases)
        EXPECT_EQ (ProgressPrinter::percentOf (sent, total), percent) << sent << " of " << total;
}

TEST (ProgressPrinter, PlainLinesAtEachTenthAndABarRedrawnInPlaceOnATerminal)
{
    std::ostringstream plain, terminal;
    ProgressPrinter lines (plain, false, 1000, 10);
    ProgressPrinter bar (terminal, true, 1000, 10);

    // The byte count is held at 999 when the tenth message is reached, so there is a step with all
    // messages counted but only 99 percent.
    for (std::uint64_t messages = 0; messages <= 10; ++messages)
    {
        for (auto* printer : { &lines, &bar })
        {
            // Polled more often than the count moves, as the program does.
            printer->show (messages * 100 - (messages == 10 ? 1 : 0), messages);
            printer->show (messages * 100 - (messages == 10 ? 1 : 0), messages);
        }
    }

    lines.show (1000, 10);
    bar.show (1000, 10);
    lines.finish();
    bar.finish();

    const auto text = plain.str();
    // Nine lines for 10 to 90 percent and one for 100; neither the start at 0 nor the repeated
    // calls add a line.
    EXPECT_EQ (std::count (text.begin(), text.end(), '\n'), 10);
    EXPECT_EQ (text.find ('\r'), std::string::npos);
    EXPECT_NE (text.find ("progress 10 % (1 of 10 messages)\n"), std::string::npos);
    EXPECT_EQ (text.find ("99 %"), std::string::npos) << "a tenth is reached only once";
    const std::string last = "progress 100 % (10 of 10 messages)\n";
    EXPECT_EQ (text.substr (text.size() - last.size()), last) << text;

    // One redraw per change of the count or the percent, then one line end so what follows
    // starts clean.
    const auto drawn = terminal.str();
    // Ten redraws for 0 to 9 messages, one for 10 messages at 99 percent and one for 100 percent
    // make 12; the second call of each pair draws nothing.
    EXPECT_EQ (std::count (drawn.begin(), drawn.end(), '\r'), 12);
    EXPECT_EQ (std::count (drawn.begin(), drawn.end(), '\n'), 1);
    EXPECT_EQ (drawn.back(), '\n');
    EXPECT_NE (drawn.find ("\r[########################################] 100 % (10 of 10 messages)\n"), std::string::npos) << drawn;
}
