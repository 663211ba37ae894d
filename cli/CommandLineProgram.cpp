#include "cli/CommandLineProgram.h"

#include "cli/ProgressPrinter.h"
#include "firmware/ImageFacts.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/MidiInterfaceClass.h"

#include <string>

namespace
{
    // How often the loop looks at the interrupt flag and the progress while a write goes on.
    constexpr int pollMs = 10;

    std::ostream& operator<< (std::ostream& stream, const juce::String& text)
    {
        return stream << text.toStdString();
    }

    /** The selector id of an entry: an exact entry text wins, then its number (the id itself);
        0 when neither names an entry.
    */
    int findOutput (const juce::StringArray& entryTexts, const juce::String& nameOrNumber)
    {
        const auto byName = entryTexts.indexOf (nameOrNumber);

        if (byName >= 0)
            return byName + 1;

        if (nameOrNumber.containsOnly ("0123456789") && nameOrNumber.length() <= 6)
        {
            const auto number = nameOrNumber.getIntValue();

            if (number >= 1 && number <= entryTexts.size())
                return number;
        }

        return 0;
    }

    /** Counts the transport's change messages. */
    class ChangeCounter final : public juce::ChangeListener
    {
    public:
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
}

CommandLineProgram::CommandLineProgram (MidiPorts& portsToUse, FirmwareBaseClass& imageToWrite, Console consoleToUse,
                                        const std::atomic<bool>& interrupt)
    : ports (portsToUse)
    , image (imageToWrite)
    , console (consoleToUse)
    , interruptRequested (interrupt)
{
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
            console.out << CommandLine::programName << " " << JUCE_APPLICATION_VERSION_STRING << std::endl;
            return ExitStatus::ok;

        case CommandLine::Action::list:  return list();
        case CommandLine::Action::info:  return info();
        case CommandLine::Action::write: return write (commandLine);
        case CommandLine::Action::none:  break;
    }

    return fail (ExitStatus::usage, commandLine.error + " (see " + CommandLine::programName + " --help)");
}

ExitStatus CommandLineProgram::fail (ExitStatus status, const juce::String& sentence)
{
    console.err << CommandLine::programName << ": " << sentence << std::endl;
    return status;
}

void CommandLineProgram::warnIfPlaceholder (const ImageFacts& facts)
{
    if (facts.placeholder)
        console.err << "WARNING: THIS BUILD CARRIES A PLACEHOLDER IMAGE (manufacturer ID 00 00 00), NOT THE PEDAL'S FIRMWARE. "
                       "NEVER WRITE IT TO A REAL PEDAL." << std::endl;
}

ExitStatus CommandLineProgram::list()
{
    // Read through the transport, so the numbers and texts are the ones the window shows.
    const MidiInterfaceClass transport (true, false, ports);
    const auto names = transport.getOutputEntryTexts();

    if (names.isEmpty())
        console.err << "No MIDI outputs found." << std::endl;

    for (int i = 0; i < names.size(); ++i)
        console.out << (i + 1) << "  " << names[i] << std::endl;

    return ExitStatus::ok;
}

ExitStatus CommandLineProgram::info()
{
    const auto facts = ImageFacts::of (image);

    console.out << "Product:          " << facts.product << "\n"
                << "Version:          " << facts.version << "\n"
                << "Revision:         " << facts.revision << "\n"
                << "Messages:         " << facts.messages << "\n"
                << "Bytes:            " << facts.bytes << "\n"
                << "Manufacturer ID:  " << (facts.manufacturerId.isEmpty() ? juce::String ("none") : facts.manufacturerId)
                << std::endl;

    warnIfPlaceholder (facts);

    if (facts.damaged)
        return fail (ExitStatus::damagedImage, "the firmware image is damaged (" + facts.damage + ")");

    return ExitStatus::ok;
}

bool CommandLineProgram::confirmed (const juce::String& deviceName)
{
    console.err << "Write it to \"" << deviceName << "\" now? The pedal must be in its update mode. [y/N] " << std::flush;

    std::string answer;

    if (! std::getline (console.in, answer))
        return false;

    const auto text = juce::String (answer).trim().toLowerCase();
    return text == "y" || text == "yes";
}

ExitStatus CommandLineProgram::write (const CommandLine& commandLine)
{
    // Checked before anything else: a pedal must never receive half an image.
    const auto facts = ImageFacts::of (image);

    if (facts.damaged)
        return fail (ExitStatus::damagedImage, "the firmware image is damaged (" + facts.damage + "), so nothing was sent");

    MidiInterfaceClass transport (true, false, ports);
    const auto id = findOutput (transport.getOutputEntryTexts(), commandLine.device);

    if (id == 0)
        return fail (ExitStatus::noSuchDevice, "there is no MIDI output \"" + commandLine.device + "\" (see "
                                                   + CommandLine::programName + " --list)");

    const auto deviceName = transport.getOutputEntryTexts()[id - 1];

    console.out << facts.title << ": " << facts.messages << " messages, " << facts.bytes
                << " bytes, manufacturer ID " << facts.manufacturerId << std::endl;
    warnIfPlaceholder (facts);

    if (! commandLine.assumeYes && ! confirmed (deviceName))
    {
        if (interruptRequested.load())
            return fail (ExitStatus::interrupted, "stopped by Ctrl+C before anything was sent");

        return fail (ExitStatus::declined, "not confirmed, so nothing was sent");
    }

    ChangeCounter changes;
    transport.addChangeListener (&changes);
    transport.setOutputDevice (id);

    // The selector's own notification reopens the device; let it come before the first message.
    const auto giveUp = juce::Time::getMillisecondCounter() + 5000;

    while (changes.count == 0 && juce::Time::getMillisecondCounter() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMs);

    transport.removeChangeListener (&changes);

    if (! transport.IsConnected())
        return fail (ExitStatus::failure, "the MIDI output \"" + deviceName + "\" could not be opened");

    BasicSysexProtocolClass protocol (&transport, &image);
    ProgressPrinter progress (console.out, console.outIsTerminal, (std::uint64_t) facts.bytes, facts.messages);
    bool stopAsked = false;

    protocol.Upload();

    while (protocol.isPassRunning() || protocol.isThreadRunning())
    {
        if (! stopAsked && interruptRequested.load())
        {
            // The message being sent finishes, with its pause; nothing after it goes out.
            protocol.signalThreadShouldExit();
            stopAsked = true;
        }

        progress.show (protocol.getBytesSent(), protocol.getMessagesSent());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMs);
    }

    progress.show (protocol.getBytesSent(), protocol.getMessagesSent());
    progress.finish();

    const auto messagesSent = (std::size_t) protocol.getMessagesSent();
    const auto howFar = juce::String (messagesSent) + " of " + juce::String (facts.messages) + " messages ("
                        + juce::String (protocol.getBytesSent()) + " of " + juce::String (facts.bytes) + " bytes)";

    const auto again = "; the pedal needs the whole image written again";

    switch (protocol.getPassResult())
    {
        case ProtocolBaseClass::PassResult::completed:
            console.out << "Update completed: " << howFar << " sent to \"" << deviceName << "\"." << std::endl;
            return ExitStatus::ok;

        case ProtocolBaseClass::PassResult::imageDamaged:
            return fail (ExitStatus::damagedImage, "the firmware image is damaged, so nothing was sent");

        case ProtocolBaseClass::PassResult::deviceLost:
            return fail (ExitStatus::deviceVanished, "the MIDI output \"" + deviceName + "\" went away after "
                                                         + howFar + " were sent" + again);

        case ProtocolBaseClass::PassResult::stopped:
            if (stopAsked)
                return fail (ExitStatus::interrupted, "stopped by Ctrl+C after " + howFar + " were sent" + again);

            break;

        case ProtocolBaseClass::PassResult::none:
        case ProtocolBaseClass::PassResult::running:
            break;
    }

    return fail (ExitStatus::failure, "the write ended after " + howFar + " were sent" + again);
}
