/*
 * Checks, on POSIX systems, how firmware paths that are not ordinary files are turned away: a
 * FIFO, a device, and symbolic links that lead nowhere or round in a loop. The first test sends
 * its paths through both FirmwareFormFileClass (by way of expectRefused) and FileImage::open while
 * a FifoRescue thread stands by, so that a blocking open ends as a failed expectation. The second
 * builds links in a temporary directory and compares the verdict and wording that FileImage::open
 * gives for each.
 */
#include "FirmwareFileTesting.h"
#include "firmware/FileImage.h"
#include "support/PedalImage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace FirmwareFileTesting;

namespace
{
    /** Once a reader has had a while to get stuck opening the FIFO, opens its writing end, so
        that a source that opens a FIFO fails the test instead of hanging it. */
    class FifoRescue
    {
    public:
        explicit FifoRescue (const juce::File& fifo)
            : path (fifo.getFullPathName().toStdString())
        {
            // Started in the constructor's body, when the mutex, the flags and the path that run()
            // uses have all been constructed.
            thread = std::thread ([this] { run(); });
        }

        ~FifoRescue()
        {
            {
                // The flag changes under the mutex, so the thread cannot test it, miss the
                // notification and then go to sleep. The join keeps the members alive until run()
                // has finished with them.
                const std::lock_guard<std::mutex> lock (mutex);
                stopping = true;
            }

            wake.notify_all();
            thread.join();
        }

        bool wasNeeded() const noexcept { return needed; }

    private:
        void run()
        {
            const auto rescueFrom = std::chrono::steady_clock::now() + std::chrono::seconds (2);
            std::unique_lock<std::mutex> lock (mutex);

            // wait_for gives the predicate's value: false after each 50 ms without a stop, which
            // runs the body, and true once stopping is set, which ends the loop.
            while (! wake.wait_for (lock, std::chrono::milliseconds (50), [this] { return stopping; }))
            {
                if (std::chrono::steady_clock::now() < rescueFrom)
                    continue;

                // Succeeds only while someone waits at the reading end.
                if (const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                {
                    // Closing the only writing end gives the released reader an end of file, so it
                    // does not go on to wait for data.
                    needed = true;
                    ::close (fd);
                    return;
                }
            }
        }

        const std::string path;
        std::mutex mutex;
        std::condition_variable wake;
        bool stopping = false;
        // Atomic because wasNeeded() reads it without the mutex while run() may still be going.
        std::atomic<bool> needed { false };
        std::thread thread;
    };
}

TEST (FirmwareFile, AnythingButARegularFileIsRefusedUnopened)
{
    TempDir temp;
    const auto fifo = temp.dir.getChildFile ("pipe.syx");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Must be running before the first path is tried, since the test's own thread would be the one
    // stuck in open.
    FifoRescue rescue (fifo);

    for (const auto& path : { fifo.getFullPathName(), juce::String ("/dev/null") })
        expectRefused (path, "File " + path + " could not be read", "A firmware file was specified, but it could not be read.");

    // The flag is never cleared, so asking here as well as at the end tells which of the two
    // readers waited.
    EXPECT_FALSE (rescue.wasNeeded()) << "the source waited in open for a writer to the FIFO";

    // Checked as a file image, the same cannot be read, and says so.
    for (const auto& path : { fifo.getFullPathName(), juce::String ("/dev/null") })
    {
        const auto opened = FileImage::open (path);
        EXPECT_EQ (opened.verdict, FileImage::Verdict::unreadable) << path;
        EXPECT_TRUE (opened.reason.contains ("not a regular file")) << opened.reason;
    }

    EXPECT_FALSE (rescue.wasNeeded()) << "the check waited in open for a writer to the FIFO";
}

TEST (FileRefusal, ALinkThatLeadsToNoFileIsSaidToBeOne)
{
    TempDir temp;
    const auto good = temp.dir.getChildFile ("pedal.syx");
    const auto bytes = PedalImage::make (2, PedalImage::makerId);
    ASSERT_TRUE (good.replaceWithData (bytes.data(), bytes.size()));

    const auto link = [&temp] (const char* name, const juce::String& target)
    {
        const auto file = temp.dir.getChildFile (name);
        EXPECT_EQ (::symlink (target.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0) << name;
        return file;
    };

    const auto absent = temp.dir.getChildFile ("absent.syx").getFullPathName();
    const auto toGood = link ("to-pedal.syx", good.getFullPathName());
    const auto toAbsent = link ("to-absent.syx", absent);
    // symlink() does not look at its target, so loop-a can name loop-b before that exists; the
    // next link closes the loop.
    const auto loopA = link ("loop-a.syx", temp.dir.getChildFile ("loop-b.syx").getFullPathName());
    link ("loop-b.syx", loopA.getFullPathName());
    // A relative target is resolved from the directory that holds the link, so this one names
    // itself.
    const auto self = link ("self.syx", "self.syx");
    // Not a link itself: the loop is met in a parent of the path, before its last part can be
    // looked up.
    const auto throughLoop = temp.dir.getChildFile ("loop-a.syx").getChildFile ("inside.syx");

    struct Case
    {
        const char* name;
        juce::File file;
        FileImage::Verdict verdict;
        juce::String says;
    };

    const std::vector<Case> cases {
        { "toAFile", toGood, FileImage::Verdict::accepted, {} },
        { "toNothing", toAbsent, FileImage::Verdict::missing, "this is a symbolic link to " + absent + ", which does not exist" },
        { "twoInALoop", loopA, FileImage::Verdict::missing, "a symbolic link that leads round a loop of links" },
        { "toItself", self, FileImage::Verdict::missing, "a symbolic link that leads round a loop of links" },
        { "belowALoop", throughLoop, FileImage::Verdict::missing, "a symbolic link that leads round a loop of links" },
        { "plainlyAbsent", juce::File (absent), FileImage::Verdict::missing, "there is no such file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto opened = FileImage::open (c.file.getFullPathName(), nullptr);

        EXPECT_EQ (opened.verdict, c.verdict) << opened.reason;
        EXPECT_TRUE (opened.reason.contains (c.says)) << opened.reason;

        // Only "toNothing" has a text that starts this way. The message makes the reason a
        // sentence of its own by swapping its first letter: "this is a symbolic link to ..."
        // becomes "This is a symbolic link to ...", with a full stop added.
        if (c.verdict == FileImage::Verdict::missing && c.says.startsWith ("this is"))
        {
            EXPECT_EQ (opened.message(), "A firmware file was specified, but it could not be found. T" + opened.reason.substring (1) + ".");
        }
    }
}
