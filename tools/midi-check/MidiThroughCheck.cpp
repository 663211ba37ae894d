/*
    Listens on a MIDI input (by default "Midi Through Port-0", which echoes whatever the
    application sends to it) and checks what arrives against the built-in firmware image (or the
    image in the --image FILE):
    whole messages, in image order, each gap at least n / 3 + 10 ms after an n-byte message.

        midi-through-check [--port NAME | --create NAME] [--timeout SECONDS] [--ready FILE]
                           [--partial] [--from-first] [--jitter-ms MS] [--started FILE]
                           [--leave-after COUNT] [--stop-when FILE] [--image FILE]
        midi-through-check --list-outputs

    --create NAME makes a device of its own instead (others list it as an output called NAME),
    as a pedal plugged in does; --leave-after COUNT removes it once COUNT messages have come,
    as an unplugged pedal leaves, and checks what came until then. --stop-when FILE stops
    listening once FILE exists (the caller makes it when nothing more can come, as after the
    sender has ended), so that the --timeout need not guess how long the caller takes to start
    the sender.

    The times are taken where the messages arrive, so each carries the delivery delay of the
    sequencer and the scheduler: a message that arrives late shortens the next gap seen here,
    though the sender kept it. --jitter-ms allows for that much (0 by default); the smallest gap
    is always printed as it was measured. --from-first checks instead that each message comes at
    least the sum of the pauses before it after the first message: a late arrival cannot make
    that shorter, only a late first one can, so a stall of the receiver does not pass for a
    sender that hurried, and a sender that shortens every pause by a little still fails.

    It writes the --ready FILE once it is listening (and the --started FILE when the first
    message has come), then waits for all of the image's messages, or, with --partial, for the timeout or
    the --stop-when FILE, and checks the messages that came. It prints one "key value" line per
    measurement and exits 0 when every check held.
*/

#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "tools/common/ImageMessages.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <iostream>
#include <mutex>
#include <vector>

namespace
{
    struct Arrival
    {
        std::vector<juce::uint8> bytes;
        double timeMs;
    };

    class Recorder final : public juce::MidiInputCallback
    {
    public:
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            const auto* data = message.getRawData();
            std::scoped_lock lock (mutex);
            arrivals.push_back ({ { data, data + message.getRawDataSize() }, now });
            arrived.signal();
        }

        std::vector<Arrival> take()
        {
            std::scoped_lock lock (mutex);
            return arrivals;
        }

        std::size_t count()
        {
            std::scoped_lock lock (mutex);
            return arrivals.size();
        }

        juce::WaitableEvent arrived;

    private:
        std::mutex mutex;
        std::vector<Arrival> arrivals;
    };
}

int main (int argc, char* argv[])
{
    juce::String portName ("Midi Through Port-0");
    juce::File readyFile, startedFile, stopFile, imageFile;
    int timeoutSeconds = 150;
    bool partial = false;
    bool fromFirst = false;
    bool createDevice = false;
    std::size_t leaveAfter = 0;
    double jitterMs = 0.0;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--port" && i + 1 < argc)
            portName = argv[++i];
        else if (arg == "--create" && i + 1 < argc)
        {
            portName = argv[++i];
            createDevice = true;
        }
        else if (arg == "--leave-after" && i + 1 < argc)
        {
            leaveAfter = (std::size_t) juce::String (argv[++i]).getIntValue();
            partial = true;
        }
        else if (arg == "--timeout" && i + 1 < argc)
            timeoutSeconds = juce::String (argv[++i]).getIntValue();
        else if (arg == "--ready" && i + 1 < argc)
            readyFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--started" && i + 1 < argc)
            startedFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--stop-when" && i + 1 < argc)
        {
            stopFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
            partial = true;
        }
        else if (arg == "--image" && i + 1 < argc)
            imageFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--partial")
            partial = true;
        else if (arg == "--from-first")
            fromFirst = true;
        else if (arg == "--jitter-ms" && i + 1 < argc)
            jitterMs = juce::String (argv[++i]).getDoubleValue();
        else if (arg == "--list-outputs")
        {
            // The output devices in the order the application's selector lists them.
            for (const auto& device : juce::MidiOutput::getAvailableDevices())
                std::cout << device.name << "\n";
            return 0;
        }
        else
        {
            std::cerr << "usage: midi-through-check [--port NAME | --create NAME] [--timeout SECONDS] [--ready FILE] [--partial]"
                         " [--from-first] [--jitter-ms MS] [--started FILE] [--leave-after COUNT]"
                         " [--stop-when FILE] [--image FILE]\n";
            return 2;
        }
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    Recorder recorder;
    std::unique_ptr<juce::MidiInput> input;

    if (createDevice)
        input = juce::MidiInput::createNewDevice (portName, &recorder);
    else
        for (const auto& device : juce::MidiInput::getAvailableDevices())
            if (device.name == portName)
                input = juce::MidiInput::openDevice (device.identifier, &recorder);

    if (input == nullptr)
    {
        std::cerr << "midi-through-check: no MIDI input named " << portName << "\n";
        return 1;
    }

    input->start();

    if (readyFile != juce::File())
        readyFile.replaceWithText ("listening\n");

    juce::MemoryBlock fileBytes;

    if (imageFile != juce::File() && ! imageFile.loadFileAsData (fileBytes))
    {
        std::cerr << "midi-through-check: cannot read " << imageFile.getFullPathName() << "\n";
        return 1;
    }

    const auto expected = imageFile != juce::File()
                              ? ImageMessages::split (static_cast<const std::uint8_t*> (fileBytes.getData()), fileBytes.getSize())
                              : ImageMessages::split (ZiduzOzurazFirmwareClass::code, sizeof (ZiduzOzurazFirmwareClass::code));
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < deadline && (partial || recorder.count() < expected.size()))
    {
        recorder.arrived.wait (100);

        if (startedFile != juce::File() && recorder.count() > 0 && ! startedFile.exists())
            startedFile.replaceWithText ("started\n");

        if (leaveAfter > 0 && recorder.count() >= leaveAfter)
            break;

        if (stopFile != juce::File() && stopFile.exists())
            break;
    }

    input->stop();

    // Gone from the system's lists from here on, as an unplugged device is.
    input.reset();

    const auto arrivals = recorder.take();

    bool ok = arrivals.size() <= expected.size() && (partial || arrivals.size() == expected.size());
    std::size_t wholeInOrder = 0;
    double smallestExcess = 1.0e9, largestExcess = 0.0, totalExcess = 0.0, floorMs = 0.0;
    double smallestRunningExcess = 1.0e9;

    for (std::size_t i = 0; i < arrivals.size() && i < expected.size(); ++i)
    {
        if (arrivals[i].bytes != expected[i])
        {
            std::cout << "mismatch at-message " << i << " length " << arrivals[i].bytes.size() << "\n";
            ok = false;
            break;
        }

        ++wholeInOrder;

        if (i > 0)
        {
            const auto required = ImageMessages::requiredPauseMs (expected[i - 1]);
            const auto excess = arrivals[i].timeMs - arrivals[i - 1].timeMs - required;
            floorMs += required;
            totalExcess += excess;
            smallestExcess = juce::jmin (smallestExcess, excess);
            largestExcess = juce::jmax (largestExcess, excess);

            const auto runningExcess = arrivals[i].timeMs - arrivals.front().timeMs - floorMs;
            smallestRunningExcess = juce::jmin (smallestRunningExcess, runningExcess);

            if ((fromFirst ? runningExcess : excess) < -jitterMs)
            {
                std::cout << (fromFirst ? "short-since-first before-message " : "short-gap before-message ")
                          << i << " by-ms " << -(fromFirst ? runningExcess : excess) << "\n";
                ok = false;
            }
        }
    }

    std::cout << "messages " << arrivals.size() << "\n"
              << "whole-in-order " << wholeInOrder << "\n";

    if (arrivals.size() > 1)
    {
        const auto span = arrivals.back().timeMs - arrivals.front().timeMs;
        std::cout << "span-ms " << span << "\n"
                  << "floor-ms " << floorMs << "\n"
                  << "span-over-floor " << span / floorMs << "\n"
                  << "smallest-gap-excess-ms " << smallestExcess << "\n"
                  << "mean-gap-excess-ms " << totalExcess / (double) (arrivals.size() - 1) << "\n"
                  << "largest-gap-excess-ms " << largestExcess << "\n"
                  << "smallest-since-first-excess-ms " << smallestRunningExcess << "\n";
    }

    std::cout << "result " << (ok ? "ok" : "FAILED") << "\n";
    return ok ? 0 : 1;
}
