/*
 * Turns counts of bytes and messages sent into progress output: on a terminal a bar that a
 * carriage return redraws, elsewhere at most one line for each tenth reached. The printer
 * remembers what it last showed, so a caller may poll show as often as it likes and repeated
 * values print nothing.
 */
#include "ProgressPrinter.h"

#include <string>

namespace
{
    constexpr int barWidth = 40;
}

ProgressPrinter::ProgressPrinter (std::ostream& outputStream, bool isTerminal, std::uint64_t bytes, std::uint64_t messages)
    : out (outputStream)
    , terminal (isTerminal)
    , totalBytes (bytes)
    , totalMessages (messages)
{
}

int ProgressPrinter::percentOf (std::uint64_t bytesSent, std::uint64_t total)
{
    if (total == 0)
        return 0;

    // Capping bytesSent at total keeps the result within 100; 999 of 1000 bytes gives 99900 / 1000
    // = 99.
    return (int) ((bytesSent >= total ? total : bytesSent) * 100 / total);
}

void ProgressPrinter::show (std::uint64_t bytesSent, std::uint64_t messagesSent)
{
    const auto percent = percentOf (bytesSent, totalBytes);
    const auto counts = std::to_string (messagesSent) + " of " + std::to_string (totalMessages) + " messages";

    if (terminal)
    {
        if (barDrawn && messagesSent == shownMessages && percent == shownPercent)
            return;

        const auto filled = percent * barWidth / 100;
        out << "\r[" << std::string ((std::size_t) filled, '#') << std::string ((std::size_t) (barWidth - filled), '-')
            << "] " << percent << " % (" << counts << ")" << std::flush;
        barDrawn = true;
        shownMessages = messagesSent;
        shownPercent = percent;
        return;
    }

    // A jump from 9 % to 35 % prints one line, taking shownTenths from 0 to 3; below 10 % nothing
    // prints.
    if (percent / 10 <= shownTenths)
        return;

    shownTenths = percent / 10;
    out << "progress " << percent << " % (" << counts << ")" << std::endl;
}

void ProgressPrinter::finish()
{
    if (terminal && barDrawn)
        out << std::endl;

    barDrawn = false;
}
