/*
 * Checks two decisions on ALSA sequencer data built by hand, so no sequencer has to be opened.
 * endsConnection looks at one event and says whether it ends the connection between our port and
 * the device's. otherSendersAmong turns a list of senders into display names, without our own
 * client and without repeats. Both tests run through a table and report a failing row by its name.
 */
#include "transport/SequencerNoticesLinux.h"

#include <gtest/gtest.h>

namespace
{
    // ALSA keeps client and port in one byte each, hence the casts; values must lie between 0 and
    // 255.
    snd_seq_addr_t address (int client, int port)
    {
        snd_seq_addr_t a {};
        a.client = (unsigned char) client;
        a.port = (unsigned char) port;
        return a;
    }

    // For client and port events, which carry a single address in data.addr.
    snd_seq_event_t announcement (snd_seq_event_type_t type, snd_seq_addr_t about)
    {
        snd_seq_event_t event {};
        event.type = type;
        event.data.addr = about;
        return event;
    }

    // data is a union, so a subscription event fills connect, with its two ends, and not addr.
    snd_seq_event_t subscription (snd_seq_event_type_t type, snd_seq_addr_t sender, snd_seq_addr_t dest)
    {
        snd_seq_event_t event {};
        event.type = type;
        event.data.connect.sender = sender;
        event.data.connect.dest = dest;
        return event;
    }
}

// Ours is 128:0, the pedal's port 24:0.
TEST (SequencerNotices, OnlyTheEndOfThePedalsPortItsClientOrOurSubscriptionEndsTheConnection)
{
    const auto self = address (128, 0), device = address (24, 0);

    struct Case
    {
        const char* name;
        snd_seq_event_t event;
        bool ends;
    };

    // Most of the false rows differ from a true one in a single respect: 24:1 in the port, 23:0 in
    // the client, 129:0 in the sender. For a subscription both ends and their direction must
    // match, so device to self does not count.
    const Case cases[] {
        { "the pedal's client exits", announcement (SND_SEQ_EVENT_CLIENT_EXIT, address (24, 0)), true },
        { "another client exits", announcement (SND_SEQ_EVENT_CLIENT_EXIT, address (25, 0)), false },
        { "our own client exits", announcement (SND_SEQ_EVENT_CLIENT_EXIT, address (128, 0)), false },
        { "the pedal's port exits", announcement (SND_SEQ_EVENT_PORT_EXIT, address (24, 0)), true },
        { "another port of the pedal's client exits", announcement (SND_SEQ_EVENT_PORT_EXIT, address (24, 1)), false },
        { "the same port number of another client exits", announcement (SND_SEQ_EVENT_PORT_EXIT, address (23, 0)), false },
        { "a port starts", announcement (SND_SEQ_EVENT_PORT_START, address (24, 0)), false },
        { "a client starts", announcement (SND_SEQ_EVENT_CLIENT_START, address (24, 0)), false },
        { "a port changes", announcement (SND_SEQ_EVENT_PORT_CHANGE, address (24, 0)), false },
        { "our subscription goes", subscription (SND_SEQ_EVENT_PORT_UNSUBSCRIBED, self, device), true },
        { "another program's subscription to the pedal goes", subscription (SND_SEQ_EVENT_PORT_UNSUBSCRIBED, address (129, 0), device), false },
        { "our subscription to another port goes", subscription (SND_SEQ_EVENT_PORT_UNSUBSCRIBED, self, address (24, 1)), false },
        { "another port of ours loses its subscription", subscription (SND_SEQ_EVENT_PORT_UNSUBSCRIBED, address (128, 1), device), false },
        { "the other way round", subscription (SND_SEQ_EVENT_PORT_UNSUBSCRIBED, device, self), false },
        { "our subscription is made", subscription (SND_SEQ_EVENT_PORT_SUBSCRIBED, self, device), false },
    };

    // EXPECT lets the remaining rows run after a failure.
    for (const auto& c : cases)
        EXPECT_EQ (SequencerNotices::endsConnection (c.event, self, device), c.ends) << c.name;
}

TEST (SequencerNotices, OtherSendersAreNamedOnceEachWithTheirAddressAndOursLeftOut)
{
    using Sender = SequencerNotices::Sender;

    struct Case
    {
        const char* name;
        std::vector<Sender> senders;
        juce::StringArray named;
    };

    // The form is "client name, port name (client:port)". A port name that is empty or equal to
    // the client's is left out, and an empty client name becomes "client". Two ports of client 130
    // stay two entries because their addresses differ, while the same address listed twice gives
    // one.
    const Case cases[] {
        { "none", {}, {} },
        { "only ours", { { address (128, 0), "Ruvudadud by zavuded", "Pedal" } }, {} },
        { "a program's port", { { address (130, 0), "Clock Generator", "out" } }, { "Clock Generator, out (130:0)" } },
        { "a port named as its client", { { address (14, 0), "Midi Through", "Midi Through" } }, { "Midi Through (14:0)" } },
        { "no names", { { address (131, 2), "", "" } }, { "client (131:2)" } },
        { "ours among others",
          { { address (130, 0), "Clock", "" }, { address (128, 0), "Ruvudadud by zavuded", "Pedal" }, { address (16, 0), "Virtual Raw MIDI 0-0", "VirMIDI 0-0" } },
          { "Clock (130:0)", "Virtual Raw MIDI 0-0, VirMIDI 0-0 (16:0)" } },
        { "two ports of one client", { { address (130, 0), "Seq", "A" }, { address (130, 1), "Seq", "B" } }, { "Seq, A (130:0)", "Seq, B (130:1)" } },
        { "listed twice", { { address (130, 0), "Seq", "A" }, { address (130, 0), "Seq", "A" } }, { "Seq, A (130:0)" } },
    };

    // Our own sender is recognised by client number alone: the call gets 128 and no port.
    for (const auto& c : cases)
        EXPECT_EQ (SequencerNotices::otherSendersAmong (c.senders, 128), c.named) << c.name;
}
