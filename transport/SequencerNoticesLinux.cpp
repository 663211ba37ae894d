/*
 * Asks the ALSA sequencer who sends to a port, and listens for the end of one connection.
 * sendersTo collects the subscriptions, and otherSendersAmong turns them into texts without our
 * own client's. EndListener::start opens a sequencer client of its own, subscribed to the system's
 * announcements, and its thread tests what arrives with endsConnection until one matches or the
 * destructor stops it. The destructor reaches that thread through an atomic flag and a wake
 * descriptor.
 */
#include "transport/SequencerNoticesLinux.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace SequencerNotices
{
    juce::StringArray otherSendersAmong (const std::vector<Sender>& senders, int ourClient)
    {
        juce::StringArray names;

        for (const auto& sender : senders)
        {
            if (sender.address.client == ourClient)
                continue;

            // Client Synth with port Out at 20:0 gives "Synth, Out (20:0)"; with a port also
            // called Synth it gives "Synth (20:0)". A client whose name could not be read still
            // shows by its address.
            auto name = sender.clientName.isNotEmpty() ? sender.clientName : juce::String ("client");

            if (sender.portName.isNotEmpty() && sender.portName != sender.clientName)
                name << ", " << sender.portName;

            name << " (" << (int) sender.address.client << ":" << (int) sender.address.port << ")";
            // A sender subscribed more than once gives the same text each time and is listed once.
            names.addIfNotAlreadyThere (name);
        }

        return names;
    }

    std::vector<Sender> sendersTo (snd_seq_t* seq, snd_seq_addr_t port)
    {
        std::vector<Sender> senders;

        snd_seq_query_subscribe_t* query = nullptr;
        // The alloca forms take stack memory that lasts until the function returns, so these three
        // are made once, outside the loop, and need no free.
        snd_seq_query_subscribe_alloca (&query);
        snd_seq_query_subscribe_set_root (query, &port);
        snd_seq_query_subscribe_set_type (query, SND_SEQ_QUERY_SUBS_WRITE);
        snd_seq_query_subscribe_set_index (query, 0);

        snd_seq_client_info_t* clientInfo = nullptr;
        snd_seq_client_info_alloca (&clientInfo);
        snd_seq_port_info_t* portInfo = nullptr;
        snd_seq_port_info_alloca (&portInfo);

        // A port with no senders answers the first query with an error.
        while (snd_seq_query_port_subscribers (seq, query) >= 0)
        {
            Sender sender;
            sender.address = *snd_seq_query_subscribe_get_addr (query);

            // A sender may go between the query and this lookup; it is then kept with an empty
            // name.
            if (snd_seq_get_any_client_info (seq, sender.address.client, clientInfo) >= 0)
                sender.clientName = juce::String::fromUTF8 (snd_seq_client_info_get_name (clientInfo)).trim();

            if (snd_seq_get_any_port_info (seq, sender.address.client, sender.address.port, portInfo) >= 0)
                sender.portName = juce::String::fromUTF8 (snd_seq_port_info_get_name (portInfo)).trim();

            senders.push_back (sender);
            // The index selects which subscription the next query answers with; going past the
            // last one makes the query fail, which ends the loop.
            snd_seq_query_subscribe_set_index (query, snd_seq_query_subscribe_get_index (query) + 1);
        }

        return senders;
    }

    namespace
    {
        bool same (const snd_seq_addr_t& a, const snd_seq_addr_t& b) noexcept
        {
            return a.client == b.client && a.port == b.port;
        }
    }

    // self matters only for a lost subscription: another program disconnecting from the same
    // device leaves our connection standing. A client's exit takes all its ports with it, so the
    // client number alone decides there.
    bool endsConnection (const snd_seq_event_t& announcement, snd_seq_addr_t self, snd_seq_addr_t device)
    {
        switch (announcement.type)
        {
            case SND_SEQ_EVENT_CLIENT_EXIT:
                return announcement.data.addr.client == device.client;

            case SND_SEQ_EVENT_PORT_EXIT:
                return same (announcement.data.addr, device);

            case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
                return same (announcement.data.connect.sender, self) && same (announcement.data.connect.dest, device);

            default:
                return false;
        }
    }

    //==============================================================================
    std::unique_ptr<EndListener> EndListener::start (snd_seq_addr_t self, snd_seq_addr_t device, std::function<void()> ended)
    {
        snd_seq_t* seq = nullptr;

        // Non-blocking, so that run can read until the queue is empty and then go back to poll,
        // where the wake descriptor is heard too.
        if (snd_seq_open (&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0)
            return {};

        snd_seq_set_client_name (seq, JUCE_APPLICATION_NAME_STRING " notices");

        // Not offered to other programs: it only hears the system's announcements.
        const auto port = snd_seq_create_simple_port (seq, "notices", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                      SND_SEQ_PORT_TYPE_APPLICATION);
        const auto wakeFd = eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);

        // Either of the two may have failed, so the descriptor is closed only if it was made;
        // closing the client also removes its port.
        if (port < 0 || wakeFd < 0
            || snd_seq_connect_from (seq, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0)
        {
            if (wakeFd >= 0)
                close (wakeFd);

            snd_seq_close (seq);
            return {};
        }

        // From here the listener owns the client and the descriptor, and its destructor closes
        // both.
        return std::unique_ptr<EndListener> (new EndListener (seq, wakeFd, self, device, std::move (ended)));
    }

    EndListener::EndListener (snd_seq_t* seqToUse, int wakeFdToUse, snd_seq_addr_t selfAddress, snd_seq_addr_t deviceAddress,
                              std::function<void()> callback)
        : seq (seqToUse), wakeFd (wakeFdToUse), self (selfAddress), device (deviceAddress), onEnd (std::move (callback))
    {
        // Started in the body, once the members that run reads have been set.
        thread = std::thread ([this] { run(); });
    }

    EndListener::~EndListener()
    {
        // The flag is set before the write, so the thread finds it true when poll returns. The
        // descriptor is never read back and stays readable, so a wake sent before the thread
        // reaches poll still counts.
        stopping = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write (wakeFd, &one, sizeof (one));
        // Both handles are closed only after the join, as run uses them until it returns. The
        // callback must not destroy the listener, because the thread would then be joining itself.
        thread.join();

        close (wakeFd);
        snd_seq_close (seq);
    }

    void EndListener::run()
    {
        juce::Thread::setCurrentThreadName ("MIDI notices");

        const auto count = snd_seq_poll_descriptors_count (seq, POLLIN);
        // Slot 0 is the wake descriptor and the sequencer's follow it, so with a count of 2 there
        // are three entries.
        std::vector<pollfd> fds ((std::size_t) juce::jmax (0, count) + 1);
        fds[0] = { wakeFd, POLLIN, 0 };

        if (count > 0)
            snd_seq_poll_descriptors (seq, fds.data() + 1, (unsigned int) count, POLLIN);

        while (! stopping && ! ended)
        {
            // A signal that interrupts poll is no failure: the read below finds nothing and the
            // loop waits again.
            if (poll (fds.data(), (nfds_t) fds.size(), -1) < 0 && errno != EINTR)
                return;

            // Everything that has arrived, then back to waiting.
            for (;;)
            {
                snd_seq_event_t* event = nullptr;
                const auto read = snd_seq_event_input (seq, &event);

                if (read < 0 || event == nullptr)
                    break;  // -EAGAIN: nothing more for now; -ENOSPC: an overrun, the next read goes on

                if (! ended && endsConnection (*event, self, device))
                {
                    // Set before the callback, so hasEnded already answers true inside it. It also
                    // keeps a later match in the same batch, such as the client's exit after its
                    // port's, from calling back again.
                    ended = true;
                    onEnd();
                }
            }
        }
    }
}
