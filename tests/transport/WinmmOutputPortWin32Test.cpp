#include "transport/JuceMidiPorts.h"
#include "transport/SystemMidi.h"
#include "transport/WinmmOutputPortWin32.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    constexpr auto ok = MMSYSERR_NOERROR;

    /** An output driver that answers as told and writes down what it was handed. */
    class StandInOutput final : public WinmmCalls
    {
    public:
        MMRESULT shortAnswer = ok, longAnswer = ok, firstCloseAnswer = ok;
        int busyAnswers = 0;   // MIDIERR_NOTREADY for this many short messages first
        std::vector<std::string> calls;

        // Preparing and unpreparing leave no trace in the log, so the expected calls list only
        // messages, resets and closes.
        MMRESULT prepareHeader (HMIDIOUT, MIDIHDR&) override { return ok; }
        MMRESULT unprepareHeader (HMIDIOUT, MIDIHDR&) override { return ok; }

        MMRESULT longMessage (HMIDIOUT, MIDIHDR& h) override
        {
            calls.push_back ("long " + juce::String::toHexString (h.lpData, (int) h.dwBufferLength).toStdString());

            // An accepted buffer counts as played at once, so nothing has to wait for it; a
            // refused one keeps its flag clear.
            if (longAnswer == ok)
                h.dwFlags |= MHDR_DONE;

            return longAnswer;
        }

        MMRESULT shortMessage (HMIDIOUT, DWORD message) override
        {
            // A busy answer is not logged: with every try refused, the expected call list is
            // empty.
            if (busyAnswers > 0)
            {
                --busyAnswers;
                return MIDIERR_NOTREADY;
            }

            // The first MIDI byte sits in the lowest byte of the word, so 90 3c 40 is logged as
            // "short 403c90".
            calls.push_back ("short " + juce::String::toHexString ((int) message).toStdString());
            return shortAnswer;
        }

        MMRESULT reset (HMIDIOUT) override
        {
            calls.push_back ("reset");
            return ok;
        }

        MMRESULT close (HMIDIOUT) override
        {
            calls.push_back ("close");
            // Gives the set answer once and ok from then on, so a second close after a reset
            // succeeds.
            return std::exchange (firstCloseAnswer, ok);
        }
    };

    using Bytes = std::vector<std::uint8_t>;

    struct Case
    {
        const char* name;
        std::vector<Bytes> pieces;
        MMRESULT shortAnswer, longAnswer;
        int busyAnswers;
        bool listed;
        // The two can differ: for a device no longer listed the message is still handed over, yet
        // the connection ends.
        bool handedOver, connected;
        std::vector<std::string> calls;
    };

    // The pieces cut across message borders on purpose: in the first case 0x40 ends a note and
    // 0xf0 opens a SysEx in the same piece.
    const Case cases[] = {
        { "WholeMessagesFromPieces", { { 0x90, 0x3c }, { 0x40, 0xf0, 0x00 }, { 0x01, 0x02, 0xf7 }, { 0xb0, 0x07, 0x64 } },
          ok, ok, 0, true, true, true,
          { "short 403c90", "long f0 00 01 02 f7", "short 6407b0" } },
        { "RealTimeInsideSysex", { { 0xf0, 0x01, 0xf8, 0x02, 0xf7 } },
          ok, ok, 0, true, true, true,
          { "short f8", "long f0 01 02 f7" } },
        { "ShortMessageRefused", { { 0x90, 0x3c, 0x40 } },
          MMSYSERR_NODRIVER, ok, 0, true, false, false,
          { "short 403c90" } },
        { "LongMessageRefused", { { 0xf0, 0x01, 0xf7 } },
          ok, MMSYSERR_INVALHANDLE, 0, true, false, false,
          { "long f0 01 f7" } },
        { "BusyUntilTheLastTry", { { 0xc0, 0x05 } },
          ok, ok, WinmmOutputPort::shortMessageTries - 1, true, true, true,
          { "short 5c0" } },
        { "BusyForEveryTry", { { 0xc0, 0x05 } },
          ok, ok, WinmmOutputPort::shortMessageTries, true, false, false,
          {} },
        { "DeviceNoLongerListed", { { 0xc0, 0x05 } },
          ok, ok, 0, false, true, false,
          { "short 5c0" } },
    };

    class WinmmOutputPortSend : public ::testing::TestWithParam<Case> {};
}

// Each whole message goes out once, as winmm wants it; the first failure, or the device leaving
// the list, ends the connection, and a later send that goes through does not bring it back.
TEST_P (WinmmOutputPortSend, SendsWholeMessagesAndTellsALostDevice)
{
    const auto& c = GetParam();

    StandInOutput driver;
    driver.shortAnswer = c.shortAnswer;
    driver.longAnswer = c.longAnswer;
    driver.busyAnswers = c.busyAnswers;

    {
        WinmmOutputPort port (driver, nullptr, [&c] { return c.listed; });

        bool handedOver = true;

        // The send stands left of the && so that later pieces still go out after one has failed.
        for (const auto& piece : c.pieces)
            handedOver = port.send (piece.data(), piece.size()) && handedOver;

        EXPECT_EQ (handedOver, c.handedOver);
        EXPECT_EQ (port.isConnected(), c.connected);

        // From here the driver accepts everything, so a lost connection can only stay lost because
        // the port remembers it.
        driver.shortAnswer = driver.longAnswer = ok;
        const std::uint8_t clock = 0xf8;
        EXPECT_TRUE (port.send (&clock, 1));
        EXPECT_EQ (port.isConnected(), c.connected) << "after a send that went through";

        // Drops the entry of the extra clock byte, which is not part of the case's expected calls.
        driver.calls.pop_back();
        EXPECT_EQ (driver.calls, c.calls);
        driver.calls.clear();
    }

    // The log was cleared inside the block, so this is what the port's destructor did alone.
    EXPECT_EQ (driver.calls, std::vector<std::string> { "close" });
}

// The case name becomes part of the test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P (Driver, WinmmOutputPortSend, ::testing::ValuesIn (cases),
                          [] (const auto& info) { return std::string (info.param.name); });

// A long message the driver kept busies the output; closing resets it to get it back.
TEST (WinmmOutputPortClose, ResetsAnOutputStillPlaying)
{
    const struct { MMRESULT firstClose; std::vector<std::string> calls; } closes[] = {
        { ok,                  { "close" } },
        { MIDIERR_STILLPLAYING, { "close", "reset", "close" } },
    };

    for (const auto& c : closes)
    {
        StandInOutput driver;
        driver.firstCloseAnswer = c.firstClose;
        // The port is created and destroyed within this one statement, leaving only its closing
        // calls in the log.
        std::make_unique<WinmmOutputPort> (driver, nullptr, [] { return true; }).reset();
        EXPECT_EQ (driver.calls, c.calls);
    }
}

// The classic output is exclusive: winmm's answer for one another program holds has words of its own.
TEST (WinmmOutputPort, AnOutputHeldByAnotherProgramIsSaidInWords)
{
    const std::pair<MMRESULT, const char*> cases[] {
        { MMSYSERR_ALLOCATED, "another program is using \"Pedal\"" },
        { MMSYSERR_NOERROR, "" },
        { MMSYSERR_BADDEVICEID, "" },
        { MMSYSERR_NOMEM, "" },
        { MIDIERR_NODEVICE, "" },
    };

    for (const auto& [result, words] : cases)
        EXPECT_EQ (WinmmOutputPort::whyNotOpened (result, "Pedal"), juce::String (words)) << result;
}

// The system's winmm: an output opens only by an entry the system lists, with that name.
TEST (SystemMidiWin32, OpensOnlyAListedEntry)
{
    std::vector<juce::MidiDeviceInfo> unlisted { { "Not a device", "Not a device" } };

    // A real identifier under a changed name must be refused too, so matching the identifier alone
    // is not enough.
    for (const auto& listed : juce::MidiOutput::getAvailableDevices())
        unlisted.push_back ({ listed.name + " (gone)", listed.identifier });

    for (const auto& info : unlisted)
    {
        juce::String whyNot;
        EXPECT_TRUE (SystemMidi::openOutput (info, whyNot) == nullptr) << info.name;
        EXPECT_TRUE (whyNot.isEmpty()) << info.name;
        EXPECT_TRUE (JuceMidiPorts().openOutput (info) == nullptr) << info.name;
    }
}
