/*
    A stand-in for a USB MIDI device that resets: a sequencer client with one port that takes
    MIDI, which at a chosen moment deletes its port and creates it again at once, with the same
    client number, port number and name. Whatever was connected to the old port is not connected
    to the new one, as after a real device's reset.

        resetting-device --name NAME [--ready FILE] [--started FILE] [--reset-after N]
                         [--reset-when FILE] [--timeout SEC] [--quiet-for SEC]

    --reset-after N   resets once N whole SysEx messages have arrived
    --reset-when FILE resets once FILE exists (looked for every 50 ms)
    --ready FILE      written once the port is there (and again, with "reset", after the reset)
    --started FILE    written once the first whole SysEx message has arrived
    --timeout SEC     gives up after SEC seconds (status 2)
    --quiet-for SEC   ends once nothing has arrived for SEC seconds after the reset (default 5)

    Prints "before N" (whole SysEx messages before the reset), "after N" and "after-bytes B"
    (what reached the new port), and "port C:P" for both ports.
*/

#include <alsa/asoundlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{
    using Clock = std::chrono::steady_clock;

    double secondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    bool exists (const std::string& path)
    {
        struct stat st {};
        return ! path.empty() && stat (path.c_str(), &st) == 0;
    }

    void writeFile (const std::string& path, const std::string& text)
    {
        if (! path.empty())
            std::ofstream (path) << text << "\n";
    }

    int makePort (snd_seq_t* seq, const char* name, int portNumber)
    {
        snd_seq_port_info_t* info = nullptr;
        snd_seq_port_info_alloca (&info);
        snd_seq_port_info_set_name (info, name);
        snd_seq_port_info_set_capability (info, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
        snd_seq_port_info_set_type (info, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);

        if (portNumber >= 0)
        {
            snd_seq_port_info_set_port (info, portNumber);
            snd_seq_port_info_set_port_specified (info, 1);
        }

        if (snd_seq_create_port (seq, info) < 0)
            return -1;

        return snd_seq_port_info_get_port (info);
    }
}

int main (int argc, char* argv[])
{
    std::string name = "Resetting Pedal", ready, started, resetWhen;
    long resetAfter = -1;
    double timeout = 240, quietFor = 5;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i], value = argv[i + 1];

        if (option == "--name") name = value;
        else if (option == "--ready") ready = value;
        else if (option == "--started") started = value;
        else if (option == "--reset-after") resetAfter = std::atol (value.c_str());
        else if (option == "--reset-when") resetWhen = value;
        else if (option == "--timeout") timeout = std::atof (value.c_str());
        else if (option == "--quiet-for") quietFor = std::atof (value.c_str());
        else { std::fprintf (stderr, "resetting-device: unknown option %s\n", option.c_str()); return 2; }
    }

    snd_seq_t* seq = nullptr;

    if (snd_seq_open (&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
    {
        std::fprintf (stderr, "resetting-device: no ALSA sequencer\n");
        return 2;
    }

    snd_seq_set_client_name (seq, name.c_str());
    const auto client = snd_seq_client_id (seq);
    const auto port = makePort (seq, name.c_str(), -1);

    if (port < 0)
        return 2;

    std::printf ("port %d:%d\n", client, port);
    std::fflush (stdout);
    writeFile (ready, "ready");

    long before = 0, after = 0, afterBytes = 0;
    bool reset = false;
    const auto start = Clock::now();
    auto lastArrival = Clock::now();

    for (;;)
    {
        if (secondsSince (start) > timeout)
        {
            std::printf ("timeout\n");
            break;
        }

        if (reset && secondsSince (lastArrival) > quietFor)
            break;

        if (! reset && (resetAfter >= 0 ? before >= resetAfter : exists (resetWhen)))
        {
            // Deleting the port ends every connection to it; the new one has none.
            snd_seq_delete_port (seq, port);

            if (makePort (seq, name.c_str(), port) != port)
            {
                std::printf ("the port could not be made again under %d\n", port);
                return 2;
            }

            reset = true;
            lastArrival = Clock::now();
            std::printf ("reset %d:%d\n", client, port);
            std::fflush (stdout);
            writeFile (ready, "reset");
        }

        pollfd fds[4];
        const auto count = snd_seq_poll_descriptors (seq, fds, 4, POLLIN);
        poll (fds, (nfds_t) count, 50);

        snd_seq_event_t* event = nullptr;

        while (snd_seq_event_input (seq, &event) >= 0 && event != nullptr)
        {
            if (event->type != SND_SEQ_EVENT_SYSEX)
                continue;

            const auto* bytes = static_cast<const unsigned char*> (event->data.ext.ptr);
            const auto length = (long) event->data.ext.len;
            const bool whole = length > 0 && bytes[length - 1] == 0xf7;

            if (reset)
            {
                afterBytes += length;
                after += whole ? 1 : 0;
                lastArrival = Clock::now();
            }
            else
            {
                before += whole ? 1 : 0;
            }
        }

        if (before > 0 && ! started.empty() && ! exists (started))
            writeFile (started, "started");
    }

    std::printf ("before %ld\nafter %ld\nafter-bytes %ld\n", before, after, afterBytes);
    snd_seq_close (seq);
    return 0;
}
