/*
    Times one whole pass of the built-in image through the SysEx upload protocol and the MIDI
    interface panel, as the application runs it, and prints one "key value" line per measurement.

        upload-bench                 in-memory ports that note when each message was handed over
        upload-bench --port NAME     the system's MIDI output of that name (a listener on the
                                     other side measures the arrivals; see midi-through-check)

    With the in-memory ports, the pass time T is the time from the first message's hand-over to
    the last one's, plus the last message's pause (nothing follows it to show when it ended); the
    floor F is the sum of the required pauses, n / 3 + 10 ms for each n-byte message, so T / F is
    1 plus the summed excess over F. The CPU time is the whole process's (user + system)
    from just before the upload starts to the worker's end; the message thread runs the toolkit's
    own blocking loop meanwhile, as in the application. Afterwards it times the pass's presence
    checks (IsDevicePresent, once per message and once after the last) on the same transport.
*/

#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "tools/common/ImageMessages.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/JuceMidiPorts.h"
#include "transport/MidiInterfaceClass.h"
#include "support/VirtualMidiPorts.h"
#include "ProcessCpuTime.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
    /** Ends the message loop once the pass has ended. No timer: the benchmark's own CPU time
        stays out of the figure (the pass always ends; scripts/bench.sh limits the run's time).
    */
    class PassEndWatcher final : public juce::ChangeListener
    {
    public:
        explicit PassEndWatcher (BasicSysexProtocolClass& protocolToWatch)
            : protocol (protocolToWatch)
        {
            protocol.addChangeListener (this);
        }

        ~PassEndWatcher() override { protocol.removeChangeListener (this); }

        // Value messages come on the worker; the pass-ended message on the message thread.
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            if (juce::MessageManager::existsAndIsCurrentThread() && ! protocol.isPassRunning() && endMs == 0.0)
            {
                endMs = juce::Time::getMillisecondCounterHiRes();
                juce::MessageManager::getInstance()->stopDispatchLoop();
            }
        }

        double endMs = 0.0;

    private:
        BasicSysexProtocolClass& protocol;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PassEndWatcher)
    };

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }

    void printPacing (const std::vector<VirtualMidiPorts::SentMessage>& sent,
                      const std::vector<std::vector<juce::uint8>>& expected, bool& ok)
    {
        if (sent.size() != expected.size())
        {
            std::cout << "mismatch messages-sent " << sent.size() << " expected " << expected.size() << "\n";
            ok = false;
            return;
        }

        double floorMs = ImageMessages::requiredPauseMs (expected.back());
        std::vector<double> excesses;
        double smallestExcess = 1.0e9, largestExcess = -1.0e9, totalExcess = 0.0;

        // Gaps after which the worker sent a value message (one more message-manager lock
        // round trip before the next Tx) against the others: the difference is that round trip.
        double excessWithValue = 0.0, excessWithout = 0.0;
        int gapsWithValue = 0;
        std::size_t bytesSent = 0;
        int reported = 0;
        const auto imageSize = [&]
        {
            std::size_t total = 0;

            for (auto& message : expected)
                total += message.size();

            return (double) total;
        }();

        for (std::size_t i = 0; i < sent.size(); ++i)
        {
            if (sent[i].bytes != expected[i])
            {
                std::cout << "mismatch at-message " << i << "\n";
                ok = false;
                return;
            }

            if (i > 0)
            {
                const auto required = ImageMessages::requiredPauseMs (expected[i - 1]);
                const auto excess = sent[i].timeMs - sent[i - 1].timeMs - required;

                bytesSent += expected[i - 1].size();
                const auto hundredths = juce::roundToInt ((double) bytesSent / imageSize * 100.0);
                const bool valueMessage = hundredths != reported;
                reported = hundredths;
                (valueMessage ? excessWithValue : excessWithout) += excess;
                gapsWithValue += valueMessage ? 1 : 0;
                floorMs += required;
                excesses.push_back (excess);
                totalExcess += excess;
                smallestExcess = juce::jmin (smallestExcess, excess);
                largestExcess = juce::jmax (largestExcess, excess);
            }
        }

        const auto passMs = sent.back().timeMs - sent.front().timeMs + ImageMessages::requiredPauseMs (expected.back());

        std::cout << "messages " << sent.size() << "\n"
                  << "floor-ms " << floorMs << "\n"
                  << "pass-ms " << passMs << "\n"
                  << "pass-over-floor " << passMs / floorMs << "\n"
                  << "smallest-gap-excess-ms " << smallestExcess << "\n"
                  << "mean-gap-excess-ms " << totalExcess / (double) (sent.size() - 1) << "\n"
                  << "median-gap-excess-ms " << median (excesses) << "\n"
                  << "largest-gap-excess-ms " << largestExcess << "\n"
                  << "mean-gap-excess-with-value-message-ms " << excessWithValue / juce::jmax (1, gapsWithValue) << "\n"
                  << "mean-gap-excess-without-ms " << excessWithout / juce::jmax (1, (int) sent.size() - 1 - gapsWithValue) << "\n"
                  << "gaps-with-value-message " << gapsWithValue << "\n";

        if (smallestExcess < 0.0)
            ok = false;
    }
}

int main (int argc, char* argv[])
{
    juce::String portName;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--port" && i + 1 < argc)
        {
            portName = argv[++i];
        }
        else
        {
            std::cerr << "usage: upload-bench [--port NAME]\n";
            return 2;
        }
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    ZiduzOzurazFirmwareClass image;
    std::unique_ptr<VirtualMidiPorts> virtualPorts;
    std::unique_ptr<MidiInterfaceClass> panel;

    if (portName.isEmpty())
    {
        virtualPorts = std::make_unique<VirtualMidiPorts> (juce::StringArray ("Bench output"));
        panel = std::make_unique<MidiInterfaceClass> (true, false, *virtualPorts);
        panel->setOutputDevice (1);
    }
    else
    {
        // The panel lists the devices in this order; its selector ids count from 1.
        const auto index = JuceMidiPorts().outputNames().indexOf (portName);

        if (index < 0)
        {
            std::cerr << "upload-bench: no MIDI output named " << portName << "\n";
            return 1;
        }

        panel = std::make_unique<MidiInterfaceClass> (true, false);
        panel->setOutputDevice (index + 1);
    }

    // Lets the selector's queued notification reopen the device before the pass, not during it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    if (! panel->IsConnected())
    {
        std::cerr << "upload-bench: the output did not open\n";
        return 1;
    }

    const auto expected = ImageMessages::split (image.getCodePtr(), (std::size_t) image.getSize());
    bool ok = true;

    {
        BasicSysexProtocolClass protocol (panel.get(), &image);
        PassEndWatcher watcher (protocol);

        const auto cpuBefore = processCpuSeconds();
        const auto startMs = juce::Time::getMillisecondCounterHiRes();

        protocol.Upload();
        juce::MessageManager::getInstance()->runDispatchLoop();
        protocol.waitForThreadToExit (2000);

        const auto cpu = processCpuSeconds() - cpuBefore;

        if (protocol.getProgress() != ProtocolBaseClass::Done)
        {
            std::cout << "pass-incomplete progress " << protocol.getProgress() << "\n";
            ok = false;
        }

        if (virtualPorts != nullptr)
            printPacing (virtualPorts->sent(), expected, ok);

        std::cout << "wall-ms " << watcher.endMs - startMs << "\n"
                  << "cpu-s " << cpu << "\n";
    }

    {
        // What a pass spends asking whether the device is still there: once before each
        // message and once after the last, timed here in one go on the same transport.
        const auto checks = expected.size() + 1;
        bool present = true;
        const auto before = juce::Time::getMillisecondCounterHiRes();

        for (std::size_t i = 0; i < checks; ++i)
            present = panel->IsDevicePresent() && present;

        const auto spentMs = juce::Time::getMillisecondCounterHiRes() - before;
        std::cout << "presence-checks-per-pass " << checks << "\n"
                  << "presence-checks-ms " << spentMs << "\n";

        if (! present)
        {
            std::cout << "device-not-present\n";
            ok = false;
        }
    }

    std::cout << "result " << (ok ? "ok" : "FAILED") << "\n";
    return ok ? 0 : 1;
}
