#pragma once

#include "transport/DeliveryOutcome.h"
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
    The Tx count is what the driver has taken from the buffer, not what the device has: a USB
    MIDI driver takes bytes into transfers of its own (seven of one packet each, 336 bytes of
    SysEx on a full-speed device) that a device behind a slow link reads over a tenth of a
    second, and after a pull it counts and loses whatever it takes before the kernel removes the
    card. The kernel says that the device has gone only once it starts that removal, some tens
    of ms after the pull. So the bytes count as delivered once the driver has taken at least
    targetTxBytes in all (the Tx count before the first of them, plus their number) and the
    buffer is empty, and our connection to the device has then stood for confirmMs more: the
    time the driver's transfers take at a DIN link's speed, and the kernel's notice of a pull.
    A device that goes in that time has not surely had its last bytes, and fails the pass: so
    does a pedal that restarts that soon after its last byte, which cannot be told from one
    pulled just before it. Nothing longer is waited for: the pedal restarts once it has the
    image, and a later restart is not a failure.

    Not delivered: the device or its card gone; the buffer empty short of the target (bytes
    dropped); nothing taken for stallMs with bytes waiting; longer than longestMs in all; or
    shouldStop true. A failure found while the device is still connected stands only once the
    connection has stood for noticeMs more: a device pulled is said as gone, not as the
    counters it left behind. The clock is a parameter, so the rules can be tested without
    waiting.

    A card whose counters cannot be read (no /proc, or a kernel that shows no such file) says
    nothing of its buffer. Then the wait gives the bytes the time they take at a DIN link's
    speed, the slowest a MIDI device takes them, while the connection stands, and calls them
    unconfirmed: the person learns that nothing could say they left.
*/
namespace DeliveryWait
{
    struct Reading
    {
        bool connected = false;  // our connection to the device still stands
        std::optional<RawMidiOutputState> output;  // nothing once the card has gone
    };

    /** A DIN MIDI link's speed: 31250 baud, ten bits a byte. */
    constexpr double dinBytesPerSecond = 3125.0;

    /** What a USB MIDI driver may have taken from the buffer and not yet handed to a full-speed
        device: Linux's snd-usb-audio keeps seven transfers of one 64-byte packet, 16 USB-MIDI
        events of 3 SysEx bytes each.
    */
    constexpr std::uint64_t usbDriverHeldBytes = 7 * 16 * 3;

    /** How long the kernel may take to say that a pulled device has gone. */
    constexpr double kernelNoticeMs = 250.0;

    struct Limits
    {
        double pollMs = 10.0;
        double stallMs = 2000.0;
        double longestMs = 15000.0;
        double noticeMs = kernelNoticeMs;
        double confirmMs = 1000.0 * (double) usbDriverHeldBytes / dinBytesPerSecond + kernelNoticeMs;
    };

    struct Clock
    {
        std::function<double()> nowMs;
        std::function<void (double)> sleepMs;
    };

    using Outcome = DeliveryOutcome;

    Outcome waitUntilDrained (std::uint64_t targetTxBytes,
                              const std::function<Reading()>& read,
                              const std::function<bool()>& shouldStop,
                              const Limits& limits,
                              const Clock& clock);

    /** The most that can wait in a card's buffer: the sequencer hands a card's output one
        page (snd-seq-midi's output_buffer_size, 4096 bytes on a PC) and drops what finds no
        room there, so more never waits in the computer.
    */
    constexpr std::uint64_t cardBufferBytes = 4096;

    /** For a card whose counters cannot be read: waits until handedOverMs (when the last bytes
        were handed over) plus the time that bytesHandedOver, at most what the card's buffer and
        the driver's transfers hold (cardBufferBytes + usbDriverHeldBytes) of them,
        take at dinBytesPerSecond and the kernel's noticeMs, asking every pollMs whether the
        connection still stands. unconfirmed once that time is over with the device connected;
        deviceGone or stopped as soon as either is seen, the end of the time included.
    */
    Outcome waitTheBytesTime (std::uint64_t bytesHandedOver,
                              double handedOverMs,
                              const std::function<bool()>& connected,
                              const std::function<bool()>& shouldStop,
                              const Limits& limits,
                              const Clock& clock);

    /** What an output counted during a pass. */
    struct Count
    {
        bool cardsPort = false;  // the port writes to a sound card's raw MIDI output
        std::optional<std::uint64_t> fromTx;  // the card's Tx count when counting started, if it could be read
        std::uint64_t bytes = 0;  // what the card must have taken since then
        double handedOverMs = 0.0;  // when the last bytes were handed over
    };

    /** The wait after a pass: nothing for a port that is no card's (the other end takes what
        it is sent at once, and the connection, asked right after the last message, is all
        there is to know); waitUntilDrained for a card whose count could be read when the pass
        began; waitTheBytesTime for one whose count could not.
    */
    Outcome waitFor (const Count& count,
                     const std::function<Reading()>& read,
                     const std::function<bool()>& shouldStop,
                     const Limits& limits,
                     const Clock& clock);

    /** The system's monotonic clock and a plain sleep. */
    Clock systemClock();
}
