/*
    A USB MIDI device that takes bytes no faster than a DIN MIDI link carries them (3125 bytes a
    second), as a USB-to-DIN interface does: a function of a USB gadget in user space, through
    FunctionFS. The host's USB MIDI driver sends it USB-MIDI 1.0 event packets (4 bytes each) on
    a bulk OUT endpoint; this program reads them in small pieces, paced, so that the host side's
    buffers fill as behind a slow link.

        slow-usb-midi-device --ffs DIR --out FILE [--log FILE] [--ready FILE]
                             [--bytes-per-second N] [--unplug-when FILE]

    --ffs DIR             where the function's FunctionFS is mounted (ep0 there)
    --out FILE            the MIDI bytes received, unpacked from the 4-byte USB-MIDI packets
    --log FILE            a line for each piece read ("t_ms received_total") and for each event
                          of the function ("t_ms event ENABLE"); t_ms from the program's start
    --ready FILE          written once the descriptors are taken (the gadget may then be bound)
    --bytes-per-second N  the link's speed (3125, MIDI's 31250 baud at 10 bits a byte)
    --unplug-when FILE    once FILE holds "BYTES PATH": when BYTES bytes have been received
                          since the start, writes an empty line to PATH (the gadget's UDC file:
                          the device is pulled at that byte, sooner than a script could) and
                          removes FILE

    It runs until SIGTERM or SIGINT; a disconnect and a new connection do not end it.
*/

#include <linux/usb/functionfs.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{
    std::atomic<bool> stopRequested { false };

    void requestStop (int) { stopRequested = true; }

    using Clock = std::chrono::steady_clock;
    const auto programStart = Clock::now();

    long millisecondsSinceStart()
    {
        return (long) std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - programStart).count();
    }

    //==============================================================================
    // Descriptors, little-endian byte by byte: the MIDI class's own layouts.
    class DescriptorWriter final
    {
    public:
        void u8 (int value)  { bytes.push_back ((std::uint8_t) value); }
        void u16 (int value) { u8 (value & 0xff); u8 ((value >> 8) & 0xff); }
        void u32 (std::uint32_t value) { u16 ((int) (value & 0xffff)); u16 ((int) (value >> 16)); }

        void list (std::initializer_list<int> values)
        {
            for (auto v : values)
                u8 (v);
        }

        std::vector<std::uint8_t> bytes;
    };

    constexpr int outEndpoint = 0x01, inEndpoint = 0x82;
    constexpr int queuedPackets = 6;   // what the device holds beyond what its link is sending
    constexpr int descriptorsPerSpeed = 3;

    // One speed's set: only the bulk packet size differs (64 at full speed, 512 at high speed).
    // FunctionFS takes no audio-class descriptors (it refuses the MIDI class's jack and endpoint
    // descriptors), so the interface is vendor-specific with two bulk endpoints, as on the USB
    // MIDI interfaces whose IDs snd-usb-audio lists with their endpoints (see usb-midi-gadget).
    void addFunctionDescriptors (DescriptorWriter& d, int bulkPacketSize)
    {
        d.list ({ 9, 0x04, 0, 0, 2, 0xff, 0x00, 0x00, 0 });
        d.list ({ 7, 0x05, outEndpoint, 0x02 }); d.u16 (bulkPacketSize); d.u8 (0);
        d.list ({ 7, 0x05, inEndpoint, 0x02 }); d.u16 (bulkPacketSize); d.u8 (0);
    }

    std::vector<std::uint8_t> functionDescriptors()
    {
        DescriptorWriter body;
        body.u32 (FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC);
        body.u32 (descriptorsPerSpeed);
        body.u32 (descriptorsPerSpeed);
        addFunctionDescriptors (body, 64);
        addFunctionDescriptors (body, 512);

        DescriptorWriter all;
        all.u32 (FUNCTIONFS_DESCRIPTORS_MAGIC_V2);
        all.u32 ((std::uint32_t) (8 + body.bytes.size()));
        all.bytes.insert (all.bytes.end(), body.bytes.begin(), body.bytes.end());
        return all.bytes;
    }

    std::vector<std::uint8_t> functionStrings()
    {
        // No strings: every index above is 0.
        DescriptorWriter d;
        d.u32 (FUNCTIONFS_STRINGS_MAGIC);
        d.u32 (16);
        d.u32 (0);
        d.u32 (0);
        return d.bytes;
    }

    bool writeAll (int fd, const std::vector<std::uint8_t>& bytes)
    {
        return write (fd, bytes.data(), bytes.size()) == (ssize_t) bytes.size();
    }

    //==============================================================================
    // MIDI bytes in a USB-MIDI event packet, by its code index number (the low nibble of byte 0).
    int midiBytesInPacket (std::uint8_t header)
    {
        static constexpr int counts[16] = { 0, 0, 2, 3, 3, 1, 2, 3, 3, 3, 3, 3, 2, 2, 3, 1 };
        return counts[header & 0x0f];
    }

    class Log final
    {
    public:
        explicit Log (const std::string& path)
            : file (path.empty() ? nullptr : std::fopen (path.c_str(), "w")) {}

        ~Log()
        {
            if (file != nullptr)
                std::fclose (file);
        }

        void line (const char* format, long a, long b = 0)
        {
            if (file == nullptr)
                return;

            std::fprintf (file, format, a, b);
            std::fflush (file);
        }

        void event (const char* name)
        {
            if (file != nullptr)
            {
                std::fprintf (file, "%ld event %s\n", millisecondsSinceStart(), name);
                std::fflush (file);
            }
        }

    private:
        std::FILE* file;
    };

    // A pull asked for at a byte count: "BYTES PATH" in the file, looked for after each read.
    class PlannedUnplug final
    {
    public:
        explicit PlannedUnplug (std::string fileToWatch) : file (std::move (fileToWatch)) {}

        void check (long received, Log& log)
        {
            // Read each time: a plan taken back (the file removed) is forgotten.
            auto* f = file.empty() ? nullptr : std::fopen (file.c_str(), "r");

            if (f == nullptr)
                return;

            long atByte = -1;
            char udcFile[512] = {};
            const auto parsed = std::fscanf (f, "%ld %511s", &atByte, udcFile) == 2;
            std::fclose (f);

            if (! parsed || received < atByte)
                return;

            std::remove (file.c_str());
            log.line ("%ld unplugged at byte %ld\n", millisecondsSinceStart(), received);

            if (auto* udc = std::fopen (udcFile, "w"))
            {
                std::fputs ("\n", udc);
                std::fclose (udc);
            }
        }

    private:
        std::string file;
    };

    const char* eventName (int type)
    {
        switch (type)
        {
            case FUNCTIONFS_BIND:    return "BIND";
            case FUNCTIONFS_UNBIND:  return "UNBIND";
            case FUNCTIONFS_ENABLE:  return "ENABLE";
            case FUNCTIONFS_DISABLE: return "DISABLE";
            case FUNCTIONFS_SETUP:   return "SETUP";
            case FUNCTIONFS_SUSPEND: return "SUSPEND";
            case FUNCTIONFS_RESUME:  return "RESUME";
            default:                 return "OTHER";
        }
    }

    // The function's events must be read as they come; a class request (none is expected) is
    // refused by answering in the wrong direction, which stalls it.
    void watchEvents (int ep0, Log& log)
    {
        while (! stopRequested)
        {
            pollfd p { ep0, POLLIN, 0 };

            if (poll (&p, 1, 100) <= 0)
                continue;

            usb_functionfs_event events[4];
            const auto got = read (ep0, events, sizeof (events));

            if (got <= 0)
                continue;

            for (int i = 0; i < (int) (got / (ssize_t) sizeof (events[0])); ++i)
            {
                log.event (eventName (events[i].type));

                if (events[i].type == FUNCTIONFS_SETUP)
                {
                    if (events[i].u.setup.bRequestType & 0x80)
                        (void) ! read (ep0, nullptr, 0);
                    else
                        (void) ! write (ep0, nullptr, 0);
                }
            }
        }
    }

    void sleepUntil (const timespec& when)
    {
        while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR && ! stopRequested) {}
    }

    timespec monotonicNow()
    {
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        return now;
    }

    double seconds (const timespec& t) { return (double) t.tv_sec + (double) t.tv_nsec / 1e9; }

    timespec fromSeconds (double s)
    {
        timespec t {};
        t.tv_sec = (time_t) s;
        t.tv_nsec = (long) ((s - (double) t.tv_sec) * 1e9);
        return t;
    }
}

int main (int argc, char* argv[])
{
    std::string ffs, outPath, logPath, ready, unplugWhen;
    double bytesPerSecond = 3125;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i], value = argv[i + 1];

        if (option == "--ffs") ffs = value;
        else if (option == "--out") outPath = value;
        else if (option == "--log") logPath = value;
        else if (option == "--ready") ready = value;
        else if (option == "--unplug-when") unplugWhen = value;
        else if (option == "--bytes-per-second") bytesPerSecond = std::atof (value.c_str());
        else { std::fprintf (stderr, "slow-usb-midi-device: unknown option %s\n", option.c_str()); return 2; }
    }

    if (ffs.empty() || outPath.empty() || bytesPerSecond <= 0)
    {
        std::fprintf (stderr, "usage: slow-usb-midi-device --ffs DIR --out FILE [--log FILE] [--ready FILE] [--bytes-per-second N]\n");
        return 2;
    }

    struct sigaction action {};
    action.sa_handler = requestStop;
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);

    const auto ep0 = open ((ffs + "/ep0").c_str(), O_RDWR);

    if (ep0 < 0 || ! writeAll (ep0, functionDescriptors()) || ! writeAll (ep0, functionStrings()))
    {
        std::fprintf (stderr, "slow-usb-midi-device: %s/ep0 did not take the descriptors: %s\n", ffs.c_str(), std::strerror (errno));
        return 1;
    }

    // ep1 is the OUT endpoint, ep2 the IN one, in the order the descriptors name them; the IN
    // one is held open and never written: the device has nothing to say.
    const auto fromHost = open ((ffs + "/ep1").c_str(), O_RDONLY);
    const auto toHost = open ((ffs + "/ep2").c_str(), O_WRONLY);
    const auto out = open (outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    if (fromHost < 0 || toHost < 0 || out < 0)
    {
        std::fprintf (stderr, "slow-usb-midi-device: cannot open the endpoints or %s: %s\n", outPath.c_str(), std::strerror (errno));
        return 1;
    }

    Log log (logPath);

    if (! ready.empty())
        close (open (ready.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));

    std::thread events (watchEvents, ep0, std::ref (log));
    PlannedUnplug plannedUnplug (unplugWhen);

    // One USB packet a read (64 bytes at full speed: at most 48 MIDI bytes, 15 ms of the link):
    // a smaller read would not hold the packet, a larger one would wait for the next packet.
    std::uint8_t packets[512];
    std::size_t packetSize = 0;
    long received = 0;
    double linkFreeAt = 0;

    while (! stopRequested)
    {
        // The size is the connection's (full or high speed): asked again after each disconnect.
        if (packetSize == 0)
        {
            usb_endpoint_descriptor descriptor {};

            if (ioctl (fromHost, FUNCTIONFS_ENDPOINT_DESC, &descriptor) == 0)
                packetSize = std::min (sizeof (packets), (std::size_t) descriptor.wMaxPacketSize);
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (20));

            continue;
        }

        const auto got = read (fromHost, packets, packetSize);

        if (got < 0)
        {
            // Disconnected: wait for the next connection.
            if (errno != EINTR)
                packetSize = 0;

            continue;
        }

        std::uint8_t midi[sizeof (packets)];
        int count = 0;

        for (ssize_t p = 0; p + 4 <= got; p += 4)
            for (int k = 0; k < midiBytesInPacket (packets[p]); ++k)
                midi[count++] = packets[p + 1 + k];

        if (count == 0)
            continue;

        if (write (out, midi, (size_t) count) != count)
            break;

        received += count;
        log.line ("%ld %ld\n", millisecondsSinceStart(), received);
        plannedUnplug.check (received, log);

        // The link sends these bytes from when it is free. The next read is asked for while
        // packets for a few more full packets' time are still to go out, as a device with a
        // small queue does: a read can take the emulated controller tens of milliseconds to
        // fill, and the link would idle meanwhile.
        const auto queueTime = queuedPackets * (double) packetSize / 4 * 3 / bytesPerSecond;
        linkFreeAt = std::max (linkFreeAt, seconds (monotonicNow())) + count / bytesPerSecond;
        sleepUntil (fromSeconds (linkFreeAt - queueTime));
    }

    stopRequested = true;
    events.join();
    close (out);
    close (toHost);
    close (fromHost);
    close (ep0);
    return 0;
}
