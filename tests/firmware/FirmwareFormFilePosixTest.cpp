#include "FirmwareFileTesting.h"
#include "firmware/FileImage.h"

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
            thread = std::thread ([this] { run(); });
        }

        ~FifoRescue()
        {
            {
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

            while (! wake.wait_for (lock, std::chrono::milliseconds (50), [this] { return stopping; }))
            {
                if (std::chrono::steady_clock::now() < rescueFrom)
                    continue;

                // Succeeds only while someone waits at the reading end.
                if (const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                {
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
        std::atomic<bool> needed { false };
        std::thread thread;
    };
}

TEST (FirmwareFile, AnythingButARegularFileIsRefusedUnopened)
{
    TempDir temp;
    const auto fifo = temp.dir.getChildFile ("pipe.syx");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    FifoRescue rescue (fifo);

    for (const auto& path : { fifo.getFullPathName(), juce::String ("/dev/null") })
        expectRefused (path, "File " + path + " could not be read", "A firmware file was specified, but it could not be read.");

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
