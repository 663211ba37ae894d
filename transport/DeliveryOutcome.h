#pragma once

/**
    How a wait for the last bytes of a pass to leave the computer ended. Each outcome is told to
    the person in its own words: they call for different things (a cable to look at, a device
    that froze, a system whose counters are hidden).
*/
enum class DeliveryOutcome
{
    delivered,     // they left for a device that was still there, or the system cannot tell more
    unconfirmed,   // the card could not say; the device stayed connected for the bytes' time at a DIN link's speed
    deviceGone,    // the device or its card went first
    bytesDropped,  // the card's buffer emptied short of them
    stalled,       // the card sent nothing for a while with bytes waiting
    tookTooLong,   // longer than the wait allows in all
    stopped        // the sender was asked to stop
};
