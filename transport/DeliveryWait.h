#pragma once

#include "transport/RawMidiOutputState.h"

#include <cstdint>
#include <functional>
#include <optional>

/**
    Waits until the bytes written to a sound card's raw MIDI output have left the computer for
    a device that is still there.

    Handing a message to the system is not delivering it: behind a slow link the bytes wait in
    the card's buffer, and a device that goes away then keeps its card, port and connection for
    as long as the kernel waits for the buffer to drain (10 s), taking everything it is sent.
    So the bytes count as delivered once the driver has taken at least targetTxBytes in all
    (the Tx count before the first of them, plus their number) and the buffer is empty, while
    our connection to the device stands. Nothing is waited for after that: the pedal restarts
    once it has the image, and a restart is not a failure.

    Not delivered: the device or its card gone; the buffer empty short of the target (bytes
    dropped); nothing taken for stallMs with bytes waiting; longer than longestMs in all; or
    shouldStop true. The clock is a parameter, so the rules can be tested without waiting.
*/
namespace DeliveryWait
{
    struct Reading
    {
        bool connected = false;  // our connection to the device still stands
        std::optional<RawMidiOutputState> output;  // nothing once the card has gone
    };

    struct Limits
    {
        double pollMs = 10.0;
        double stallMs = 2000.0;
        double longestMs = 15000.0;
    };

    struct Clock
    {
        std::function<double()> nowMs;
        std::function<void (double)> sleepMs;
    };

    enum class Outcome { delivered, deviceGone, bytesDropped, stalled, tookTooLong, stopped };

    Outcome waitUntilDrained (std::uint64_t targetTxBytes,
                              const std::function<Reading()>& read,
                              const std::function<bool()>& shouldStop,
                              const Limits& limits,
                              const Clock& clock);

    /** The system's monotonic clock and a plain sleep. */
    Clock systemClock();
}
