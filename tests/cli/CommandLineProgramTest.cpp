/*
 * Runs the command line program inside the test process against simulated MIDI ports and firmware
 * images, then checks its exit status, its two text outputs and the messages the ports recorded.
 * Tests usually go through runProgram, which wires up the streams, the stop flag and the power
 * supply; two build CommandLineProgram themselves because they need a special input stream or a
 * hook into the program's waits. Where something must happen during a write, a second thread waits
 * for a number of sent messages, then changes the ports or the stop flag, and is joined before its
 * results are read. Tables of cases make new ports for each row, since the record of sent messages
 * would otherwise carry over from one row to the next.
 */
#include "cli/CommandLineProgram.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "protocol/ProtocolBaseClass.h"
#include "protocol/KeepAwake.h"
#include "support/PedalImage.h"
#include "support/SupplyFolder.h"
#include "support/TestImage.h"
#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <csignal>
#include <cstdlib>
#include <future>
#include <sstream>
#include <thread>

namespace
{
    // What one run leaves behind, copied out of the streams, so that it stays valid after the
    // program and its streams are gone.
    struct Result
    {
        ExitStatus status;
        std::string out, err;
    };

    // Runs the program once, to its end, on the calling thread. With no input given, a question
    // meets end of input at once, which counts as a no. The interrupt pointer may be null; when it
    // is not, the atomic must outlive the call, and another thread may set it to a signal number
    // while the write runs.
    Result runProgram (MidiPorts& ports, FirmwareBaseClass& image, juce::StringArray arguments,
                       const std::string& input = {}, const std::atomic<int>* interrupt = nullptr,
                       PowerSupply power = PowerSupply::fromFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                                        .getChildFile ("no-power-supplies")))
    {
        // Stays 0, which means no stop was asked for. It has the same const type as the caller's
        // flag, so the conditional below yields a reference to one of the two; an atomic cannot be
        // copied.
        static const std::atomic<int> never { 0 };
        std::ostringstream out, err;
        std::istringstream in (input);

        // No battery, whatever the machine's, unless a test gives its own.
        CommandLineProgram program (ports, image, { out, err, in, false }, { interrupt != nullptr ? *interrupt : never, {} },
                                    power);
        const auto status = program.run (arguments);
        // The text is taken only after run has returned, so it holds what was printed up to the
        // end of the run.
        return { status, out.str(), err.str() };
    }

    // Three short messages: a whole pass takes a few tens of milliseconds.
    std::vector<juce::uint8> smallImage() { return TestImage::sysex ({ 9, 30, 9 }); }

    // The order matters to the tests: "Pedal" is number 2 on the command line but index 1 in the
    // ports' own calls, such as setOutputRefused (1, ...).
    juce::StringArray twoOutputs() { return { "Midi Through Port-0", "Pedal" }; }

    // Counts line ends, not lines: a last line without its newline is not counted, so a result of
    // 1 for an error message also shows that the message was ended properly.
    int lineCount (const std::string& text)
    {
        return (int) std::count (text.begin(), text.end(), '\n');
    }
}

// Pins the exit status and the number of messages sent for a table of command lines. Each row gets
// its own ports and image, so rows can be added or moved freely. Text is checked loosely, by a
// part of the error line, while statuses and counts must match exactly.
TEST (CommandLineProgram, ExitStatusForEachCase)
{
    // One row: what goes in (arguments, typed answer, image bytes, whether the device refuses to
    // open) and what must come out.
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        std::string input;
        std::vector<juce::uint8> image;
        bool refuseOpen;
        ExitStatus status;
        std::size_t messagesSent;
        const char* errorPart;   // in the one line on standard error; empty when there is none
    };

    // The first message is complete, f0 01 f7, but the second starts with f0 and has no closing
    // f7. An image with a good beginning must still be turned down as a whole, with 0 messages
    // sent.
    const auto damaged = std::vector<juce::uint8> { 0xf0, 0x01, 0xf7, 0xf0, 0x02 };

    // Several rows fix an order of checks, not just a status. "damaged before device" asks for
    // output 9, which does not exist, and must still report the damaged image. "name not listed"
    // gives "pedal" for "Pedal", so names match by exact case. Numbers run from 1 to 2 here, so
    // both 0 and 3 find no device. The answers "y" and " YES" show that case and a leading space
    // do not matter.
    const std::vector<Case> cases {
        { "help",                  { "--help" },                          "",     smallImage(), false, ExitStatus::ok,             0, "" },
        { "unknown option",        { "--bogus" },                         "",     smallImage(), false, ExitStatus::usage,          0, "is not an option" },
        { "no action",             {},                                    "",     smallImage(), false, ExitStatus::usage,          0, "say what to do" },
        { "write by number",       { "--write", "2", "--yes" },           "",     smallImage(), false, ExitStatus::ok,             3, "" },
        { "write by name",         { "--write", "Pedal", "--yes" },       "",     smallImage(), false, ExitStatus::ok,             3, "" },
        { "confirmed with y",      { "--write", "2" },                    "y\n",  smallImage(), false, ExitStatus::ok,             3, "" },
        { "confirmed with YES",    { "--write", "2" },                    " YES\n", smallImage(), false, ExitStatus::ok,           3, "" },
        { "declined",              { "--write", "2" },                    "n\n",  smallImage(), false, ExitStatus::declined,       0, "nothing was sent" },
        { "no answer (EOF)",       { "--write", "2" },                    "",     smallImage(), false, ExitStatus::declined,       0, "nothing was sent" },
        { "last number",           { "--write", "2", "-y" },              "",     smallImage(), false, ExitStatus::ok,             3, "" },
        { "number past the list",  { "--write", "3", "-y" },              "",     smallImage(), false, ExitStatus::noSuchDevice,   0, "no MIDI output \"3\"" },
        { "number 0",              { "--write", "0", "-y" },              "",     smallImage(), false, ExitStatus::noSuchDevice,   0, "no MIDI output \"0\"" },
        { "name not listed",       { "--write", "pedal", "-y" },          "",     smallImage(), false, ExitStatus::noSuchDevice,   0, "no MIDI output \"pedal\"" },
        { "device refuses",        { "--write", "2", "-y" },              "",     smallImage(), true,  ExitStatus::deviceNotOpened,        0, "could not be opened" },
        { "damaged image, write",  { "--write", "2", "-y" },              "",     damaged,      false, ExitStatus::damagedImage,   0, "damaged" },
        { "damaged before device", { "--write", "9", "-y" },              "",     damaged,      false, ExitStatus::damagedImage,   0, "damaged" },
        { "damaged image, info",   { "--info" },                          "",     damaged,      false, ExitStatus::damagedImage,   0, "damaged" },
        { "info",                  { "--info" },                          "",     smallImage(), false, ExitStatus::ok,             0, "" },
        { "list",                  { "--list" },                          "",     smallImage(), false, ExitStatus::ok,             0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualMidiPorts ports (twoOutputs());
        // Index 1 is "Pedal", the device the write rows reach as number 2. The refusal is set on
        // every row, with false for those that should open.
        ports.setOutputRefused (1, c.refuseOpen);
        TestImage image (c.image);

        const auto result = runProgram (ports, image, c.arguments, c.input);

        EXPECT_EQ ((int) result.status, (int) c.status);
        // Counts whole messages: smallImage has three, so a successful write gives 3 and a run
        // that stops before sending gives 0.
        EXPECT_EQ (ports.sent().size(), c.messagesSent);

        // A row without an error may still have text on standard error, because the question is
        // asked there. So the test looks for the program's name prefix, which marks an error line,
        // rather than for an empty stream.
        if (std::string (c.errorPart).empty())
        {
            EXPECT_EQ (result.err.find ("ruvudadud-cli:"), std::string::npos) << result.err;
        }
        else
        {
            // The error is one line, and the last thing on standard error.
            const auto errorLine = result.err.substr (result.err.rfind ("ruvudadud-cli:"));
            EXPECT_NE (errorLine.find (c.errorPart), std::string::npos) << result.err;
            EXPECT_EQ (lineCount (errorLine), 1) << result.err;
        }

        for (const auto& sent : ports.sent())
            EXPECT_EQ (sent.portIndex, 1) << "only the named device is written to";
    }
}

// Uses messages of 9, 300, 3 and 9 bytes, 321 in all, so that the pauses differ clearly in length
// and a message that was split, merged or moved would show. Also covers the short options and a
// device name with spaces.
TEST (CommandLineProgram, WritesTheWholeImageInOrderAndPaced)
{
    VirtualMidiPorts ports (twoOutputs());
    const auto bytes = TestImage::sysex ({ 9, 300, 3, 9 });
    TestImage image (bytes);

    const auto result = runProgram (ports, image, { "-w", "Midi Through Port-0", "-y" });
    ASSERT_EQ ((int) result.status, 0) << result.err;

    const auto sent = ports.sent();
    // Must be an ASSERT: the loops and texts below rely on four messages, and going on with
    // another number would only bury the real failure.
    ASSERT_EQ (sent.size(), 4u);

    // Joining the messages and comparing with the source proves order and content in one step; the
    // count above proves that they were sent one by one.
    std::vector<juce::uint8> joined;
    for (const auto& message : sent)
        joined.insert (joined.end(), message.bytes.begin(), message.bytes.end());

    EXPECT_EQ (joined, bytes);

    // The pause after a message depends on the size of that message, not of the next one: at least
    // size / 3 + 10 ms, with whole-number division. After 9 bytes that is 13 ms, after 300 bytes
    // 110 ms, after 3 bytes 11 ms. Only a lower bound is checked, as a busy machine may make a gap
    // longer.
    for (std::size_t i = 1; i < sent.size(); ++i)
        EXPECT_GE (sent[i].timeMs - sent[i - 1].timeMs, (double) (sent[i - 1].bytes.size() / 3 + 10)) << "gap " << i;

    EXPECT_NE (result.out.find ("Update completed: 4 of 4 messages (321 of 321 bytes)"), std::string::npos) << result.out;

    // Plain lines when not on a terminal, ending at 100 %.
    EXPECT_NE (result.out.find ("progress 100 % (4 of 4 messages)\n"), std::string::npos) << result.out;
    // A carriage return would mean the progress line is being redrawn in place, which garbles
    // output that goes to a file or a pipe.
    EXPECT_EQ (result.out.find ('\r'), std::string::npos);
}

// Stops a write from another thread by setting the flag that runProgram passes on; no real signal
// is raised, so the test process itself is not at risk of being ended. Both signals must stop the
// write in the same way and differ only in status and words.
TEST (CommandLineProgram, AStopSignalEndsTheWriteAfterTheMessageBeingSentAndSaysHowFar)
{
    // The signal number, the status it must lead to, and the start of the sentence on standard
    // error, up to the count.
    struct Stop
    {
        int signal;
        ExitStatus status;
        const char* said;
    };

    for (const auto& stop : { Stop { SIGINT, ExitStatus::interrupted, "stopped by Ctrl+C after " },
                              Stop { SIGTERM, ExitStatus::terminated, "stopped by SIGTERM after " } })
    {
        SCOPED_TRACE (stop.said);
        VirtualMidiPorts ports (twoOutputs());
        // Ten messages of 300 bytes, each followed by a pause of about 110 ms, make the write last
        // around a second. That leaves ample time to stop it after the second message and well
        // before the tenth.
        TestImage image (TestImage::sysex ({ 300, 300, 300, 300, 300, 300, 300, 300, 300, 300 }));
        std::atomic<int> signal { 0 };
        // A plain variable is enough: the thread writes it, and this thread reads it only after
        // join.
        std::size_t sentAtSignal = 0;

        // The count is taken before the flag is set. A message that goes out between the two steps
        // is therefore not in sentAtSignal, and is the one extra message the check below allows.
        std::thread sender ([&]
        {
            ports.waitForSent (2, 10000);
            sentAtSignal = ports.sent().size();
            signal = stop.signal;
        });

        const auto result = runProgram (ports, image, { "--write", "1", "--yes" }, {}, &signal);
        sender.join();

        EXPECT_EQ ((int) result.status, (int) stop.status);
        // The shell's convention for a process ended by a signal: SIGINT is 2 and gives 130,
        // SIGTERM is 15 and gives 143. This ties the values of the enum to that rule, so they
        // cannot be renumbered freely.
        EXPECT_EQ ((int) stop.status, 128 + stop.signal);

        // The message whose pause was running may finish; none after it starts.
        const auto sent = ports.sent().size();
        EXPECT_GE (sent, sentAtSignal);
        EXPECT_LE (sent, sentAtSignal + 1);

        // Built from the number the ports really recorded, so the message must tell the truth
        // whichever side of the race the run took. With two messages sent it reads "stopped by
        // Ctrl+C after 2 of 10 messages".
        const auto howFar = stop.said + std::to_string (sent) + " of 10 messages";
        EXPECT_NE (result.err.find (howFar), std::string::npos) << result.err;
    }
}

// Three ways to lose a device in the middle of a write must end alike: same status, same sentence,
// and no sign of success on standard output. The loss comes from a second thread once two of ten
// messages are out.
TEST (CommandLineProgram, ADeviceLostOrRefusingEndsTheWriteWithItsOwnStatus)
{
    // The cause is a function on the ports, so that a new kind of loss needs only a new row.
    struct Loss
    {
        const char* name;
        std::function<void (VirtualMidiPorts&)> cause;
    };

    // The second row differs from the first in that the output remains listed while its connection
    // is dead, so looking for the name in the list is not enough to notice it. In the third the
    // device is there but takes no message.
    const Loss losses[] {
        { "unplugged", [] (VirtualMidiPorts& p) { p.removeOutput ("Pedal"); } },
        { "connection gone while listed", [] (VirtualMidiPorts& p) { p.dropConnection ("Pedal"); } },
        { "send refused", [] (VirtualMidiPorts& p) { p.refuseSends (true); } },
    };

    for (const auto& loss : losses)
    {
        SCOPED_TRACE (loss.name);
        VirtualMidiPorts ports (twoOutputs());
        TestImage image (TestImage::sysex ({ 300, 300, 300, 300, 300, 300, 300, 300, 300, 300 }));
        std::size_t sentBefore = 0;

        // Counts first and then causes the loss, so at most one message can slip in between. The
        // variable is read after join only.
        std::thread system ([&]
        {
            ports.waitForSent (2, 10000);
            sentBefore = ports.sent().size();
            loss.cause (ports);
        });

        const auto result = runProgram (ports, image, { "--write", "Pedal", "--yes" });
        system.join();

        EXPECT_EQ ((int) result.status, (int) ExitStatus::deviceVanished);
        EXPECT_LE (ports.sent().size(), sentBefore + 1);
        EXPECT_NE (result.err.find ("the MIDI output \"Pedal\" went away or did not take a message after "), std::string::npos) << result.err;
        // Standard output must not claim success in either form, neither the closing sentence nor
        // a progress line that reached 100 %.
        EXPECT_EQ (result.out.find ("Update completed"), std::string::npos);
        EXPECT_EQ (result.out.find ("100 %"), std::string::npos);
    }
}

// Each way the wait for the last bytes ends has its own words; only a device that stayed
// connected with every byte sent ends in 0, and a delivery the card could not confirm says so.
TEST (CommandLineProgram, EachEndOfTheWaitForTheLastBytesHasItsOwnWordsAndStatus)
{
    // Pairs an outcome, which the ports are told to report, with the status and words it must lead
    // to.
    struct Case
    {
        const char* name;
        DeliveryOutcome delivery;
        ExitStatus status;
        const char* said;  // on standard error; empty for none
    };

    // All messages are handed over in these cases; they differ in what happens to the last bytes.
    // "device gone" therefore says 2 of 3: the last message was handed over but is not counted as
    // sent. "unconfirmed" is the one row with both a success status and a text, a warning rather
    // than an error.
    const Case cases[] {
        { "delivered",    DeliveryOutcome::delivered,    ExitStatus::ok,             "" },
        { "unconfirmed",  DeliveryOutcome::unconfirmed,  ExitStatus::ok,             "WARNING: its delivery was not confirmed" },
        { "device gone",  DeliveryOutcome::deviceGone,   ExitStatus::deviceVanished, "the MIDI output \"Pedal\" went away or did not take a message after 2 of 3" },
        { "bytes dropped", DeliveryOutcome::bytesDropped, ExitStatus::deviceVanished, "some bytes for the MIDI output \"Pedal\" never left the computer" },
        { "stalled",      DeliveryOutcome::stalled,      ExitStatus::deviceVanished, "the MIDI output \"Pedal\" stopped taking data" },
        { "too long",     DeliveryOutcome::tookTooLong,  ExitStatus::deviceVanished, "the MIDI output \"Pedal\" took too long to take the last bytes" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualMidiPorts ports (twoOutputs());
        ports.setDeliveryOutcome (c.delivery);
        TestImage image (smallImage());

        const auto result = runProgram (ports, image, { "--write", "Pedal", "--yes" });
        // Derived from the status, so one flag decides both which texts must be there and which
        // must not.
        const auto completed = c.status == ExitStatus::ok;

        EXPECT_EQ ((int) result.status, (int) c.status) << result.err;
        EXPECT_EQ (result.out.find ("Update completed: 3 of 3 messages") != std::string::npos, completed) << result.out;
        // For the delivered row the text is empty, and finding an empty string succeeds anywhere,
        // so this line proves nothing there. The next one does: it demands that standard error is
        // empty exactly when no text is expected.
        EXPECT_NE (result.err.find (c.said), std::string::npos) << result.err;
        EXPECT_EQ (result.err.empty(), std::string (c.said).empty()) << result.err;
        // The advice to write the whole image again must come with each failure, and must not come
        // with the unconfirmed delivery, which counts as completed.
        EXPECT_EQ (result.err.find ("the pedal needs the whole image written again") != std::string::npos, ! completed) << result.err;
    }
}

// A thread that fails to start leaves nothing to end the write: the program must not wait for
// ever. Run on a thread of its own, so that a wait without end fails here instead of hanging.
TEST (CommandLineProgram, AWriteWhoseWorkerDoesNotStartEndsWithItsOwnStatus)
{
    VirtualMidiPorts ports (twoOutputs());
    TestImage image (smallImage());
    // Makes thread starts in the protocol fail for as long as it lives, so it has to be declared
    // before the run and outlast it. Leaving the scope ends the effect for later tests.
    const ProtocolBaseClass::ScopedStartFailure noThreads;
    // Carries the result over to this thread. Unlike join, the future can be waited on with a time
    // limit.
    std::promise<Result> ended;
    auto result = ended.get_future();

    std::thread program ([&] { ended.set_value (runProgram (ports, image, { "--write", "Pedal", "--yes" })); });

    // Ten seconds is far more than a write of three short messages needs, so running out of time
    // means a wait without end and not a slow machine.
    if (result.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the write still waits for a worker that never started";
        // Neither way of leaving normally would work: join would wait for ever, and destroying a
        // thread that is still joinable calls std::terminate. _Exit ends the process at once
        // without running destructors, after the failure above has been recorded.
        std::_Exit (1);
    }

    program.join();
    const auto r = result.get();
    EXPECT_EQ ((int) r.status, (int) ExitStatus::notStarted);
    // The number itself is pinned as well as the name, because callers such as shell scripts see
    // the number only.
    EXPECT_EQ ((int) r.status, 71);
    EXPECT_NE (r.err.find ("the write could not start"), std::string::npos) << r.err;
    EXPECT_TRUE (ports.sent().empty());
}

// The last message handed over, then the device found gone by the check right after it: the
// write never shows the whole image as sent.
TEST (CommandLineProgram, HundredPercentOnlyOnceTheCheckAfterTheLastMessageHasPassed)
{
    VirtualMidiPorts ports (twoOutputs());
    // The sizes add up to 617 bytes. The long second message provides the pause in which the
    // thread below gets ready, and the short last one is the message that gets lost.
    TestImage image (TestImage::sysex ({ 9, 599, 9 }));

    // The order of steps is what makes the test exact: wait for two messages, hold further sends,
    // wait until the third is inside the device, cut the connection, and only then let the send go
    // on.
    std::thread system ([&]
    {
        // The second message's pause (209 ms) leaves time to hold the last send inside the
        // device, and lose the connection while it is there.
        ports.waitForSent (2, 10000);
        ports.holdSends (true);
        // Polls until the last send is really being held. The limit of 10000 rounds of about 1 ms
        // keeps a write that never gets there from blocking the test for good.
        for (int waited = 0; waited < 10000 && ports.heldSends() == 0; ++waited)
            juce::Thread::sleep (1);

        // The connection has to go before the hold is lifted. The other way round, the last
        // message could arrive whole and the write would rightly report success.
        ports.dropConnection ("Pedal");
        ports.holdSends (false);
    });

    const auto result = runProgram (ports, image, { "--write", "Pedal", "--yes" });
    system.join();

    EXPECT_EQ ((int) result.status, (int) ExitStatus::deviceVanished);
    // Proves that the intended moment was hit: exactly one message was accepted and then lost,
    // rather than refused or never tried.
    EXPECT_EQ (ports.droppedCount(), 1);
    EXPECT_EQ (result.out.find ("100 %"), std::string::npos) << result.out;
    EXPECT_EQ (result.out.find ("3 of 3 messages"), std::string::npos) << result.out;
    // Only the messages before the lost one count: 9 + 599 = 608 of 617 bytes.
    EXPECT_NE (result.err.find ("after 2 of 3 messages (608 of 617 bytes) were sent"), std::string::npos) << result.err;
}

// The command line turns no message loop while it writes: a message posted before the write is
// still waiting after it, and the write got through whole all the same. A sender that needs the
// message thread would hang here; the watchdog's stop then shows it as a failed status.
TEST (CommandLineProgram, AWholeWriteRunsWithNoMessageLoop)
{
    VirtualMidiPorts ports (twoOutputs());
    const auto bytes = TestImage::sysex ({ 9, 30, 9, 30, 9 });
    TestImage image (bytes);

    // Shared ownership, because the posted function may run after this test's variables are gone,
    // for instance if the test fails early.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });

    std::atomic<int> stop { 0 };
    std::atomic<bool> done { false };
    // Looks at done every 10 ms for about 20 seconds. If the write is still going on by then, it
    // sets the stop flag, which turns a hang into a run that ends with the interrupted status and
    // fails the check for 0.
    std::thread watchdog ([&]
    {
        for (int waited = 0; waited < 20000 && ! done.load(); waited += 10)
            juce::Thread::sleep (10);

        if (! done.load())
            stop.store (SIGINT);
    });

    const auto result = runProgram (ports, image, { "--write", "Pedal", "--yes" }, {}, &stop);
    // Must come before join; otherwise the watchdog would sleep out its full time and the test
    // would last 20 seconds.
    done.store (true);
    watchdog.join();

    EXPECT_EQ ((int) result.status, 0) << result.err;
    EXPECT_FALSE (delivered->load()) << "the write turned the message loop";

    std::vector<juce::uint8> joined;
    for (const auto& message : ports.sent())
        joined.insert (joined.end(), message.bytes.begin(), message.bytes.end());

    EXPECT_EQ (joined, bytes);

    // Let the marker go, so that it is not left for a later test's loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // Shows that the marker could be delivered at all. Without this, the earlier check that it had
    // not arrived would also pass if the post had simply been lost.
    EXPECT_TRUE (delivered->load());
}

// Without a MIDI system, listing and writing must both give the reason from the ports in a single
// line, with a status of its own that differs from the one for a missing device.
TEST (CommandLineProgram, NoMidiSystemIsSaidInWordsAndSendsNothing)
{
    VirtualMidiPorts ports (twoOutputs());
    ports.setUnreachable ("the ALSA MIDI sequencer is not there");
    TestImage image (smallImage());

    // The ports are shared by both runs here, which is fine because neither may send anything, so
    // the record has to be empty each time.
    for (const auto& arguments : { juce::StringArray { "--list" }, juce::StringArray { "--write", "1", "--yes" } })
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));
        const auto result = runProgram (ports, image, arguments);

        EXPECT_EQ ((int) result.status, (int) ExitStatus::noMidiSystem);
        EXPECT_NE (result.err.find ("the ALSA MIDI sequencer is not there"), std::string::npos) << result.err;
        EXPECT_EQ (lineCount (result.err), 1) << result.err;
        EXPECT_TRUE (ports.sent().empty());
    }
}

// Covers the gap between choosing a device and opening it: "Pedal" is found and the question is
// asked, and the device disappears while the user is answering. A yes must then lead to an open
// that fails, not to a write to whatever is left in the list.
TEST (CommandLineProgram, DeviceGoneWhileTheQuestionWaitsIsNotWritten)
{
    VirtualMidiPorts ports (twoOutputs());
    TestImage image (smallImage());

    // Listed when the program looked, gone by the time the answer came.
    struct UnplugOnRead final : public std::streambuf
    {
        explicit UnplugOnRead (VirtualMidiPorts& p) : ports (p) {}

        // Called by the stream when its buffer is empty, which is the moment the program first
        // reads the answer. The first call unplugs the device and then hands over "y" and a
        // newline; the next one reports end of input, so reading on does not loop.
        int_type underflow() override
        {
            if (answered)
                return traits_type::eof();

            ports.removeOutput ("Pedal");
            answered = true;
            // Makes both characters available in one go. The return value is the first of them,
            // left unread, as underflow requires; the stream takes it from the buffer afterwards.
            setg (text, text, text + 2);
            return traits_type::to_int_type (text[0]);
        }

        VirtualMidiPorts& ports;
        char text[2] { 'y', '\n' };
        bool answered = false;
    } answer (ports);

    // The program is built by hand because runProgram takes its input as a fixed string, which
    // cannot react to being read.
    std::istream in (&answer);
    std::ostringstream out, err;
    const std::atomic<int> never { 0 };
    CommandLineProgram program (ports, image, { out, err, in, false }, { never, {} });

    // The status is deviceNotOpened and not noSuchDevice, since number 2 did exist when the
    // program looked it up.
    EXPECT_EQ ((int) program.run ({ "--write", "2" }), (int) ExitStatus::deviceNotOpened);
    EXPECT_TRUE (ports.sent().empty());
    EXPECT_NE (err.str().find ("could not be opened"), std::string::npos) << err.str();
}

// The flag is already set and the input is empty, so the question gets no answer. The same end of
// input without the flag means declined, as in the table at the top; here the stop has to win.
TEST (CommandLineProgram, InterruptAtTheQuestionSendsNothing)
{
    VirtualMidiPorts ports (twoOutputs());
    TestImage image (smallImage());
    const std::atomic<int> interrupt { SIGINT };

    // A Ctrl+C at the prompt ends the read as end of input does.
    const auto result = runProgram (ports, image, { "--write", "1" }, {}, &interrupt);

    EXPECT_EQ ((int) result.status, (int) ExitStatus::interrupted);
    EXPECT_TRUE (ports.sent().empty());
}

// The version names the toolkit the program was linked with, and the licence that follows from it.
TEST (CommandLineProgram, VersionNamesTheToolkitItCarriesAndItsLicence)
{
    // No outputs at all: asking for the version must not depend on a device being there.
    VirtualMidiPorts ports;
    TestImage image (smallImage());
    const auto result = runProgram (ports, image, { "--version" });
    const juce::String out (result.out);

    // JUCE gives its version as a name followed by "v" and the number. What stands after the "v"
    // is kept, and getIntValue then reads the digits up to the first dot, which is the major
    // version.
    const auto toolkit = juce::SystemStats::getJUCEVersion().fromFirstOccurrenceOf ("v", false, false);
    const auto major = toolkit.getIntValue();
    const auto licence = major == 7 ? juce::String ("under the GPL-3.0. ") : juce::String ("under the AGPL-3.0. ");

    EXPECT_TRUE (out.startsWith ("ruvudadud-cli 1.0\n")) << out;
    EXPECT_TRUE (out.contains ("Built with JUCE " + toolkit + ", " + licence)) << out;
    EXPECT_TRUE (out.contains ("own code is under the GPL-3.0-or-later")) << out;
    // Compares two truths, so the sentence must be there from major version 8 on and must be
    // absent before it.
    EXPECT_EQ (out.contains ("the program as built is under the AGPL-3.0's terms"), major >= 8) << out;
}

// Checks the list to the letter, since its numbers are what --write takes. Numbering starts at 1,
// so a change here has to go together with the lookup of numbers.
TEST (CommandLineProgram, ListNumbersOutputsAsTheWindowsSelectorDoes)
{
    VirtualMidiPorts ports (twoOutputs());
    TestImage image (smallImage());

    const auto result = runProgram (ports, image, { "--list" });
    EXPECT_EQ (result.out, "1  Midi Through Port-0\n2  Pedal\n");

    // Having no outputs is not an error: the status stays 0 and standard output stays empty, while
    // the remark goes to standard error, so that a script reading the list does not take it for a
    // device.
    VirtualMidiPorts none;
    const auto empty = runProgram (none, image, { "--list" });
    EXPECT_EQ ((int) empty.status, 0);
    EXPECT_EQ (empty.out, "");
    EXPECT_NE (empty.err.find ("No MIDI outputs"), std::string::npos);
}

// Reads the facts of the built-in image and then of a small image with a known maker's ID. The
// ports have no outputs, as --info needs no device.
TEST (CommandLineProgram, InfoTellsTheFactsAndWarnsLoudlyOfAPlaceholder)
{
    VirtualMidiPorts ports;
    ZiduzOzurazFirmwareClass builtIn;
    builtIn.setProduct (ZiduzOzurazFirmwareClass::shownProduct);

    const auto result = runProgram (ports, builtIn, { "--info" });
    EXPECT_EQ ((int) result.status, 0);

    // Each text includes the spaces after the label and the newline, so the column layout and the
    // end of the value are checked too; 1806 would not pass for 18061. Another built-in image
    // means new values here.
    for (auto* line : { "Product:          Devov Ezediz\n", "Version:          1.0.03\n", "Revision:         1806\n",
                        "Messages:         396\n", "Bytes:            236024\n" })
        EXPECT_NE (result.out.find (line), std::string::npos) << line;

    // The warning must appear exactly when the build carries a placeholder, so the test holds for
    // both kinds of build without a change.
    EXPECT_EQ (result.err.find ("WARNING: THIS BUILD CARRIES A PLACEHOLDER") != std::string::npos,
               ZiduzOzurazFirmwareClass::isPlaceholder) << result.err;

    // Between f0 and f7 come 00 20 33 and one data byte. A leading 00 marks a manufacturer ID of
    // three bytes in MIDI, hence the "00 20 33" expected below. The digest is written out in full,
    // so these bytes cannot be changed without changing it as well.
    TestImage real ({ 0xf0, 0x00, 0x20, 0x33, 0x01, 0xf7 });
    const auto realResult = runProgram (ports, real, { "--info" });
    EXPECT_NE (realResult.out.find ("Manufacturer ID:  00 20 33\n"), std::string::npos) << realResult.out;
    EXPECT_NE (realResult.out.find ("SHA-256:          30de8499d02c57cf1efecdd535b05233ec8b6b41cd2a70cd7639314253ba51d3\n"),
               std::string::npos) << realResult.out;
    EXPECT_EQ (realResult.err, "");
}

// An image under the ID 00 00 00 is written only with --allow-placeholder. The option lifts that
// one refusal and nothing else: with it, an unknown device still ends in noSuchDevice.
TEST (CommandLineProgram, WritesAPlaceholderImageOnlyWhenAllowed)
{
    // Two messages of six bytes that differ in one data byte. The parameter is the last byte of
    // the ID, so the two images below lie right on either side of the limit.
    const auto withId = [] (juce::uint8 last) { return std::vector<juce::uint8> { 0xf0, 0x00, 0x00, last, 0x01, 0xf7, 0xf0, 0x00, 0x00, last, 0x02, 0xf7 }; };
    const auto placeholder = withId (0x00);  // 00 00 00, which no maker holds
    const auto nextId = withId (0x01);       // 00 00 01, a maker's

    struct Case
    {
        const char* name;
        std::vector<juce::uint8> image;
        juce::StringArray arguments;
        ExitStatus status;
        std::size_t messagesSent;
    };

    // The second and third rows fix the order: the refusal comes before the device is looked up
    // and before the question is asked. Reading the image's facts with --info remains allowed.
    const std::vector<Case> cases {
        { "placeholder",                        placeholder, { "--write", "2", "--yes" },                        ExitStatus::placeholderRefused, 0 },
        { "placeholder, before the device",     placeholder, { "--write", "9", "--yes" },                        ExitStatus::placeholderRefused, 0 },
        { "placeholder, before the question",   placeholder, { "--write", "2" },                                 ExitStatus::placeholderRefused, 0 },
        { "placeholder allowed",                placeholder, { "--write", "2", "--yes", "--allow-placeholder" }, ExitStatus::ok,                 2 },
        { "placeholder allowed, no device",     placeholder, { "--write", "9", "--yes", "--allow-placeholder" }, ExitStatus::noSuchDevice,       0 },
        { "placeholder, info",                  placeholder, { "--info" },                                       ExitStatus::ok,                 0 },
        { "a maker's ID",                       nextId,      { "--write", "2", "--yes" },                        ExitStatus::ok,                 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualMidiPorts ports (twoOutputs());
        TestImage image (c.image);

        // A yes is ready on the input in every row, so a placeholder that was not written was
        // refused by the program and not declined for lack of an answer.
        const auto result = runProgram (ports, image, c.arguments, "y\n");

        EXPECT_EQ ((int) result.status, (int) c.status) << result.err;
        EXPECT_EQ (ports.sent().size(), c.messagesSent);

        if (c.status == ExitStatus::placeholderRefused)
        {
            EXPECT_NE (result.err.find ("placeholder image"), std::string::npos) << result.err;
            EXPECT_NE (result.err.find ("--image FILE"), std::string::npos) << "says how to give the maker's file: " << result.err;
            // "now?" belongs to the question. Asking and then refusing whatever the answer would
            // mislead the user.
            EXPECT_EQ (result.err.find ("now?"), std::string::npos) << "asked nothing first: " << result.err;
        }
    }
}

// Runs --image with a good file, a missing one, a folder and a refused one. Whatever is wrong with
// the file, nothing may be sent, neither its own bytes nor those of the built-in image.
TEST (CommandLineProgram, AnImageFileIsCheckedFirstAndWrittenWhole)
{
    // createTempFile only picks an unused name, and the folder is made under it. It is removed at
    // the end of the test.
    const auto dir = juce::File::createTempFile ("cli-image-file");
    dir.createDirectory();

    // Writes the bytes and returns the full path for use as an argument. The stream is closed when
    // the function returns, so the file is complete before the program opens it.
    const auto writeFile = [&dir] (const char* name, const PedalImage::Bytes& bytes)
    {
        const auto file = dir.getChildFile (name);
        juce::FileOutputStream out (file);
        out.write (bytes.data(), bytes.size());
        return file.getFullPathName();
    };

    // A build with the real image takes only its maker's files.
    const auto* id = ZiduzOzurazFirmwareClass::isPlaceholder ? PedalImage::otherMakerId : ZiduzOzurazFirmwareClass::code + 1;
    const auto good = PedalImage::make (2, id);
    auto placeholder = PedalImage::make (2, id);
    // Clears the three ID bytes in each of the four messages. start gives the offset of a message,
    // and the ID sits at 1 to 3 behind it, which is why the refusal below names offset 1.
    for (std::size_t k = 0; k < 4; ++k)
        placeholder[PedalImage::start (k) + 1] = placeholder[PedalImage::start (k) + 2] = placeholder[PedalImage::start (k) + 3] = 0;

    // The name has a space and an extra dot on purpose. The program shows it as "pedal 2.0", so
    // only the last extension may be cut off, and the path must survive as a single argument.
    const auto goodPath = writeFile ("pedal 2.0.syx", good);
    const auto refusedPath = writeFile ("stand-in.syx", placeholder);
    const auto missingPath = dir.getChildFile ("absent.syx").getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        ExitStatus status;
        const char* says;   // on standard error when it fails, on standard output when not
    };

    // A file that cannot be read and a file that is read but turned down have different statuses.
    // The last row asks for output 9, which does not exist, and must still complain about the file
    // first.
    const std::vector<Case> cases {
        { "info",            { "--image", goodPath, "--info" },                  ExitStatus::ok, "Image:            file " },
        { "write",           { "--image", goodPath, "--write", "2", "--yes" },   ExitStatus::ok, "pedal 2.0 - image from a file: 4 messages, 1216 bytes" },
        { "missing, info",   { "--image", missingPath, "--info" },               ExitStatus::imageFileUnreadable, "absent.syx: there is no such file; nothing was sent" },
        { "missing, write",  { "--image", missingPath, "-w", "2", "-y" },        ExitStatus::imageFileUnreadable, "there is no such file" },
        { "folder",          { "--image", dir.getFullPathName(), "--info" },     ExitStatus::imageFileUnreadable, "a folder" },
        { "refused, write",  { "--image", refusedPath, "-w", "2", "-y" },        ExitStatus::imageFileRefused, "stand-in.syx: this is not a firmware image for the pedal: at offset 1" },
        { "refused, info",   { "--image", refusedPath, "--info" },               ExitStatus::imageFileRefused, "00 00 00" },
        { "refused before the device is looked for", { "--image", refusedPath, "-w", "9", "-y" }, ExitStatus::imageFileRefused, "nothing was sent" },
    };

    // The built-in image must not be what a refused file falls back to.
    TestImage builtInStandIn (smallImage());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualMidiPorts ports (twoOutputs());
        const auto result = runProgram (ports, builtInStandIn, c.arguments);

        EXPECT_EQ ((int) result.status, (int) c.status) << result.err;
        // Successful rows speak on standard output and failing ones on standard error, so the
        // status expected for the row decides where to look.
        const auto& text = c.status == ExitStatus::ok ? result.out : result.err;
        EXPECT_NE (text.find (c.says), std::string::npos) << text;

        PedalImage::Bytes sent;
        for (const auto& m : ports.sent())
            sent.insert (sent.end(), m.bytes.begin(), m.bytes.end());

        // The && binds tighter than the conditional: the whole file is expected for a successful
        // row with "--yes", and nothing otherwise. A new row that should write must therefore use
        // the long option, as "-y" would make this line expect no bytes.
        EXPECT_EQ (sent, c.arguments.contains ("--yes") && c.status == ExitStatus::ok ? good : PedalImage::Bytes {});
    }

    // The digest of the file as it lies on the disk, which a maker's published checksum is of.
    VirtualMidiPorts ports (twoOutputs());
    const auto info = runProgram (ports, builtInStandIn, { "--image", goodPath, "--info" });
    const auto digest = juce::SHA256 (juce::File (goodPath)).toHexString().toStdString();
    // 32 bytes in hexadecimal. Checked first, because an empty digest would make the search below
    // much weaker.
    EXPECT_EQ (digest.size(), 64u);
    EXPECT_NE (info.out.find ("SHA-256:          " + digest + "\n"), std::string::npos) << info.out;

    dir.deleteRecursively();
}

// Checks the battery rule using a folder of made-up supplies, so the result does not depend on the
// machine that runs the test. A low charge refuses the write before the question, unless there is
// mains power or --ignore-power is given.
TEST (CommandLineProgram, LooksAtTheBatteryBeforeAsking)
{
    struct Case
    {
        const char* name;
        // The entries to create in the folder, each a name with its attributes. No entries stands
        // for a computer without a battery.
        std::vector<std::pair<const char*, SupplyFolder::Attributes>> supplies;
        juce::StringArray arguments;
        ExitStatus status;
        std::size_t messagesSent;
        const char* errorPart;  // on standard error; empty: nothing there
    };

    const auto low = SupplyFolder::battery ("9", "Discharging");
    const juce::StringArray write { "--write", "2", "--yes" };

    // The limit lies between 9 and 10: 9 % is refused and 10 % is written. Mains power outweighs
    // the charge, so even 2 % passes. A battery entry with a type but no charge leads to a remark
    // and the write goes ahead, so the row has both an ok status and a text.
    const std::vector<Case> cases {
        { "9 % on battery: refused",     { { "BAT0", low } },                                        write, ExitStatus::lowBattery, 0, "9 % and the computer is not on mains power, so nothing was sent" },
        { "10 % on battery: the edge",   { { "BAT0", SupplyFolder::battery ("10", "Discharging") } }, write, ExitStatus::ok,         3, "" },
        { "9 % with --ignore-power",     { { "BAT0", low } },                    { "--write", "2", "--yes", "--ignore-power" }, ExitStatus::ok, 3, "" },
        { "2 % on mains",                { { "AC", SupplyFolder::mains ("1") }, { "BAT0", SupplyFolder::battery ("2", "Discharging") } },
                                                                                                     write, ExitStatus::ok,         3, "" },
        { "no battery",                  {},                                                         write, ExitStatus::ok,         3, "" },
        { "unreadable: said, written",   { { "BAT0", { { "type", "Battery" } } } },                  write, ExitStatus::ok,         3, "the battery's charge could not be read (BAT0); writing anyway" },
        { "refused before the question", { { "BAT0", low } },                                        { "--write", "2" }, ExitStatus::lowBattery, 0, "--ignore-power" },
        { "--info sends nothing anyway", { { "BAT0", low } },                                        { "--info" }, ExitStatus::ok,  0, "" },
        { "--ignore-power alone",        {},                                                         { "--list", "--ignore-power" }, ExitStatus::usage, 0, "--ignore-power only goes with --write" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Made anew for each row, so that no supply is left over from the row before, and kept
        // until the run is over because the program reads from it.
        SupplyFolder folder;

        for (const auto& [name, attributes] : c.supplies)
            folder.add (name, attributes);

        VirtualMidiPorts ports (twoOutputs());
        TestImage image (smallImage());
        const auto result = runProgram (ports, image, c.arguments, "y\n", nullptr, PowerSupply::fromFolder (folder.root));

        EXPECT_EQ ((int) result.status, (int) c.status);
        EXPECT_EQ (ports.sent().size(), c.messagesSent);
        // Matters for the row without --yes: a yes is waiting on the input, so the program could
        // have asked. It must refuse first and leave the question out.
        EXPECT_EQ (result.err.find ("Write it to"), std::string::npos) << "asked although it was going to refuse";

        // The text is looked for in the whole of standard error and not in its last line, because
        // it may be a remark followed by a successful write.
        if (std::string (c.errorPart).empty())
            EXPECT_EQ (result.err.find ("ruvudadud-cli:"), std::string::npos) << result.err;
        else
            EXPECT_NE (result.err.find (c.errorPart), std::string::npos) << result.err;
    }
}

// Failing to keep the computer awake is no reason to refuse a write. It has to finish with status
// 0 and all three messages, and tell the user what to watch for.
TEST (CommandLineProgram, SaysOnceThatTheComputerIsNotKeptAwakeAndWritesAnyway)
{
    // Replaces the request to the system with one that gets nothing, a null handle, and a reason.
    // That reason comes back in brackets in the message below. It applies while this object lives,
    // so it must be declared before the run.
    const KeepAwake::ScopedStandIn refused ([] (const juce::String&) { return KeepAwake::Taken { nullptr, "no system bus" }; });
    VirtualMidiPorts ports (twoOutputs());
    TestImage image (smallImage());

    const auto result = runProgram (ports, image, { "--write", "2", "--yes" });

    EXPECT_EQ ((int) result.status, 0) << result.err;
    EXPECT_EQ (ports.sent().size(), 3u);
    // Compares the whole stream, which is what proves that the remark is made once and that
    // nothing else is printed.
    EXPECT_EQ (result.err, "ruvudadud-cli: the computer could not be kept awake during the write (no system bus); "
                           "writing anyway, so do not let it sleep or shut down\n");
}

// Distinguishes two kinds of interference. Other programs that send to the same device stop the
// write unless --ignore-other-senders is given; a device held by another program cannot be opened
// at all. In both cases nothing has been sent when the program ends.
TEST (CommandLineProgram, OtherSendersOrAHeldDeviceStopTheWriteBeforeAnythingIsSent)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* sendersOn;       // the device the other programs send to
        juce::StringArray senders;
        bool held;                   // another program holds the pedal
        ExitStatus status;
        std::size_t messagesSent;
        const char* errorPart;       // in the last line on standard error; empty: no error line
        const char* notePart;        // elsewhere on standard error; empty when there is none
    };

    const juce::StringArray clock { "Clock Generator (130:0)" };
    // The second name contains a comma. The message has to separate names with a semicolon, or two
    // senders would read like three.
    const juce::StringArray two { "Clock Generator (130:0)", "Sequencer, Out (131:1)" };
    const juce::StringArray write { "--write", "Pedal", "--yes" };
    const juce::StringArray writeAnyway { "--write", "Pedal", "--yes", "--ignore-other-senders" };

    // "senders on another device" shows that only connections to the chosen output count. "told to
    // go on" writes all the same but still names the sender, so its text is a note and not an
    // error. The wording also changes with the number: one program "is", two "are".
    const std::vector<Case> cases {
        { "no other sender", write, "Pedal", {}, false, ExitStatus::ok, 3, "", "" },
        { "one other sender", write, "Pedal", clock, false, ExitStatus::otherSenders, 0,
          "another program is connected to send to \"Pedal\": Clock Generator (130:0); quit or disconnect them, or give --ignore-other-senders; nothing was sent", "" },
        { "two named", write, "Pedal", two, false, ExitStatus::otherSenders, 0,
          "other programs are connected to send to \"Pedal\": Clock Generator (130:0); Sequencer, Out (131:1)", "" },
        { "told to go on", writeAnyway, "Pedal", clock, false, ExitStatus::ok, 3, "",
          "writing although another program is connected to send to \"Pedal\": Clock Generator (130:0)" },
        { "senders on another device", write, "Midi Through Port-0", two, false, ExitStatus::ok, 3, "", "" },
        { "held by another program", write, "Pedal", {}, true, ExitStatus::deviceNotOpened, 0,
          "the MIDI output \"Pedal\" could not be opened: another program is using \"Pedal\"; quit it and try again", "" },
        { "the option without a write", { "--list", "--ignore-other-senders" }, "Pedal", clock, false, ExitStatus::usage, 0,
          "--ignore-other-senders only goes with --write", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VirtualMidiPorts ports (twoOutputs());
        ports.setOtherSenders (c.sendersOn, c.senders);
        ports.setOutputHeld (1, c.held);
        TestImage image (smallImage());

        const auto result = runProgram (ports, image, c.arguments);

        EXPECT_EQ ((int) result.status, (int) c.status);
        EXPECT_EQ (ports.sent().size(), c.messagesSent);

        // Takes the text from the last line that carries the program's name. Notes may come before
        // it, so an error has to be the last thing said.
        const auto errorAt = result.err.rfind ("ruvudadud-cli: ");
        const auto lastLine = errorAt == std::string::npos ? std::string() : result.err.substr (errorAt);

        // A row without an error can still end in a prefixed note, so the test rules out "nothing
        // was sent", the words of a refusal, rather than any line at all.
        if (std::string (c.errorPart).empty())
            EXPECT_EQ (lastLine.find ("nothing was sent"), std::string::npos) << result.err;
        else
            EXPECT_NE (lastLine.find (c.errorPart), std::string::npos) << result.err;

        // The note about going on in spite of other senders must appear only in the row that asked
        // for it, and nowhere else.
        if (std::string (c.notePart).empty())
            EXPECT_EQ (result.err.find ("writing although"), std::string::npos) << result.err;
        else
            EXPECT_NE (result.err.find (c.notePart), std::string::npos) << result.err;
    }
}

// After the last message the system may take its time to close the output. The program must keep
// its waits short, say what it is waiting for and react to a stop, yet report the write as
// complete, because it was. The ports hold the close until the expected words have been printed.
TEST (CommandLineProgram, WhileTheSystemHoldsTheCloseAfterAWriteTheProgramSaysSoAndHearsAStop)
{
    struct Case
    {
        int signal;  // arrives while the close is held; 0: none
        const char* said;
    };

    for (const auto& c : { Case { SIGINT, "ruvudadud-cli: Ctrl+C: the write had ended; the system still holds the MIDI output \"Pedal\"" },
                           Case { SIGTERM, "ruvudadud-cli: SIGTERM: the write had ended;" },
                           Case { 0, "ruvudadud-cli: waiting: the system still holds the MIDI output \"Pedal\"" } })
    {
        SCOPED_TRACE (c.said);
        VirtualMidiPorts ports (twoOutputs());
        TestImage image (smallImage());
        std::ostringstream out, err;
        std::istringstream in;
        std::atomic<int> signal { 0 };
        bool saidWhileHeld = false;

        // The program's waits run here, on its own thread, as the signals would reach it.
        auto letIn = [&] (const std::function<void()>& wait)
        {
            // Held calls above zero mean that the write is over and the close is hanging, so the
            // signal arrives neither too early nor during the write itself.
            if (ports.heldSystemCalls() > 0)
            {
                // One step for each wait: the first sets the signal, later ones look for the words
                // it should bring. For the row without a signal, the search starts at once and
                // waits for the plain remark.
                if (c.signal != 0 && signal == 0)
                    signal = c.signal;
                else if (err.str().find (c.said) != std::string::npos)
                    saidWhileHeld = true;

                // Lets the close go through only after the words were seen, which proves that they
                // were printed while the system was still holding on, not afterwards.
                if (saidWhileHeld)
                    ports.holdSystem (false);
            }

            // Must run on every path, since this is the wait the program asked for; leaving it out
            // would turn its waiting into a busy loop.
            wait();
        };

        // A program that waited for the close itself would never call letIn again.
        juce::WaitableEvent finished;
        // The way out if letIn is no longer called: after 5 seconds the close is let go, the run
        // can end, and saidWhileHeld is still false, so the test fails instead of hanging.
        std::thread letGo ([&] { if (! finished.wait (5000)) ports.holdSystem (false); });

        // Set before the program exists, so that the hold is already in place when the write ends.
        ports.holdSystem (true, true);
        CommandLineProgram program (ports, image, { out, err, in, false }, { signal, letIn });
        const auto status = program.run ({ "--write", "Pedal", "--yes" });
        // Wakes the helper thread before joining it; otherwise a good run would take the full 5
        // seconds as well.
        finished.signal();
        letGo.join();

        EXPECT_TRUE (saidWhileHeld) << err.str();
        // A stop during the write gives 130 or 143, but here it comes after the last message, so
        // the status stays ok for all three rows.
        EXPECT_EQ ((int) status, (int) ExitStatus::ok) << "the write completed before the close";
        // Read after run has returned: the program may not leave while the output is still open,
        // even when it was told to stop.
        EXPECT_EQ (ports.openOutputCount(), 0) << "it ended before the close was done";
        EXPECT_EQ (ports.sent().size(), 3u);
    }
}
