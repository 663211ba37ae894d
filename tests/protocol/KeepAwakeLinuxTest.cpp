#include "app/MainWindowFixture.h"
#include "cli/CommandLineProgram.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "protocol/KeepAwake.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/TestImage.h"
#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

#include <sstream>

#include <unistd.h>

// Against the logind of the machine's system bus, or of the bus DBUS_SYSTEM_BUS_ADDRESS names
// (tests/protocol/KeepAwake.test.sh starts one of its own): the real hold, listed by
// systemd-inhibit while a pass runs and gone once it has ended.

namespace
{
    using Result = ProtocolBaseClass::PassResult;

    const juce::String what { "shutdown:sleep:idle:handle-lid-switch:handle-power-key:handle-suspend-key:handle-hibernate-key" };

    juce::String programName()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
    }

    /** The toolkit gives 0 for a child that has closed its output but not yet ended, so it is
        waited for first.
    */
    bool exitedWithZero (juce::ChildProcess& child)
    {
        return child.waitForProcessToFinish (10000) && child.getExitCode() == 0;
    }

    /** systemd-inhibit's list, or empty when no logind answers. */
    juce::String inhibitorList()
    {
        juce::ChildProcess list;

        if (! list.start (juce::StringArray { "systemd-inhibit", "--list", "--no-pager", "--no-legend" }))
            return {};

        const auto output = list.readAllProcessOutput();
        return exitedWithZero (list) ? output + "\n" : juce::String();
    }

    bool logindAnswers()
    {
        juce::ChildProcess list;
        return list.start (juce::StringArray { "systemd-inhibit", "--list", "--no-pager" }) && (list.readAllProcessOutput(), exitedWithZero (list));
    }

    /** Everything a line's WHAT column names, in whatever order logind lists it. */
    bool blocksAll (const juce::String& line)
    {
        for (const auto& word : juce::StringArray::fromTokens (line, " ", ""))
        {
            auto listed = juce::StringArray::fromTokens (word, ":", "");
            auto wanted = juce::StringArray::fromTokens (what, ":", "");
            listed.sort (false);
            wanted.sort (false);

            if (listed == wanted)
                return true;
        }

        return false;
    }

    /** Our line: this process, named as this program, the update's reason, everything it
        blocks, in block mode.
    */
    bool oursIsListed()
    {
        const auto pid = " " + juce::String ((int) ::getpid()) + " ";

        for (const auto& line : juce::StringArray::fromLines (inhibitorList()))
            if (line.contains (programName()) && line.contains (pid) && line.contains (KeepAwake::why) && blocksAll (line)
                && line.endsWith ("block"))
                return true;

        return false;
    }

    /** The real hold instead of the test program's stand-in. */
    struct RealHold
    {
        KeepAwake::ScopedStandIn real { [] (const juce::String& who) { return KeepAwake::takeFromSystem (who); } };
    };
}

TEST (KeepAwakeOnLogind, ListedDuringEveryPassAndGoneAfterIt)
{
    if (! logindAnswers())
        GTEST_SKIP() << "no logind answers on the system bus (tests/protocol/KeepAwake.test.sh starts one)";

    const RealHold realHold;

    struct Case
    {
        const char* name;
        std::function<void (RecordingInterface&, BasicSysexProtocolClass&)> atSecondMessage;  // on the worker
        Result result;
    };

    const std::vector<Case> cases {
        { "completed",   [] (RecordingInterface&, BasicSysexProtocolClass&) {},                     Result::completed },
        { "device gone", [] (RecordingInterface& p, BasicSysexProtocolClass&) { p.present = false; }, Result::deviceLost },
        { "stopped",     [] (RecordingInterface&, BasicSysexProtocolClass& p) { p.signalThreadShouldExit(); }, Result::stopped },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_FALSE (oursIsListed()) << "left over from before";

        RecordingInterface panel;
        TestImage image (TestImage::sysex ({ 9, 30, 30, 9 }));
        auto protocol = std::make_unique<BasicSysexProtocolClass> (&panel, &image);
        std::atomic<bool> listedDuring { false };

        panel.afterTx = [&] (std::size_t i)
        {
            if (i == 0)
                listedDuring = oursIsListed();
            else if (i == 1)
                c.atSecondMessage (panel, *protocol);
        };

        protocol->Upload();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! protocol->isThreadRunning(); }, 10000));

        EXPECT_EQ ((int) protocol->getPassResult(), (int) c.result);
        EXPECT_EQ (protocol->getKeepAwakeProblem(), juce::String());
        EXPECT_TRUE (listedDuring.load()) << inhibitorList();
        EXPECT_FALSE (oursIsListed()) << "still held after the pass:\n" << inhibitorList();
    }
}

TEST (KeepAwakeOnLogind, TheCommandLineProgramHoldsItOnlyWhileItWrites)
{
    if (! logindAnswers())
        GTEST_SKIP() << "no logind answers on the system bus (tests/protocol/KeepAwake.test.sh starts one)";

    const RealHold realHold;
    VirtualMidiPorts ports ({ "Pedal" });
    TestImage image (TestImage::sysex ({ 9, 300, 300, 9 }));
    std::ostringstream out, err;
    std::istringstream in;
    const std::atomic<int> never { 0 };
    std::atomic<bool> listedDuring { false };
    bool checked = false;

    CommandLineProgram program (ports, image, { out, err, in, false },
                                { never, [&] (const std::function<void()>& wait)
                                  {
                                      // Between the main thread's waits, once the write is under way.
                                      if (! checked && ! ports.sent().empty())
                                      {
                                          checked = true;
                                          listedDuring = oursIsListed();
                                      }

                                      wait();
                                  } },
                                PowerSupply::fromFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                             .getChildFile ("no-power-supplies")));

    ASSERT_EQ ((int) program.run ({ "--write", "1", "--yes" }), 0) << err.str();
    EXPECT_TRUE (listedDuring.load()) << inhibitorList();
    EXPECT_FALSE (oursIsListed()) << inhibitorList();
    EXPECT_EQ (err.str().find ("kept awake"), std::string::npos) << err.str();
}

// Where no logind answers: this machine, or a run with DBUS_SYSTEM_BUS_ADDRESS naming no bus
// (the bus library reads it once a process, so the script test runs this one on its own).
TEST (KeepAwakeOnLogind, WithNoSystemBusThePassSaysSoAndGoesOn)
{
    if (logindAnswers())
        GTEST_SKIP() << "a logind answers on the system bus";

    const RealHold realHold;

    RecordingInterface panel;
    TestImage image (TestImage::sysex ({ 9, 30, 9 }));
    auto protocol = std::make_unique<BasicSysexProtocolClass> (&panel, &image);

    protocol->Upload();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! protocol->isThreadRunning(); }, 10000));
    EXPECT_EQ ((int) protocol->getPassResult(), (int) Result::completed);
    EXPECT_EQ (panel.getTxCount(), 3u);
    EXPECT_TRUE (protocol->getKeepAwakeProblem().startsWith ("no system bus")) << protocol->getKeepAwakeProblem();
}

namespace
{
    /** The window, its update sending an image of about a second. */
    class KeepAwakeOnLogindWindow : public MainWindowFixture
    {
    protected:
        void SetUp() override
        {
            MainWindowFixture::SetUp();
            sendInstead (image);
            pick ("Pedal");
        }

        TestImage image { TestImage::sysex ({ 9, 300, 300, 300, 300, 300, 300, 9 }) };
    };
}

TEST_F (KeepAwakeOnLogindWindow, HeldDuringAnUpdateAndGoneWhenItCompletesOrTheWindowStopsIt)
{
    if (! logindAnswers())
        GTEST_SKIP() << "no logind answers on the system bus (tests/protocol/KeepAwake.test.sh starts one)";

    const RealHold realHold;

    for (const bool closed : { false, true })
    {
        SCOPED_TRACE (closed ? "stopped by the window's close" : "completed");
        ports.clearSent();
        click (updateButton());

        ASSERT_TRUE (MessageLoop::runUntil ([this] { return ports.sent().size() >= 2; }, 10000));
        EXPECT_TRUE (oursIsListed()) << inhibitorList();
        EXPECT_EQ (statusLabel()->getText(), juce::String ("Update progress: ") + BasicSysexProtocolClass::uploadingText)
            << "no word of a computer not kept awake";

        if (closed)
            content->stopUpload();  // what the window's close does first
        else
            ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! content->isUpdateRunning(); }, 10000));

        EXPECT_FALSE (oursIsListed()) << inhibitorList();
        EXPECT_EQ (ports.sent().size() == 8, ! closed);
    }
}
