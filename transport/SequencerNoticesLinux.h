#pragma once

#include <juce_core/juce_core.h>

#include <alsa/asoundlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

/**
    What the ALSA sequencer tells about an output's device beyond sending to it: who else sends
    to the device's port, and, from the announcements of its System Announce port (0:1), the
    moment the port or its client ends or our subscription to it goes.
*/
namespace SequencerNotices
{
    /** A subscription that sends to a port, as the sequencer lists it. */
    struct Sender
    {
        snd_seq_addr_t address {};
        juce::String clientName, portName;
    };

    /** The senders that belong to other clients than ours, each once, as "client name (client:
        port)" with the port's name added where it is not the client's.
    */
    juce::StringArray otherSendersAmong (const std::vector<Sender>& senders, int ourClient);

    /** Every subscription that sends to the port at this address (SND_SEQ_QUERY_SUBS_WRITE). */
    std::vector<Sender> sendersTo (snd_seq_t* seq, snd_seq_addr_t port);

    /** True for an announcement that our port (self) no longer reaches the device's port: the
        port or its client has ended, or the subscription from self to it has gone.
    */
    bool endsConnection (const snd_seq_event_t& announcement, snd_seq_addr_t self, snd_seq_addr_t device);

    /**
        Listens to the announcements on a sequencer client and a thread of its own, from start
        until it is destroyed, and calls back once, on its thread, when one ends the connection
        from self to the device. The destructor wakes the thread and waits for it (a callback in
        progress included); the client it closes holds no subscription to a card, so closing it
        never waits on one.
    */
    class EndListener final
    {
    public:
        /** Null when the sequencer cannot be opened or its announcements cannot be heard. */
        static std::unique_ptr<EndListener> start (snd_seq_addr_t self, snd_seq_addr_t device, std::function<void()> ended);

        ~EndListener();

        bool hasEnded() const noexcept { return ended.load(); }

    private:
        EndListener (snd_seq_t*, int wakeFd, snd_seq_addr_t self, snd_seq_addr_t device, std::function<void()>);
        void run();

        snd_seq_t* const seq;
        const int wakeFd;
        const snd_seq_addr_t self, device;
        const std::function<void()> onEnd;
        std::atomic<bool> ended { false }, stopping { false };
        std::thread thread;

        JUCE_DECLARE_NON_COPYABLE (EndListener)
    };
}
