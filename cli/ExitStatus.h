#pragma once

/** How the command-line program ends; scripts tell the cases apart by these. Each has one
    meaning, given in CommandLine::exitStatuses (which --help and the man page follow).
*/
enum class ExitStatus
{
    ok = 0,
    deviceNotOpened = 1,
    usage = 2,
    noSuchDevice = 3,
    damagedImage = 4,
    deviceVanished = 5,
    declined = 6,
    noMidiSystem = 7,
    imageFileUnreadable = 8,
    imageFileRefused = 9,
    placeholderRefused = 10,
    lowBattery = 11,
    otherSenders = 12,
    internalError = 70,   // as sysexits.h's EX_SOFTWARE
    notStarted = 71,      // as sysexits.h's EX_OSERR: the system gave no thread for the write
    interrupted = 130,    // 128 + SIGINT, as shells report it
    terminated = 143      // 128 + SIGTERM
};
