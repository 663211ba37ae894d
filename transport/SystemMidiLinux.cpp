#include "transport/SystemMidi.h"

#include "transport/CardDeliveryCountLinux.h"
#include "transport/DeliveryWait.h"
#include "transport/MidiStreamSplitter.h"
#include "transport/SequencerNoticesLinux.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

/*
    Outputs go through a sequencer client of their own rather than the toolkit's: the toolkit
    drops the result of each send, and nothing of it tells whether its connection to the device
    still stands. A USB device that resets comes back under the same client number, port number
    and name, so the list cannot tell either; its connection (the subscription from our port to
    the device's) is gone, and the sequencer answers that in one query.

    The bytes go out as the toolkit sends them: each whole message encoded into one event (a
    SysEx message into one variable-length event), sent directly to the port's subscribers.

    A port of a sound card (a USB MIDI device, say) passes them on to the card's raw MIDI
    buffer as they are sent, and the driver takes them from there as fast as the device reads.
    For such a port the card's counters in /proc tell when they have left (see DeliveryWait);
    where they cannot be read, the bytes are given the time they take at a DIN link's speed and
    called unconfirmed. For any other port (a program's, Midi Through) the connection is all
    there is to know.

    The sequencer announces a port's end, its client's and a subscription's on its System
    Announce port; a listener of the port's own hears them (SequencerNotices), so the end of
    the device or of our connection is known at once, not only at the next question.
*/

namespace
{
    extern "C" void quietAlsaErrors (const char*, int, const char*, int, const char*, ...) {}

    std::atomic<bool> keptQuiet { false };

    snd_seq_t* openSequencer (int& error)
    {
        // The library prints its own lines for a failed open; the caller says what matters.
        snd_lib_error_set_handler (quietAlsaErrors);
        snd_seq_t* seq = nullptr;
        error = snd_seq_open (&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK);

        if (! keptQuiet)
            snd_lib_error_set_handler (nullptr);

        return error < 0 ? nullptr : seq;
    }

    bool parseAddress (const juce::String& identifier, snd_seq_addr_t& address)
    {
        // The toolkit's identifiers read "client-port".
        const auto client = identifier.upToFirstOccurrenceOf ("-", false, false);
        const auto port = identifier.fromFirstOccurrenceOf ("-", false, false);

        if (! client.containsOnly ("0123456789") || ! port.containsOnly ("0123456789")
            || client.isEmpty() || port.isEmpty() || client.length() > 3 || port.length() > 3)
            return false;

        const auto c = client.getIntValue(), p = port.getIntValue();

        if (c > 255 || p > 255)
            return false;

        address.client = (unsigned char) c;
        address.port = (unsigned char) p;
        return true;
    }

    class AlsaOutputPort final : public MidiOutputPort
    {
    public:
        /** card: the sound card whose raw MIDI device the port writes to, or -1. */
        AlsaOutputPort (snd_seq_t* seqToUse, int portToUse, snd_seq_addr_t deviceAddress, int card)
            : seq (seqToUse), device (deviceAddress)
        {
            self.client = (unsigned char) snd_seq_client_id (seq);
            self.port = (unsigned char) portToUse;

            if (card >= 0)
                cardOutputFile = RawMidiOutputState::fileFor (juce::File ("/proc/asound"), card, device.port);
        }

        ~AlsaOutputPort() override
        {
            stopListening();

            if (encoder != nullptr)
                snd_midi_event_free (encoder);

            // Closing the client removes its port and with it the connection.
            snd_seq_close (seq);
        }

        bool send (const void* data, std::size_t numBytes) override
        {
            bool handedOver = true;

            splitter.push (data, numBytes, [&] (const std::uint8_t* bytes, std::size_t size)
            {
                handedOver = sendMessage (bytes, size) && handedOver;
            });

            handedOverMs = clock.nowMs();
            return handedOver;
        }

        bool isConnected() override
        {
            if (endAnnounced())
                return false;

            snd_seq_port_subscribe_t* subscription = nullptr;
            snd_seq_port_subscribe_alloca (&subscription);
            snd_seq_port_subscribe_set_sender (subscription, &self);
            snd_seq_port_subscribe_set_dest (subscription, &device);
            return snd_seq_get_port_subscription (seq, subscription) == 0;
        }

        void startDeliveryCount() override
        {
            deliveryCount.start (readCardOutput());
        }

        DeliveryOutcome waitUntilDelivered (const std::function<bool()>& shouldStop) override
        {
            const DeliveryWait::Count count { cardOutputFile != juce::File(), deliveryCount.startTxBytes(),
                                              deliveryCount.addedBytes(), handedOverMs };
            const auto read = [this] { return DeliveryWait::Reading { isConnected(), readCardOutput() }; };

            return DeliveryWait::waitFor (count, read, shouldStop, {}, clock);
        }

        juce::StringArray otherSenders() override
        {
            return SequencerNotices::otherSendersAmong (SequencerNotices::sendersTo (seq, device), self.client);
        }

        bool endAnnounced() const override
        {
            return listener != nullptr && listener->hasEnded();
        }

        bool announcesEnd() const override
        {
            return listener != nullptr;
        }

        void whenEndAnnounced (std::function<void()> callback) override
        {
            const std::lock_guard<std::mutex> sl (endCallbackLock);
            endCallback = std::move (callback);
        }

        /** Starts hearing the sequencer's announcements; without them the questions remain. */
        void listenForEnd()
        {
            listener = SequencerNotices::EndListener::start (self, device, [this]
            {
                const std::lock_guard<std::mutex> sl (endCallbackLock);

                if (endCallback != nullptr)
                    endCallback();
            });
        }

    private:
        // First thing on closing: our own client's end is announced too, and nothing may hear it.
        void stopListening()
        {
            listener.reset();
        }

        std::optional<RawMidiOutputState> readCardOutput() const
        {
            if (cardOutputFile == juce::File())
                return std::nullopt;

            return RawMidiOutputState::read (cardOutputFile, RawMidiOutputState::subdeviceFor (device.port));
        }

        bool sendMessage (const std::uint8_t* bytes, std::size_t size)
        {
            // Room for the whole message, so a SysEx message becomes one event.
            if (encoder == nullptr || size > encoderSize)
            {
                if (encoder != nullptr)
                    snd_midi_event_free (encoder);

                encoder = nullptr;
                encoderSize = juce::jmax ((std::size_t) 1024, size);

                if (snd_midi_event_new (encoderSize, &encoder) < 0)
                {
                    encoder = nullptr;
                    return false;
                }
            }

            const auto* const message = bytes;

            snd_midi_event_reset_encode (encoder);
            auto remaining = (long) size;

            while (remaining > 0)
            {
                snd_seq_event_t event;
                snd_seq_ev_clear (&event);

                const auto used = snd_midi_event_encode (encoder, bytes, remaining, &event);

                if (used <= 0)
                    return false;

                bytes += used;
                remaining -= used;

                if (event.type == SND_SEQ_EVENT_NONE)
                    continue;  // not a whole event yet

                snd_seq_ev_set_source (&event, self.port);
                snd_seq_ev_set_subs (&event);
                snd_seq_ev_set_direct (&event);

                // Non-blocking: a full pool is an error here, as any other.
                if (snd_seq_event_output_direct (seq, &event) < 0)
                    return false;
            }

            deliveryCount.add (message, size);
            return true;
        }

        snd_seq_t* const seq;
        snd_seq_addr_t self {}, device;
        snd_midi_event_t* encoder = nullptr;
        std::size_t encoderSize = 0;
        MidiStreamSplitter splitter;

        juce::File cardOutputFile;  // empty unless the port is a sound card's
        const DeliveryWait::Clock clock = DeliveryWait::systemClock();
        double handedOverMs = 0.0;  // on that clock, when the last send returned
        CardDeliveryCount deliveryCount;

        std::mutex endCallbackLock;  // guards endCallback, held while it runs
        std::function<void()> endCallback;
        std::unique_ptr<SequencerNotices::EndListener> listener;  // null when announcements cannot be heard

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlsaOutputPort)
    };
}

std::unique_ptr<MidiOutputPort> SystemMidi::openOutput (const juce::MidiDeviceInfo& info, juce::String& whyNot)
{
    snd_seq_addr_t device {};

    if (! parseAddress (info.identifier, device))
        return {};

    int error = 0;
    auto* seq = openSequencer (error);

    if (seq == nullptr)
        return {};

    snd_seq_set_client_name (seq, JUCE_APPLICATION_NAME_STRING);

    const auto port = snd_seq_create_simple_port (seq, info.name.toRawUTF8(), SND_SEQ_PORT_CAP_READ,
                                                  SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);

    // The name is asked again after connecting: the numbers may have passed to another device
    // since the list was read.
    snd_seq_port_info_t* portInfo = nullptr;
    snd_seq_port_info_alloca (&portInfo);

    // Connecting to a card's port opens the card's raw MIDI device, which is busy while another
    // program has it open directly: the kernel answers EAGAIN there (EBUSY to a program that
    // opens the device itself without waiting).
    const auto connected = port < 0 ? port : snd_seq_connect_to (seq, port, device.client, device.port);

    if (connected == -EBUSY || connected == -EAGAIN)
        whyNot = MidiPorts::heldByAnotherProgram (info.name);

    if (connected < 0
        || snd_seq_get_any_port_info (seq, device.client, device.port, portInfo) < 0
        || juce::String::fromUTF8 (snd_seq_port_info_get_name (portInfo)) != info.name)
    {
        snd_seq_close (seq);
        return {};
    }

    // The kernel's client for a card's raw MIDI devices marks its ports as hardware; a virtual
    // card's ports (VirMIDI) are software, and their raw MIDI device is the other end.
    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_client_info_alloca (&clientInfo);
    int card = -1;

    if ((snd_seq_port_info_get_type (portInfo) & SND_SEQ_PORT_TYPE_HARDWARE) != 0
        && snd_seq_get_any_client_info (seq, device.client, clientInfo) >= 0)
        card = snd_seq_client_info_get_card (clientInfo);

    auto output = std::make_unique<AlsaOutputPort> (seq, port, device, card);
    output->listenForEnd();
    return output;
}

juce::String SystemMidi::unreachableReason()
{
    int error = 0;

    if (auto* seq = openSequencer (error))
    {
        snd_seq_close (seq);
        return {};
    }

    const juce::String why (std::strerror (-error));

    if (error == -ENOENT)
        return "the ALSA MIDI sequencer is not there (/dev/snd/seq does not exist: " + why
               + "); load it with \"modprobe snd-seq\" as root, or use a machine with MIDI";

    if (error == -EACCES || error == -EPERM)
        return "this user may not use the ALSA MIDI sequencer (/dev/snd/seq: " + why
               + "); add the user to the group that owns it (usually \"audio\") and log in again";

    return "the ALSA MIDI sequencer cannot be opened (/dev/snd/seq: " + why + ")";
}

void SystemMidi::keepLibraryQuiet()
{
    keptQuiet = true;
    snd_lib_error_set_handler (quietAlsaErrors);
}
