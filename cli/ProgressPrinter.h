#pragma once

#include <cstdint>
#include <ostream>

/**
    Shows how far a write has come: on a terminal one bar redrawn in place, elsewhere (a log, a
    screen reader) a plain line at every tenth of the way.
*/
class ProgressPrinter final
{
public:
    ProgressPrinter (std::ostream& out, bool terminal, std::uint64_t totalBytes, std::uint64_t totalMessages);

    void show (std::uint64_t bytesSent, std::uint64_t messagesSent);

    /** Ends the bar's line, so that what follows starts on a line of its own. */
    void finish();

    /** Whole percent, rounded down: 100 only once every byte is sent. */
    static int percentOf (std::uint64_t bytesSent, std::uint64_t totalBytes);

private:
    std::ostream& out;
    const bool terminal;
    const std::uint64_t totalBytes, totalMessages;
    std::uint64_t shownMessages = 0;
    int shownPercent = 0;
    int shownTenths = 0;
    bool barDrawn = false;
};
