#include "transport/DeliveryWait.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace DeliveryWait
{
    namespace
    {
        /** What a reading decided, once the connection has stood for standMs after it: a
            device gone meanwhile (asked every pollMs, the end included) is what the pass ends
            with instead.
        */
        Outcome onceTheConnectionStood (Outcome found, double standMs, const std::function<bool()>& connected,
                                        const std::function<bool()>& shouldStop, const Limits& limits, const Clock& clock)
        {
            const auto endMs = clock.nowMs() + standMs;

            for (;;)
            {
                const auto nowMs = clock.nowMs();

                if (nowMs < endMs)
                    clock.sleepMs (std::min (limits.pollMs, endMs - nowMs));

                if (shouldStop())
                    return Outcome::stopped;

                if (! connected())
                    return Outcome::deviceGone;

                if (clock.nowMs() >= endMs)
                    return found;
            }
        }

        bool stillThere (const Reading& reading)
        {
            // Our connection ends only when the device or its card goes; an output that is no
            // longer open has lost its card's client, which kept it open for us.
            return reading.connected && reading.output.has_value() && reading.output->open;
        }

        /** The readings alone: until the buffer has emptied (delivered or bytes dropped), the
            card stalls or the wait is too long, the device goes, or shouldStop.
        */
        Outcome whatTheCountersSay (std::uint64_t targetTxBytes, const std::function<Reading()>& read,
                                    const std::function<bool()>& shouldStop, const Limits& limits, const Clock& clock)
        {
            const auto startMs = clock.nowMs();
            auto lastChangeMs = startMs;
            std::optional<RawMidiOutputState> last;

            for (;;)
            {
                if (shouldStop())
                    return Outcome::stopped;

                const auto reading = read();
                const auto nowMs = clock.nowMs();

                if (! stillThere (reading))
                    return Outcome::deviceGone;

                const auto& output = *reading.output;

                if (output.bufferEmpty())
                {
                    // Nothing is left to take: what the driver has not counted never will be.
                    return output.txBytes >= targetTxBytes ? Outcome::delivered : Outcome::bytesDropped;
                }

                if (last != output)
                    lastChangeMs = nowMs;
                else if (nowMs - lastChangeMs >= limits.stallMs)
                    return Outcome::stalled;

                if (nowMs - startMs >= limits.longestMs)
                    return Outcome::tookTooLong;

                last = output;
                clock.sleepMs (limits.pollMs);
            }
        }
    }

    Outcome waitUntilDrained (std::uint64_t targetTxBytes,
                              const std::function<Reading()>& read,
                              const std::function<bool()>& shouldStop,
                              const Limits& limits,
                              const Clock& clock)
    {
        const auto found = whatTheCountersSay (targetTxBytes, read, shouldStop, limits, clock);

        if (found == Outcome::stopped || found == Outcome::deviceGone)
            return found;

        // Taken by the driver is not yet had by the device, and a pull is told only later.
        return onceTheConnectionStood (found, found == Outcome::delivered ? limits.confirmMs : limits.noticeMs,
                                       [&read] { return stillThere (read()); }, shouldStop, limits, clock);
    }

    Outcome waitTheBytesTime (std::uint64_t bytesHandedOver,
                              double handedOverMs,
                              const std::function<bool()>& connected,
                              const std::function<bool()>& shouldStop,
                              const Limits& limits,
                              const Clock& clock)
    {
        // What the card's buffer and then the driver's transfers can hold, no more.
        const auto waiting = std::min (bytesHandedOver, cardBufferBytes + usbDriverHeldBytes);
        const auto endMs = handedOverMs + 1000.0 * (double) waiting / dinBytesPerSecond + limits.noticeMs;

        for (;;)
        {
            if (shouldStop())
                return Outcome::stopped;

            if (! connected())
                return Outcome::deviceGone;

            const auto nowMs = clock.nowMs();

            if (nowMs >= endMs)
                return Outcome::unconfirmed;

            clock.sleepMs (std::min (limits.pollMs, endMs - nowMs));
        }
    }

    Outcome waitFor (const Count& count,
                     const std::function<Reading()>& read,
                     const std::function<bool()>& shouldStop,
                     const Limits& limits,
                     const Clock& clock)
    {
        if (! count.cardsPort)
            return Outcome::delivered;

        if (! count.fromTx.has_value())
            return waitTheBytesTime (count.bytes, count.handedOverMs, [&read] { return read().connected; },
                                     shouldStop, limits, clock);

        return waitUntilDrained (*count.fromTx + count.bytes, read, shouldStop, limits, clock);
    }

    Clock systemClock()
    {
        return { [] { return juce::Time::getMillisecondCounterHiRes(); },
                 [] (double ms) { juce::Thread::sleep (juce::jmax (1, juce::roundToInt (ms))); } };
    }
}
