/*
 * Runs WinmmLongMessage::send against StandInDriver, which implements WinmmCalls with answers set
 * beforehand and records the order of the calls. Slow, stuck and failing drivers can so be played
 * without a device. Each row of the table says when the header is marked done and what each call
 * returns, and lists the calls, the outcome and the error text that must follow. A last test
 * checks how the time limit depends on the length.
 */
#include "transport/WinmmLongMessageWin32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;

    // When the driver sets MHDR_DONE in the header, the sign that it has finished with the buffer.
    enum class Finish
    {
        atOnce,         // done before midiOutLongMsg returns
        late,           // done 80 ms later, from the driver's own thread
        never,          // until a reset hands it back
        notEvenOnReset  // the driver keeps it whatever happens
    };

    /** A driver that answers each call as told and keeps what it was handed. */
    class StandInDriver final : public WinmmCalls
    {
    public:
        Finish finish = Finish::atOnce;
        MMRESULT prepareAnswer = MMSYSERR_NOERROR;
        MMRESULT longMessageAnswer = MMSYSERR_NOERROR;
        MMRESULT resetAnswer = MMSYSERR_NOERROR;
        MMRESULT unprepareAnswer = MMSYSERR_NOERROR;

        std::vector<std::string> calls;
        std::vector<char> bytesHanded;
        const char* bufferHanded = nullptr;
        // Kept from prepareHeader because reset receives only the device handle. It points to the
        // sender's header, so it is of use only during the send.
        MIDIHDR* header = nullptr;
        bool prepared = false;

        ~StandInDriver() override
        {
            // A joinable thread destroyed without a join would end the program.
            if (finisher.joinable())
                finisher.join();
        }

        MMRESULT prepareHeader (HMIDIOUT, MIDIHDR& h) override
        {
            calls.push_back ("prepare");
            header = &h;
            prepared = prepareAnswer == MMSYSERR_NOERROR;
            return prepareAnswer;
        }

        MMRESULT longMessage (HMIDIOUT, MIDIHDR& h) override
        {
            calls.push_back ("long");

            // A refused message is not recorded and never marked done, so finish plays no part.
            if (longMessageAnswer != MMSYSERR_NOERROR)
                return longMessageAnswer;

            // Copied, because the buffer belongs to the sender; bufferHanded is kept only to
            // compare the address.
            bytesHanded.assign (h.lpData, h.lpData + h.dwBufferLength);
            bufferHanded = h.lpData;

            if (finish == Finish::atOnce)
                markDone (h);
            else if (finish == Finish::late)
                finisher = std::thread ([&h] { std::this_thread::sleep_for (80ms); markDone (h); });

            return MMSYSERR_NOERROR;
        }

        MMRESULT reset (HMIDIOUT) override
        {
            calls.push_back ("reset");

            // Like midiOutReset, a successful reset gives back the pending buffer marked as done.
            if (resetAnswer == MMSYSERR_NOERROR && finish != Finish::notEvenOnReset)
                markDone (*header);

            return resetAnswer;
        }

        MMRESULT unprepareHeader (HMIDIOUT, MIDIHDR& h) override
        {
            calls.push_back ("unprepare");

            // As in Windows, a prepared header that is not done cannot be unprepared. This is
            // where NeverReturned gets its failure, though its unprepareAnswer is ok.
            if (prepared && (h.dwFlags & MHDR_DONE) == 0)
                return MIDIERR_STILLPLAYING;

            return unprepareAnswer;
        }

        // A long-message send makes neither call.
        MMRESULT shortMessage (HMIDIOUT, DWORD) override { calls.push_back ("short"); return MMSYSERR_NOERROR; }
        MMRESULT close (HMIDIOUT) override               { calls.push_back ("close"); return MMSYSERR_NOERROR; }

    private:
        static void markDone (MIDIHDR& h)
        {
            // Atomic, because the late thread sets the flag while the sender may be reading it;
            // the OR leaves the other flags as they are.
            InterlockedOr (reinterpret_cast<volatile LONG*> (&h.dwFlags), (LONG) MHDR_DONE);
        }

        std::thread finisher;
    };

    struct Case
    {
        const char* name;
        Finish finish;
        MMRESULT prepare, longMessage, reset, unprepare;
        bool sent;
        // The exact calls in order, so an extra or missing one fails the row.
        std::vector<std::string> calls;
        const char* errorMentions;
    };

    constexpr auto ok = MMSYSERR_NOERROR;
    // Well above the 80 ms of a late finish. The text expected in NeverDone contains this number,
    // so the two change together.
    constexpr auto limit = 300ms;

    // Once prepare has succeeded, unprepare follows whatever happens in between. The first failure
    // is the one reported: in ResetFails and LongMessageFails the header is not done, so unprepare
    // answers MIDIERR_STILLPLAYING as well, yet the error names the earlier call. In NeverReturned
    // the reset succeeds, and the error comes from unprepare.
    const Case cases[] = {
        { "DoneAtOnce",            Finish::atOnce,         ok, ok, ok, ok, true,  { "prepare", "long", "unprepare" }, "" },
        { "DoneLate",              Finish::late,           ok, ok, ok, ok, true,  { "prepare", "long", "unprepare" }, "" },
        { "NeverDone",             Finish::never,          ok, ok, ok, ok, false, { "prepare", "long", "reset", "unprepare" }, "did not take the message within 300 ms" },
        { "NeverReturned",         Finish::notEvenOnReset, ok, ok, ok, ok, false, { "prepare", "long", "reset", "unprepare" }, "midiOutUnprepareHeader failed" },
        { "PrepareFails",          Finish::atOnce,         MMSYSERR_NOMEM, ok, ok, ok, false, { "prepare" }, "midiOutPrepareHeader failed" },
        { "LongMessageFails",      Finish::atOnce,         ok, MMSYSERR_INVALHANDLE, ok, ok, false, { "prepare", "long", "unprepare" }, "midiOutLongMsg failed" },
        { "ResetFails",            Finish::never,          ok, ok, MMSYSERR_NODRIVER, ok, false, { "prepare", "long", "reset", "unprepare" }, "midiOutReset failed" },
        { "UnprepareFails",        Finish::atOnce,         ok, ok, ok, MMSYSERR_INVALHANDLE, false, { "prepare", "long", "unprepare" }, "midiOutUnprepareHeader failed" },
    };

    class WinmmLongMessageSend : public ::testing::TestWithParam<Case> {};
}

// The send returns within its limit (plus the second a reset may take) whatever the driver
// does, says why when the message did not go, and hands over a whole copy of the bytes.
TEST_P (WinmmLongMessageSend, EndsInTimeAndReportsEachFailure)
{
    const auto& c = GetParam();
    // The zeros right after F0 would cut the message short if it were copied as a C string.
    const std::vector<std::uint8_t> message { 0xf0, 0x00, 0x00, 0x00, 0x01, 0x02, 0x7f, 0xf7 };

    StandInDriver driver;
    driver.finish = c.finish;
    driver.prepareAnswer = c.prepare;
    driver.longMessageAnswer = c.longMessage;
    driver.resetAnswer = c.reset;
    driver.unprepareAnswer = c.unprepare;

    const auto start = Clock::now();
    // The handle can be null because StandInDriver ignores it.
    const auto result = WinmmLongMessage::send (driver, nullptr, message.data(), message.size(), limit);
    const auto took = Clock::now() - start;

    EXPECT_EQ (result.sent, c.sent);
    EXPECT_EQ (driver.calls, c.calls);
    // 1800 ms in all: the limit, one second for the reset and half a second for a busy machine.
    EXPECT_LT (took, limit + 1500ms) << "the send was not bounded";

    if (c.sent)
    {
        EXPECT_TRUE (result.error.isEmpty()) << result.error;
    }
    else
    {
        EXPECT_TRUE (result.error.contains (c.errorMentions)) << result.error;
    }

    if (c.finish == Finish::late && c.sent)
    {
        EXPECT_GE (took, 80ms) << "returned before the driver was done";
    }

    // ResetFails belongs here too, since its finish is also never.
    if (c.finish == Finish::never || c.finish == Finish::notEvenOnReset)
    {
        EXPECT_GE (took, limit) << "gave up before the limit";
    }

    // In the other rows the driver accepted no message, so there are no bytes to compare.
    if (c.longMessage == ok && c.prepare == ok)
    {
        EXPECT_EQ (driver.bytesHanded, std::vector<char> (message.begin(), message.end()));
        // A driver may hold on to the buffer after the send has given up, so it must not be the
        // caller's memory.
        EXPECT_NE (driver.bufferHanded, reinterpret_cast<const char*> (message.data())) << "the driver got the caller's buffer";
    }
}

INSTANTIATE_TEST_SUITE_P (Driver, WinmmLongMessageSend, ::testing::ValuesIn (cases),
                          [] (const auto& info) { return std::string (info.param.name); });

// The bound grows with the length at twice the wire's time, so a slow but working device
// always finishes in time: 599 bytes take 192 ms on a MIDI cable.
TEST (WinmmLongMessageSend, LimitLeavesRoomForTheWire)
{
    EXPECT_EQ (WinmmLongMessage::limitFor (0), 1000ms);
    // 599 bytes of 10 bits at 31250 bits a second take 191.7 ms. The test uses 191, which leaves
    // room for rounding down, and so asks for at least 1382 ms.
    EXPECT_GE (WinmmLongMessage::limitFor (599), 1000ms + 2 * 191ms);
    EXPECT_LT (WinmmLongMessage::limitFor (599), 2000ms);
}
