/*
 * Carries out one command line and returns its exit status: it lists the outputs, prints an
 * image's facts or writes the image to a device. A write must pass its checks in order (image,
 * placeholder, MIDI service, output, battery, confirmation, opening, other senders) before the
 * sender's thread starts; the calling thread then polls for stop requests and prints progress.
 * Results go to console.out, while errors, warnings and the question go to console.err. The
 * question and the polling waits pass through letIn, which hands them to the caller's hook if
 * there is one.
 */
#include "cli/CommandLineProgram.h"

#include "cli/ProgressPrinter.h"
#include "firmware/FileImage.h"
#include "firmware/ImageFacts.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/HeadlessTransport.h"
#include "transport/MidiDeviceLink.h"

#include <csignal>
#include <string>

namespace
{
    // How often the main thread looks at the stop flag and the progress while a write goes on.
    constexpr int pollMs = 10;

    // A close that takes longer is said, so that the terminal does not seem stuck.
    constexpr juce::uint32 slowCloseMs = 1000;

    // The text goes out as UTF-8, so device names beyond ASCII keep their characters.
    std::ostream& operator<< (std::ostream& stream, const juce::String& text)
    {
        return stream << text.toStdString();
    }

    /** The number of an entry (as --list and the window's selector number them, from 1): an
        exact entry text wins, then its number; 0 when neither names an entry.
    */
    int findOutput (const juce::StringArray& entryTexts, const juce::String& nameOrNumber)
    {
        // The comparison is exact, including case, and the first of equal texts wins. If the first
        // entry is itself called "2", then "2" gives 1, not the second entry.
        const auto byName = entryTexts.indexOf (nameOrNumber);

        if (byName >= 0)
            return byName + 1;

        // Six digits at most keep the value well inside an int. An empty string passes this test
        // but reads as 0, which the range check below turns away.
        if (nameOrNumber.containsOnly ("0123456789") && nameOrNumber.length() <= 6)
        {
            const auto number = nameOrNumber.getIntValue();

            if (number >= 1 && number <= entryTexts.size())
                return number;
        }

        return 0;
    }
}

CommandLineProgram::CommandLineProgram (MidiPorts& portsToUse, FirmwareBaseClass& imageToWrite, Console consoleToUse,
                                        StopRequests requests, PowerSupply power)
    : ports (portsToUse)
    , builtInImage (imageToWrite)
    , console (consoleToUse)
    , stopRequests (std::move (requests))
    , powerSupply (power)
{
}

// The hook must run the function before it returns: the functions passed in capture the caller's
// locals by reference, and confirmed reads its answer right afterwards.
void CommandLineProgram::letIn (const std::function<void()>& waitOrRead)
{
    if (stopRequests.letIn != nullptr)
        stopRequests.letIn (waitOrRead);
    else
        waitOrRead();
}

// The argument finishes the sentence, as in "stopped by Ctrl+C before anything was sent". Any
// signal value other than SIGTERM is reported as Ctrl+C.
ExitStatus CommandLineProgram::stopped (const juce::String& howFar)
{
    if (stopRequests.signal.load() == SIGTERM)
        return fail (ExitStatus::terminated, "stopped by SIGTERM " + howFar);

    return fail (ExitStatus::interrupted, "stopped by Ctrl+C " + howFar);
}

namespace
{
    /** Lets go of a port on a thread of its own. */
    class PortRelease final : public juce::Thread
    {
    public:
        // Takes over the caller's reference, so that if it is the last one, the port is destroyed
        // by whichever thread executes run().
        explicit PortRelease (std::shared_ptr<MidiOutputPort> portToRelease)
            : juce::Thread ("MIDI output close"), port (std::move (portToRelease))
        {
        }

        void run() override { port.reset(); }

    private:
        std::shared_ptr<MidiOutputPort> port;
    };
}

void CommandLineProgram::letGoOfOutput (MidiDeviceLink& link, const juce::String& deviceName)
{
    // The system may hold the close until the card's buffer has drained: up to 10 s for a USB
    // device pulled with bytes still in it, and no signal ends that wait (the kernel's removal
    // of the card keeps our port in use). The close goes to a thread of its own, so that this
    // one still hears a stop request and says what happens; the program ends once it is done.
    PortRelease closer (link.detachOutput());

    // Without a thread the port is let go of right here; a stop request then gets no answer until
    // that has finished.
    if (! closer.startThread())
    {
        closer.run();
        return;
    }

    // Remembered so that a stop request made during the write is not announced again as one that
    // came after it.
    const auto signalBefore = stopRequests.signal.load();
    // The counter is unsigned and may wrap; the subtraction below still gives the elapsed time,
    // for example 512 ms from 0xffffff00 to 0x00000100.
    const auto began = juce::Time::getMillisecondCounter();
    bool saidSlow = false, saidStop = false;
    const auto held = "the system still holds the MIDI output \"" + deviceName
                      + "\" (a device pulled with bytes still in its buffer is held up to 10 s)";

    // The thread object is a local of this method, so the loop may end only when its thread has.
    while (closer.isThreadRunning())
    {
        if (! saidStop && signalBefore == 0 && stopRequests.signal.load() != 0)
        {
            const auto request = stopRequests.signal.load() == SIGTERM ? "SIGTERM" : "Ctrl+C";
            console.err << CommandLine::programName << ": " << request << ": the write had ended; " << held
                        << "; the program ends as soon as it lets go" << std::endl;
            // The stop message already explains the wait, so the plain "waiting" line is marked as
            // said too.
            saidStop = saidSlow = true;
        }
        else if (! saidSlow && juce::Time::getMillisecondCounter() - began >= slowCloseMs)
        {
            console.err << CommandLine::programName << ": waiting: " << held << std::endl;
            saidSlow = true;
        }

        // Returns as soon as the thread ends and after pollMs at the latest, which is how often
        // the stop flag is looked at.
        letIn ([&closer] { closer.waitForThreadToExit (pollMs); });
    }
}

ExitStatus CommandLineProgram::run (const juce::StringArray& arguments)
{
    const auto commandLine = CommandLine::parse (arguments);

    switch (commandLine.action)
    {
        case CommandLine::Action::help:
            console.out << CommandLine::helpText();
            return ExitStatus::ok;

        case CommandLine::Action::version:
            console.out << CommandLine::programName << " " << JUCE_APPLICATION_VERSION_STRING << "\n"
                        << RUVUDADUD_TOOLKIT_NOTE << std::endl;
            return ExitStatus::ok;

        case CommandLine::Action::list:  return list();
        // Both need an image, so the choice between the built-in one and a file is made once, in
        // withImage, before they part.
        case CommandLine::Action::info:
        case CommandLine::Action::write: return withImage (commandLine);
        case CommandLine::Action::none:  break;
    }

    // Only a usage error gets here, and parse has filled in the sentence for it.
    return fail (ExitStatus::usage, commandLine.error + " (see " + CommandLine::programName + " --help)");
}

ExitStatus CommandLineProgram::withImage (const CommandLine& commandLine)
{
    // Takes either image, so a file goes through the same info and write steps as the built-in
    // one.
    const auto run = [&] (FirmwareBaseClass& image)
    {
        return commandLine.action == CommandLine::Action::info ? info (image) : write (commandLine, image);
    };

    if (commandLine.imageFile.isEmpty())
        return run (builtInImage);

    // Checked whole before anything else happens: a file that is not the pedal's image never
    // reaches a device, and the built-in image is not used in its place.
    auto file = FileImage::open (commandLine.imageFile);

    switch (file.verdict)
    {
        case FileImage::Verdict::accepted:
            // The image is reached through file, which stays in scope until the whole action has
            // finished.
            return run (*file.image);

        case FileImage::Verdict::missing:
        case FileImage::Verdict::unreadable:
            return fail (ExitStatus::imageFileUnreadable, file.sentence() + "; nothing was sent");

        case FileImage::Verdict::refused:
            break;
    }

    return fail (ExitStatus::imageFileRefused, file.sentence() + "; nothing was sent");
}

// Prints the sentence and hands the status back, so a caller can report and leave in one return
// statement. It does not end the program.
ExitStatus CommandLineProgram::fail (ExitStatus status, const juce::String& sentence)
{
    console.err << CommandLine::programName << ": " << sentence << std::endl;
    return status;
}

// Goes to standard error, so the facts that --info prints on standard output stay free of it. In a
// write this is reached with a placeholder only when --allow-placeholder was given.
void CommandLineProgram::warnIfPlaceholder (const ImageFacts& facts)
{
    if (facts.placeholder)
        console.err << "WARNING: THIS BUILD CARRIES A PLACEHOLDER IMAGE (manufacturer ID 00 00 00), NOT THE PEDAL'S FIRMWARE. "
                       "NEVER WRITE IT TO A REAL PEDAL." << std::endl;
}

ExitStatus CommandLineProgram::list()
{
    // An empty reason means the MIDI service can be reached. Asking first separates a failed
    // service from a computer that simply has no outputs.
    const auto problem = ports.unreachableReason();

    if (problem.isNotEmpty())
        return fail (ExitStatus::noMidiSystem, "no MIDI outputs can be listed: " + problem);

    // The window's selector numbers and names its entries the same way.
    const auto names = MidiPorts::entryTextsOf (ports.outputDevices());

    // Having no outputs is not a failure: standard output stays empty and the status is ok.
    if (names.isEmpty())
        console.err << "No MIDI outputs found." << std::endl;

    // The printed number is the one findOutput accepts: index 0 is shown, and asked for, as 1.
    for (int i = 0; i < names.size(); ++i)
        console.out << (i + 1) << "  " << names[i] << std::endl;

    return ExitStatus::ok;
}

ExitStatus CommandLineProgram::info (FirmwareBaseClass& image)
{
    const auto facts = ImageFacts::of (image);

    // A file carries no version or revision, so dashes take their place instead of values that
    // would look real.
    console.out << "Image:            " << facts.source << "\n"
                << "Product:          " << facts.product << "\n"
                << "Version:          " << (facts.fromFile ? juce::String ("- (a file gives none)") : facts.version) << "\n"
                << "Revision:         " << (facts.fromFile ? juce::String ("-") : juce::String (facts.revision)) << "\n"
                << "Messages:         " << facts.messages << "\n"
                << "Bytes:            " << facts.bytes << "\n"
                << "Manufacturer ID:  " << (facts.manufacturerId.isEmpty() ? juce::String ("none") : facts.manufacturerId) << "\n"
                << "SHA-256:          " << facts.sha256 << std::endl;

    warnIfPlaceholder (facts);

    // Checked after printing, so a damaged image still shows its facts before the failing status.
    if (facts.damaged)
        return fail (ExitStatus::damagedImage, "the firmware image is damaged (" + facts.damage + ")");

    return ExitStatus::ok;
}

bool CommandLineProgram::confirmed (const juce::String& deviceName)
{
    // The question ends without a newline, so it is flushed to be visible before the read blocks.
    console.err << "Write it to \"" << deviceName << "\" now? The pedal must be in its update mode. [y/N] " << std::flush;

    std::string answer;
    bool answered = false;

    // At the end of the input, or when reading fails, answered stays false and counts as a no.
    letIn ([&] { answered = (bool) std::getline (console.in, answer); });

    // A stop request overrides whatever was typed. The caller looks at the signal itself to tell a
    // stop from a refusal.
    if (! answered || stopRequests.signal.load() != 0)
        return false;

    // " YES " is accepted as "yes"; a bare Enter leaves an empty text and means no.
    const auto text = juce::String (answer).trim().toLowerCase();
    return text == "y" || text == "yes";
}

// When this returns true the reason has already been printed, so write returns the status without
// calling fail again.
bool CommandLineProgram::powerIsTooLow()
{
    const auto power = powerSupply.read();

    if (power.isLow())
    {
        fail (ExitStatus::lowBattery, "the battery is at " + juce::String (power.percent)
                                          + " % and the computer is not on mains power, so nothing was sent: connect the power "
                                            "supply first, or give --ignore-power (a computer that goes off half-way leaves the "
                                            "pedal with half an image)");
        return true;
    }

    // A charge that cannot be read only gives a warning; just a reading known to be low blocks the
    // write.
    if (power.state == PowerSupply::Reading::State::unreadable)
        console.err << CommandLine::programName << ": the battery's charge could not be read (" << power.detail
                    << "); writing anyway" << std::endl;

    return false;
}

// Up to protocol.Upload() each refusal returns on the spot, which is why its message can say that
// nothing was sent. After that there is a single way out, past letGoOfOutput.
ExitStatus CommandLineProgram::write (const CommandLine& commandLine, FirmwareBaseClass& image)
{
    // Checked before anything else: a pedal must never receive half an image.
    const auto facts = ImageFacts::of (image);

    if (facts.damaged)
        return fail (ExitStatus::damagedImage, "the firmware image is damaged (" + facts.damage + "), so nothing was sent");

    // A real pedal ignores it and the write would still end as if it had worked.
    if (facts.placeholder && ! commandLine.allowPlaceholder)
        return fail (ExitStatus::placeholderRefused,
                     "this build carries a placeholder image (manufacturer ID 00 00 00), not the pedal's firmware, so nothing was "
                     "sent: give the maker's firmware file with --image FILE (--allow-placeholder writes the placeholder all the same)");

    const auto problem = ports.unreachableReason();

    if (problem.isNotEmpty())
        return fail (ExitStatus::noMidiSystem, "nothing was sent: " + problem);

    // The list is fetched once and its texts are made from it, so one number picks both the text
    // shown to the user and the device that is opened.
    const auto devices = ports.outputDevices();
    const auto entryTexts = MidiPorts::entryTextsOf (devices);
    const auto number = findOutput (entryTexts, commandLine.device);

    if (number == 0)
        return fail (ExitStatus::noSuchDevice, "there is no MIDI output \"" + commandLine.device + "\" (see "
                                                   + CommandLine::programName + " --list)");

    const auto deviceName = entryTexts[number - 1];

    console.out << facts.title << ": " << facts.contentSummary() << (facts.fromFile ? ", from " + facts.source : juce::String())
                << std::endl;
    warnIfPlaceholder (facts);

    // With --ignore-power the battery is not read at all, so no warning about an unreadable charge
    // appears either.
    if (! commandLine.ignorePower && powerIsTooLow())
        return ExitStatus::lowBattery;

    if (! commandLine.assumeYes && ! confirmed (deviceName))
    {
        // A stop request during the question also makes confirmed return false; it is reported as
        // a stop, not as a declined write.
        if (stopRequests.signal.load() != 0)
            return stopped ("before anything was sent");

        return fail (ExitStatus::declined, "not confirmed, so nothing was sent");
    }

    // Opened directly, as it was listed: a device that has gone since is not written to.
    MidiDeviceLink link (ports);

    // getReference needs a valid index; findOutput returned 1 to the list's size and 0 was refused
    // above, so number - 1 is in range.
    if (! link.openOutput (devices.getReference (number - 1)))
    {
        const auto why = link.whyOutputNotOpened();
        return fail (ExitStatus::deviceNotOpened, "the MIDI output \"" + deviceName + "\" could not be opened"
                                                      + (why.isNotEmpty() ? ": " + why + "; quit it and try again" : juce::String()));
    }

    // Their messages would go out between the image's.
    if (const auto others = link.otherSenders(); ! others.isEmpty())
    {
        if (! commandLine.ignoreOtherSenders)
            return fail (ExitStatus::otherSenders, MidiPorts::otherSendersSentence (deviceName, others)
                                                       + "; quit or disconnect them, or give --ignore-other-senders; nothing was sent");

        console.err << CommandLine::programName << ": writing although " << MidiPorts::otherSendersSentence (deviceName, others)
                    << std::endl;
    }

    // Each object here uses those declared before it (the protocol points to the transport and the
    // image), so the order also has them destroyed before what they depend on.
    HeadlessTransport transport (link);
    BasicSysexProtocolClass protocol (&transport, &image);
    ProgressPrinter progress (console.out, console.outIsTerminal, (std::uint64_t) facts.bytes, facts.messages);
    bool stopAsked = false;
    bool awakeTold = false;

    // Said once, as soon as the pass knows; the write goes on.
    const auto tellIfNotKeptAwake = [&]
    {
        // Asked again on each poll, because the problem may become known only once the pass is
        // under way.
        const auto problem = protocol.getKeepAwakeProblem();

        if (awakeTold || problem.isEmpty())
            return;

        awakeTold = true;
        console.err << CommandLine::programName << ": the computer could not be kept awake during the write (" << problem
                    << "); writing anyway, so do not let it sleep or shut down" << std::endl;
    };

    // Starts the pass; from here the counters and the result are read from protocol while this
    // thread only watches.
    protocol.Upload();

    // Waits for the pass and for its thread: the result is read and the port detached after the
    // loop, when the sender must no longer be at work.
    while (protocol.isPassRunning() || protocol.isThreadRunning())
    {
        tellIfNotKeptAwake();

        if (! stopAsked && stopRequests.signal.load() != 0)
        {
            // The message being sent finishes, with its pause; nothing after it goes out.
            protocol.signalThreadShouldExit();
            // Makes the request go out once, and later tells a pass that stopped because of it
            // from one that stopped by itself.
            stopAsked = true;
        }

        progress.show (protocol.getBytesSent(), protocol.getMessagesSent());

        // No message loop is turned: the sender needs none with a headless transport and no
        // listener, so nothing delivered late (a device notice, a timer) can act mid-write.
        letIn ([&protocol] { protocol.waitForThreadToExit (pollMs); });
    }

    // Repeated after the loop, since a short pass can end between two polls, or before the first,
    // with its problem and last counts not yet shown.
    tellIfNotKeptAwake();
    progress.show (protocol.getBytesSent(), protocol.getMessagesSent());
    progress.finish();

    // Read after the sender has ended, so the counts no longer move and the messages below agree
    // with each other.
    const auto messagesSent = (std::size_t) protocol.getMessagesSent();
    const auto howFar = juce::String (messagesSent) + " of " + juce::String (facts.messages) + " messages ("
                        + juce::String (protocol.getBytesSent()) + " of " + juce::String (facts.bytes) + " bytes)";

    const auto again = "; the pedal needs the whole image written again";
    const auto output = "the MIDI output \"" + deviceName + "\"";
    using PassResult = ProtocolBaseClass::PassResult;

    // Called on the spot, so each case can simply return its status and the output is still let go
    // of afterwards.
    const auto status = [&]
    {
        switch (protocol.getPassResult())
        {
            case PassResult::completed:
                console.out << "Update completed: " << howFar << " sent to \"" << deviceName << "\"." << std::endl;
                return ExitStatus::ok;

            // Counts as success, because the messages were sent; the missing confirmation is only
            // a warning on standard error.
            case PassResult::unconfirmed:
                console.out << "Update completed: " << howFar << " sent to \"" << deviceName << "\"." << std::endl;
                console.err << "WARNING: its delivery was not confirmed: the sound card's counters could not be read, so the "
                               "program only waited while the last bytes would take at a MIDI cable's speed, with "
                            << output << " still connected." << std::endl;
                return ExitStatus::ok;

            case PassResult::imageDamaged:
                return fail (ExitStatus::damagedImage, "the firmware image is damaged, so nothing was sent");

            case PassResult::notStarted:
                return fail (ExitStatus::notStarted, "the write could not start (the system gave no thread for it), so nothing was sent");

            // This result and the next three share one exit status; only the sentence tells a
            // script's user which of them happened.
            case PassResult::deviceLost:
                return fail (ExitStatus::deviceVanished, output + " went away or did not take a message after " + howFar + " were sent" + again);

            case PassResult::bytesDropped:
                return fail (ExitStatus::deviceVanished, "some bytes for " + output + " never left the computer (its sound card dropped them); "
                                                             + howFar + " were sent" + again);

            case PassResult::stalled:
                return fail (ExitStatus::deviceVanished, output + " stopped taking data before the last bytes had left the computer; "
                                                             + howFar + " were sent" + again);

            case PassResult::tookTooLong:
                return fail (ExitStatus::deviceVanished, output + " took too long to take the last bytes; " + howFar + " were sent" + again);

            case PassResult::stopped:
                // A pass that stopped without a request from this loop is not the user's doing, so
                // it falls through to the internal error.
                if (stopAsked)
                    return stopped ("after " + howFar + " were sent" + again);

                break;

            // Neither is a way for a pass to end, so seeing one of them after the loop is reported
            // as an internal error.
            case PassResult::none:
            case PassResult::running:
                break;
        }

        return fail (ExitStatus::internalError, "the write ended after " + howFar + " were sent, in a way this program does not know" + again);
    }();

    // The outcome is printed before the close, which may be slow, and the status is already fixed:
    // a stop request that arrives during the close does not change it.
    letGoOfOutput (link, deviceName);
    return status;
}
