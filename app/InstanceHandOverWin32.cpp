#include "app/InstanceHandOver.h"

#include <juce_events/juce_events.h>

#include <windows.h>

// A named pipe of our own carries a second start's command line, as the socket does on Linux:
// one per user and home folder, local clients only. Its default security lets only its creator
// (and the system's administrators) write to it, so another user's second start cannot hand
// anything over. The toolkit's single-instance service still stops a second start that finds
// no pipe (a window just starting), with the command line as the system gave it.
namespace
{
    constexpr DWORD largestCommandLine = 64 * 1024;
    constexpr DWORD answerTimeoutMs = 3000;
    constexpr int stopLimitMs = 2000;
    constexpr char taken = 'k';

    juce::String pipeName()
    {
        const auto who = juce::SystemStats::getLogonName() + "|"
                         + juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        return "\\\\.\\pipe\\ruvudadud-hand-over-" + juce::String::toHexString (who.hashCode64());
    }

    struct Handle
    {
        HANDLE h = INVALID_HANDLE_VALUE;

        Handle() = default;
        explicit Handle (HANDLE handle) : h (handle == nullptr ? INVALID_HANDLE_VALUE : handle) {}
        Handle (const Handle&) = delete;
        Handle& operator= (const Handle&) = delete;

        ~Handle()
        {
            if (isOpen())
                ::CloseHandle (h);
        }

        bool isOpen() const { return h != INVALID_HANDLE_VALUE; }
    };

    bool writeAll (HANDLE h, const void* data, DWORD size)
    {
        DWORD written = 0;
        return ::WriteFile (h, data, size, &written, nullptr) && written == size;
    }
}

bool InstanceHandOver::giveToRunningInstance (const juce::String& commandLine)
{
    const auto name = pipeName();
    const auto open = [&name] { return ::CreateFileW (name.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr); };
    Handle pipe { open() };

    // The window serves one second start at a time; another is being served.
    if (! pipe.isOpen() && ::GetLastError() == ERROR_PIPE_BUSY && ::WaitNamedPipeW (name.toWideCharPointer(), answerTimeoutMs))
        pipe.h = open();

    if (! pipe.isOpen())
        return false;

    // Its length first, then its bytes: the pipe has no end of one side alone.
    const auto length = (DWORD) juce::jmin ((size_t) commandLine.getNumBytesAsUTF8(), (size_t) largestCommandLine);

    if (! writeAll (pipe.h, &length, sizeof (length)) || ! writeAll (pipe.h, commandLine.toRawUTF8(), length))
        return false;

    char answer = 0;
    DWORD read = 0;
    return ::ReadFile (pipe.h, &answer, 1, &read, nullptr) && read == 1 && answer == taken;
}

class InstanceHandOver::Receiver::Impl final : private juce::Thread
{
public:
    explicit Impl (std::function<void (const juce::String&)> receivedToCall)
        : Thread ("Instance hand-over")
        , received (std::move (receivedToCall))
    {
        // The first instance of the name, or none: taken already, another window of this user
        // and home folder listens, and a second start goes to it.
        pipe.h = ::CreateNamedPipeW (pipeName().toWideCharPointer(),
                                     PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                     1, 4096, 4096, 0, nullptr);

        if (pipe.isOpen() && wake.isOpen() && done.isOpen())
            startThread();
    }

    ~Impl() override
    {
        // The wake ends every wait of the thread at once, that for a second start's words
        // too: the program's end is not held up and the toolkit never has to kill the thread.
        signalThreadShouldExit();
        ::SetEvent (wake.h);
        stopThread (stopLimitMs);
    }

private:
    /** Runs one overlapped call on the pipe to its end; false on a failure, the wake or the
        time-out (the call is then cancelled). */
    bool complete (BOOL started, DWORD timeoutMs, DWORD* transferred = nullptr)
    {
        DWORD count = 0;

        if (! started && ::GetLastError() != ERROR_IO_PENDING)
            return ::GetLastError() == ERROR_PIPE_CONNECTED;

        HANDLE events[] { done.h, wake.h };

        if (::WaitForMultipleObjects (2, events, FALSE, timeoutMs) != WAIT_OBJECT_0)
        {
            ::CancelIo (pipe.h);
            ::GetOverlappedResult (pipe.h, &overlapped, &count, TRUE);
            return false;
        }

        const auto ok = ::GetOverlappedResult (pipe.h, &overlapped, &count, FALSE) != 0;

        if (transferred != nullptr)
            *transferred = count;

        return ok;
    }

    OVERLAPPED* fresh()
    {
        overlapped = {};
        overlapped.hEvent = done.h;
        ::ResetEvent (done.h);
        return &overlapped;
    }

    bool readExactly (void* into, DWORD size)
    {
        auto* bytes = static_cast<char*> (into);

        while (size > 0)
        {
            DWORD got = 0;

            if (! complete (::ReadFile (pipe.h, bytes, size, nullptr, fresh()), answerTimeoutMs, &got) || got == 0)
                return false;

            bytes += got;
            size -= got;
        }

        return true;
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            if (! complete (::ConnectNamedPipe (pipe.h, fresh()), INFINITE))
            {
                ::DisconnectNamedPipe (pipe.h);
                wait (100);  // a pipe that keeps failing is not asked again at once
                continue;
            }

            // What is not read when the pipe is cut is lost: let the second start read the
            // answer and close its side first.
            if (take())
            {
                char rest = 0;
                complete (::ReadFile (pipe.h, &rest, 1, nullptr, fresh()), answerTimeoutMs);
            }

            ::DisconnectNamedPipe (pipe.h);
        }
    }

    /** Reads a command line and answers it; false when there was none to take. */
    bool take()
    {
        DWORD length = 0;

        if (! readExactly (&length, sizeof (length)) || length > largestCommandLine)
            return false;

        juce::MemoryBlock text (length);

        if (! readExactly (text.getData(), length))
            return false;

        DWORD written = 0;

        if (! complete (::WriteFile (pipe.h, &taken, 1, nullptr, fresh()), answerTimeoutMs, &written) || written != 1)
            return false;

        juce::MessageManager::callAsync ([call = received, commandLine = text.toString()] { call (commandLine); });
        return true;
    }

    Handle pipe;
    Handle wake { ::CreateEventW (nullptr, TRUE, FALSE, nullptr) };
    Handle done { ::CreateEventW (nullptr, TRUE, FALSE, nullptr) };
    OVERLAPPED overlapped {};
    std::function<void (const juce::String&)> received;
};

InstanceHandOver::Receiver::Receiver (std::function<void (const juce::String&)> received)
    : impl (std::make_unique<Impl> (std::move (received)))
{
}

InstanceHandOver::Receiver::~Receiver() = default;
