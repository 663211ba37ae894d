#include "firmware/MessageBox.h"
#include "firmware/FirmwareFormFileClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    struct TempDir
    {
        juce::File dir = juce::File::createTempFile ("firmware-file-test");
        TempDir() { dir.createDirectory(); }
        ~TempDir() { dir.deleteRecursively(); }
    };

    void expectEmpty (const FirmwareBaseClass& image)
    {
        EXPECT_EQ (image.getSize(), 0);
        EXPECT_EQ (image.getCodePtr(), nullptr);
        EXPECT_TRUE (image.getProduct().isEmpty());
        EXPECT_TRUE (image.getVersion().isEmpty());
        EXPECT_EQ (image.getRevision(), 0);
    }

    /** Reads path, expecting one box with this title and this message (followed by the note
        that the built-in image is used) and an empty image. */
    void expectRefused (const juce::String& path, const juce::String& title, const juce::String& message)
    {
        MessageBox::ScopedCapture boxes;
        FirmwareFormFileClass image (path);

        ASSERT_EQ (boxes.shown().size(), 1u) << path;
        EXPECT_EQ (boxes.shown()[0].icon, juce::MessageBoxIconType::NoIcon) << path;
        EXPECT_EQ (boxes.shown()[0].title, title);
        EXPECT_EQ (boxes.shown()[0].message, message + "\n The application will use the build-in firmware version.");
        expectEmpty (image);
    }

    // A stream that hands out some bytes and then fails, as a disk error would.
    struct FailingStream final : juce::InputStream
    {
        int bytesBeforeFailure;
        explicit FailingStream (int n) : bytesBeforeFailure (n) {}
        juce::int64 getTotalLength() override { return 1000; }
        bool isExhausted() override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool setPosition (juce::int64) override { return false; }
        int read (void* dest, int wanted) override
        {
            const auto n = juce::jmin (wanted, bytesBeforeFailure);
            std::memset (dest, 0x55, (size_t) juce::jmax (0, n));
            bytesBeforeFailure -= juce::jmax (0, n);
            return n > 0 ? n : -1;
        }
    };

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

TEST (FirmwareFile, MissingFileOrDirectoryTellsTheUserAndGivesAnEmptyImage)
{
    TempDir temp;

    for (const auto& path : { temp.dir.getChildFile ("absent.syx").getFullPathName(), temp.dir.getFullPathName() })
        expectRefused (path, "File " + path + " not found", "A firmware file was specified, but it could not be found.");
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
}

TEST (FirmwareFile, ExistingFilesAreReadWholeAndNamedWithoutTheirLastExtension)
{
    TempDir temp;

    struct Case
    {
        const char* name;
        int length;
        const char* product;
    };

    for (const auto& c : { Case { "pedal.syx", 1000, "pedal" }, Case { "a.b.c", 3, "a.b" }, Case { "empty.syx", 0, "empty" } })
    {
        juce::MemoryBlock bytes;
        for (int i = 0; i < c.length; ++i)
            bytes.append (&i, 1);

        const auto file = temp.dir.getChildFile (c.name);
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            if (bytes.getSize() > 0)
                out.write (bytes.getData(), bytes.getSize());
        }

        MessageBox::ScopedCapture boxes;
        FirmwareFormFileClass image (file.getFullPathName());

        EXPECT_TRUE (boxes.shown().empty()) << c.name;
        EXPECT_EQ (image.getSize(), c.length) << c.name;
        EXPECT_EQ (image.getProduct(), c.product);
        EXPECT_TRUE (image.getVersion().isEmpty());
        EXPECT_EQ (image.getRevision(), 0);

        if (c.length > 0)
        {
            EXPECT_EQ (std::memcmp (image.getCodePtr(), bytes.getData(), bytes.getSize()), 0) << c.name;
        }
    }
}

TEST (FirmwareFile, ReadWholeNeverKeepsAShortOrFailedRead)
{
    juce::MemoryBlock block;

    FailingStream failsHalfWay (400);
    EXPECT_FALSE (FirmwareFormFileClass::readWhole (failsHalfWay, 1000, block));
    EXPECT_EQ (block.getSize(), 0u);

    FailingStream enough (1000);
    EXPECT_TRUE (FirmwareFormFileClass::readWhole (enough, 1000, block));
    EXPECT_EQ (block.getSize(), 1000u);

    FailingStream tooLarge (1000);
    EXPECT_FALSE (FirmwareFormFileClass::readWhole (tooLarge, FirmwareFormFileClass::maximumSize + 1, block));
    EXPECT_EQ (block.getSize(), 0u);
}

TEST (FirmwareFile, AFileTooLargeForTheProtocolsIsRefusedUnread)
{
    TempDir temp;
    const auto file = temp.dir.getChildFile ("huge.syx");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.write ("x", 1);
    }
    // A sparse file: the length is what matters, no disk space is used.
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), FirmwareFormFileClass::maximumSize + 1), 0);

    expectRefused (file.getFullPathName(), "File " + file.getFullPathName() + " is too large",
                   "A firmware file was specified, but it is too large to be a firmware image.");
}
