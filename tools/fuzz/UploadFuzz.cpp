/*
    Fuzz target for the SysEx upload's message scan: the real protocol sends each input as its
    image through a recording panel, its worker pacing the messages as it does on a pedal.

    A well-formed image must go out as its own messages, whole, in order, from their places in
    the image, covering it exactly, and the pass must complete; any other image must send
    nothing and say it is damaged. Every pass must end.

    The pacing (n / 3 + 10 ms per message) is real, so inputs are kept small.

        scripts/fuzz.sh [seconds]
*/

#include "MessageWalk.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/MessageLoop.h"
#include "support/RecordingInterface.h"
#include "support/TestImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
    // At most 24 messages of at least 10 ms each; scripts/fuzz.sh passes the same -max_len.
    constexpr std::size_t maxImageSize = 48;

    // Far beyond any pass of maxImageSize bytes; a pass still running then never ends.
    constexpr double passLimitMs = 5000;

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "upload fuzz: %s\n", what);
        std::abort();
    }

    void check (bool condition, const char* what)
    {
        if (! condition)
            fail (what);
    }

    void checkWholePass (const RecordingInterface& panel, const TestImage& image, const MessageWalk::Walk& expected,
                         const BasicSysexProtocolClass& protocol)
    {
        const auto sent = panel.getSent();
        check (sent.size() == expected.messages.size(), "not one Tx per message");

        for (std::size_t i = 0; i < sent.size(); ++i)
        {
            const auto& message = expected.messages[i];
            const auto* place = image.getCodePtr() + message.start;

            check (sent[i].data == place, "a Tx not at its message's place in the image");
            check (sent[i].bytes.size() == message.length, "a Tx not of its message's length");
            check (std::equal (sent[i].bytes.begin(), sent[i].bytes.end(), place), "a Tx with other bytes than the image's");
            check (! sent[i].enabled, "a Tx while the panel was enabled");

            if (i > 0)
                check (sent[i].timeMs - sent[i - 1].timeMs >= (double) (expected.messages[i - 1].length / 3 + 10),
                       "a message sent before the previous one's pause was over");
        }

        check (protocol.getProgress() == ProtocolBaseClass::Done, "a whole pass that did not reach Done");
        check (protocol.getProgressText() == BasicSysexProtocolClass::completedText, "a whole pass not reported completed");
    }

    void checkRefusal (const RecordingInterface& panel, const BasicSysexProtocolClass& protocol)
    {
        check (panel.getTxCount() == 0, "sent part of a damaged image");
        check (protocol.getProgress() == 0.0, "progress for a damaged image");
        check (protocol.getProgressText() == BasicSysexProtocolClass::damagedImageText, "a damaged image not reported");
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Made once and kept to the end: the message manager, with this thread as the message thread.
    static juce::ScopedJuceInitialiser_GUI gui;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxImageSize)
        return -1;

    const auto expected = MessageWalk::walk (data, size);

    // The image holds a copy of exactly the input's length, so AddressSanitizer sees any read beyond it.
    RecordingInterface panel;
    TestImage image ({ data, data + size });
    auto protocol = std::make_unique<BasicSysexProtocolClass> (&panel, &image);

    protocol->Upload();

    if (! MessageLoop::runUntil ([&] { return ! protocol->isThreadRunning(); }, passLimitMs))
        fail ("the pass did not end");

    check (! protocol->isPassRunning(), "the worker returned with its pass still marked running");
    check (panel.isEnabledNow(), "the panel left disabled");

    if (expected.wellFormed)
        checkWholePass (panel, image, expected, *protocol);
    else
        checkRefusal (panel, *protocol);

    return 0;
}
