#include "app/InstanceHandOver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
    /** The abstract socket a receiver of this user and home folder listens on, as the system
        lists it.
    */
    std::string listeningName()
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        const auto prefix = "@ruvudadud-hand-over-" + std::to_string (::getuid()) + "-"
                            + juce::String::toHexString (home.hashCode64()).toStdString();
        std::ifstream sockets ("/proc/net/unix");

        for (std::string line; std::getline (sockets, line);)
            if (const auto at = line.find (prefix); at != std::string::npos)
                return line.substr (at);

        return {};
    }

    /** Takes the toolkit's log lines while it exists. */
    struct LogCapture final : juce::Logger
    {
        LogCapture() { juce::Logger::setCurrentLogger (this); }
        ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
        void logMessage (const juce::String& message) override { lines.add (message); }

        juce::StringArray lines;
    };

    /** Gives the process a home folder of its own while it lives, so that the hand-over's name
        (one per user and home folder) is the test's, never that of a window the user has open.
        Message thread only.
    */
    class ScopedHome final
    {
    public:
        ScopedHome()
        {
            if (const char* home = std::getenv ("HOME"))
                previous = juce::String (juce::CharPointer_UTF8 (home));

            ::setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHome()
        {
            if (previous.isEmpty())
                ::unsetenv ("HOME");
            else
                ::setenv ("HOME", previous.toRawUTF8(), 1);
        }

    private:
        juce::TemporaryFile folder { "home" };  // a name no other process has; never made
        juce::String previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedHome)
    };
}

TEST (InstanceHandOver, ASecondStartsCommandLineReachesTheRunningOneOnlyWhileItListens)
{
    const ScopedHome home;
    const juce::String commandLine ("\"/home/someone/pedal 2.syx\"");
    EXPECT_FALSE (InstanceHandOver::giveToRunningInstance (commandLine)) << "no window runs, so nothing takes it";

    juce::StringArray received;
    {
        InstanceHandOver::Receiver receiver ([&received] (const juce::String& line) { received.add (line); });

        EXPECT_TRUE (InstanceHandOver::giveToRunningInstance (commandLine));
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return received.size() == 1; }, 5000));
        ASSERT_EQ (received.size(), 1);
        EXPECT_EQ (received[0], commandLine) << "word for word";

        // A second receiver of the same user and home folder finds the name taken and stays out.
        InstanceHandOver::Receiver another ([] (const juce::String&) { ADD_FAILURE() << "the second receiver took it"; });
        EXPECT_TRUE (InstanceHandOver::giveToRunningInstance ("/x.syx"));
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return received.size() == 2; }, 5000));
    }

    EXPECT_FALSE (InstanceHandOver::giveToRunningInstance (commandLine)) << "the window has ended";
}

// A second start that connects and then says nothing keeps the receiver's thread waiting for
// its words (up to 3 s); the window's end still ends that thread within its stop limit, so the
// toolkit never kills it.
TEST (InstanceHandOver, ASilentSecondStartDoesNotOutlastTheStopLimit)
{
    const ScopedHome home;
    LogCapture log;
    const int peer = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE (peer, 0);

    {
        InstanceHandOver::Receiver receiver ([] (const juce::String&) { ADD_FAILURE() << "nothing was handed over"; });

        const auto name = listeningName();
        ASSERT_FALSE (name.empty()) << "the receiver listens";

        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        name.copy (address.sun_path + 1, juce::jmin (name.size() - 1, sizeof (address.sun_path) - 2), 1);
        const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + name.size());
        ASSERT_EQ (::connect (peer, reinterpret_cast<const sockaddr*> (&address), length), 0);
        ASSERT_EQ (::send (peer, "/x", 2, MSG_NOSIGNAL), 2);

        // Long enough for the receiver to take the connection and wait for the rest.
        juce::Thread::sleep (200);
    }

    ::close (peer);
    EXPECT_FALSE (log.lines.joinIntoString ("\n").contains ("killing thread")) << log.lines.joinIntoString ("\n");
}

// A window of the same user under another home folder is another instance: what the tests'
// own home folder keeps apart from a window that the user running them has open.
TEST (InstanceHandOver, AWindowUnderAnotherHomeFolderTakesNothing)
{
    InstanceHandOver::Receiver otherHomesWindow ([] (const juce::String&) { ADD_FAILURE() << "the other home's window took it"; });

    const ScopedHome home;
    EXPECT_FALSE (InstanceHandOver::giveToRunningInstance ("/x.syx"));
    MessageLoop::runFor (50);
}
