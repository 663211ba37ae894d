/*
 * Checks how a firmware file on disk becomes an image: a path without a file gives one box and an
 * empty image, an ordinary file is taken byte for byte, and a failed read or an excessive length
 * leaves nothing behind. The file cases write into a TempDir and construct FirmwareFormFileClass
 * on the path, with MessageBox::ScopedCapture collecting the boxes. The failed reads go straight
 * to readWhole() with a FailingStream.
 */
#include "FirmwareFileTesting.h"

#include <cstring>

using namespace FirmwareFileTesting;

namespace
{
    // A stream that hands out some bytes and then fails, as a disk error would.
    struct FailingStream final : juce::InputStream
    {
        int bytesBeforeFailure;
        explicit FailingStream (int n) : bytesBeforeFailure (n) {}
        // The length stays 1000 and the stream never says it is exhausted, so only the result of
        // read() shows that it has failed.
        juce::int64 getTotalLength() override { return 1000; }
        bool isExhausted() override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool setPosition (juce::int64) override { return false; }
        int read (void* dest, int wanted) override
        {
            // With 400 bytes left and 1000 wanted, the first call returns 400 and the next one -1.
            // The jmax calls keep a negative count from reaching memset as a huge size.
            const auto n = juce::jmin (wanted, bytesBeforeFailure);
            std::memset (dest, 0x55, (size_t) juce::jmax (0, n));
            bytesBeforeFailure -= juce::jmax (0, n);
            return n > 0 ? n : -1;
        }
    };
}

TEST (FirmwareFile, MissingFileOrDirectoryTellsTheUserAndGivesAnEmptyImage)
{
    TempDir temp;

    for (const auto& path : { temp.dir.getChildFile ("absent.syx").getFullPathName(), temp.dir.getFullPathName() })
        expectRefused (path, "File " + path + " not found", "A firmware file was specified, but it could not be found.");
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

    // Only the last extension goes, so "a.b.c" is named "a.b". An empty file is accepted without a
    // box.
    for (const auto& c : { Case { "pedal.syx", 1000, "pedal" }, Case { "a.b.c", 3, "a.b" }, Case { "empty.syx", 0, "empty" } })
    {
        juce::MemoryBlock bytes;
        // Takes the first byte of i in memory. On a little-endian machine that counts from 0 to
        // 255 and starts again, so the 1000-byte file holds every byte value.
        for (int i = 0; i < c.length; ++i)
            bytes.append (&i, 1);

        const auto file = temp.dir.getChildFile (c.name);
        {
            // The inner scope closes the stream, so that its buffer is on disk before the image
            // reads the file.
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

    // The block still holds the 1000 bytes of the read before, so a size of 0 below shows that a
    // refusal also clears old contents.
    FailingStream tooLarge (1000);
    EXPECT_FALSE (FirmwareFormFileClass::readWhole (tooLarge, FirmwareFormFileClass::maximumSize + 1, block));
    EXPECT_EQ (block.getSize(), 0u);
}

TEST (FirmwareFile, AFileTooLargeForTheProtocolsIsRefusedUnread)
{
    TempDir temp;
    const auto file = temp.dir.getChildFile ("huge.syx");
    {
        // Made as long by setting its end (a sparse file): the length is what matters, no disk
        // space is used.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.write ("x", 1);
        // truncate() puts the end of the file at the current position, so the position has to be
        // moved first.
        ASSERT_TRUE (out.setPosition (FirmwareFormFileClass::maximumSize + 1));
        ASSERT_TRUE (out.truncate().wasOk());
    }
    ASSERT_EQ (file.getSize(), FirmwareFormFileClass::maximumSize + 1);

    expectRefused (file.getFullPathName(), "File " + file.getFullPathName() + " is too large",
                   "A firmware file was specified, but it is too large to be a firmware image.");
}
