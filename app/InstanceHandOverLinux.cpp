#include "app/InstanceHandOver.h"

#include <juce_events/juce_events.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace
{
    constexpr size_t largestCommandLine = 64 * 1024;
    constexpr int answerTimeoutMs = 3000;
    constexpr int stopLimitMs = 2000;
    constexpr char taken = 'k';

    // An abstract socket: no file to leave behind. One per user and home folder (the
    // toolkit's own lock, a file in /var/tmp, is one per machine).
    sockaddr_un addressOf (socklen_t& length)
    {
        const auto name = "ruvudadud-hand-over-" + juce::String ((int) ::getuid()) + "-"
                          + juce::String::toHexString (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                           .getFullPathName().hashCode64());
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto bytes = juce::jmin ((size_t) name.getNumBytesAsUTF8(), sizeof (address.sun_path) - 1);
        std::memcpy (address.sun_path + 1, name.toRawUTF8(), bytes);
        length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + bytes);
        return address;
    }

    bool waitFor (int fd, short events, int timeoutMs)
    {
        pollfd p { fd, events, 0 };
        return ::poll (&p, 1, timeoutMs) == 1 && (p.revents & events) != 0;
    }

    struct Socket
    {
        int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        Socket() = default;
        explicit Socket (int accepted) : fd (accepted) {}
        Socket (const Socket&) = delete;
        Socket& operator= (const Socket&) = delete;

        ~Socket()
        {
            if (fd >= 0)
                ::close (fd);
        }
    };
}

bool InstanceHandOver::giveToRunningInstance (const juce::String& commandLine)
{
    Socket s;
    socklen_t length = 0;
    const auto address = addressOf (length);

    if (s.fd < 0 || ::connect (s.fd, reinterpret_cast<const sockaddr*> (&address), length) != 0)
        return false;

    const auto* bytes = commandLine.toRawUTF8();
    size_t left = juce::jmin ((size_t) commandLine.getNumBytesAsUTF8(), largestCommandLine);

    while (left > 0)
    {
        const auto sent = ::send (s.fd, bytes, left, MSG_NOSIGNAL);

        if (sent <= 0)
            return false;

        bytes += sent;
        left -= (size_t) sent;
    }

    ::shutdown (s.fd, SHUT_WR);

    char answer = 0;
    return waitFor (s.fd, POLLIN, answerTimeoutMs) && ::recv (s.fd, &answer, 1, 0) == 1 && answer == taken;
}

class InstanceHandOver::Receiver::Impl final : private juce::Thread
{
public:
    explicit Impl (std::function<void (const juce::String&)> receivedToCall)
        : Thread ("Instance hand-over")
        , received (std::move (receivedToCall))
    {
        socklen_t length = 0;
        const auto address = addressOf (length);

        // Taken already: another window of this user's and home folder listens, and a second
        // start goes to it.
        if (listener.fd < 0 || wake.fd < 0 || ::bind (listener.fd, reinterpret_cast<const sockaddr*> (&address), length) != 0
            || ::listen (listener.fd, 4) != 0)
            return;

        startThread();
    }

    ~Impl() override
    {
        // The wake ends every wait of the thread at once, that for a second start's words
        // (which may last answerTimeoutMs, longer than the stop limit) too: the program's end
        // is not held up, the toolkit never has to kill the thread, and an idle window is not
        // woken to look.
        signalThreadShouldExit();
        const std::uint64_t one = 1;
        juce::ignoreUnused (::write (wake.fd, &one, sizeof (one)));
        stopThread (stopLimitMs);
    }

private:
    /** Waits for fd to have something to read; false on the wake or the time-out. */
    bool readable (int fd, int timeoutMs) const
    {
        pollfd p[] { { fd, POLLIN, 0 }, { wake.fd, POLLIN, 0 } };
        return ::poll (p, 2, timeoutMs) > 0 && p[1].revents == 0 && (p[0].revents & POLLIN) != 0;
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            if (! readable (listener.fd, -1))
                continue;

            Socket peer (::accept4 (listener.fd, nullptr, nullptr, SOCK_CLOEXEC));

            if (peer.fd >= 0 && isSameUser (peer.fd))
                take (peer.fd);
        }
    }

    static bool isSameUser (int fd)
    {
        ucred credentials {};
        socklen_t size = sizeof (credentials);
        return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
    }

    void take (int fd)
    {
        juce::MemoryBlock text;
        char buffer[4096];

        while (text.getSize() <= largestCommandLine && readable (fd, answerTimeoutMs))
        {
            const auto got = ::recv (fd, buffer, sizeof (buffer), 0);

            if (got < 0)
                return;

            if (got == 0)
            {
                ::send (fd, &taken, 1, MSG_NOSIGNAL);
                juce::MessageManager::callAsync ([call = received, commandLine = text.toString()] { call (commandLine); });
                return;
            }

            text.append (buffer, (size_t) got);
        }
    }

    Socket listener;
    Socket wake { ::eventfd (0, EFD_CLOEXEC) };
    std::function<void (const juce::String&)> received;
};

InstanceHandOver::Receiver::Receiver (std::function<void (const juce::String&)> received)
    : impl (std::make_unique<Impl> (std::move (received)))
{
}

InstanceHandOver::Receiver::~Receiver() = default;
