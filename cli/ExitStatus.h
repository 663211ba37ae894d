#pragma once

/** How the command-line program ends; scripts tell the cases apart by these. */
enum class ExitStatus
{
    ok = 0,             // every message went to a device that was still there
    failure = 1,        // the device could not be opened
    usage = 2,          // the command line makes no sense
    noSuchDevice = 3,   // no MIDI output of that name or number
    damagedImage = 4,   // the image breaks its framing; nothing was sent
    deviceVanished = 5, // the device went away during the pass
    declined = 6,       // the person did not confirm; nothing was sent
    interrupted = 130   // Ctrl+C (128 + SIGINT, as shells report it)
};
