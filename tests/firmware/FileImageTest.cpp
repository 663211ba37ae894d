/*
 * Checks FileImage::open with real files in a temporary folder: what it makes of a good file, and
 * which verdict and reason it gives for one it cannot use. The files are written from images built
 * by PedalImage, whole or damaged. A path with no file behind it is missing, while a file whose
 * content or size does not fit is refused; in neither case may there be an image.
 */
#include "FirmwareFileTesting.h"
#include "firmware/FileImage.h"
#include "firmware/ImageFraming.h"
#include "support/PedalImage.h"

#include <cstring>

using namespace FirmwareFileTesting;

namespace
{
    // Returns the file so that a call can stand directly in a table row; the stream is closed by
    // then, and the content is on disk before open reads it.
    juce::File write (const juce::File& file, const PedalImage::Bytes& bytes)
    {
        // FileOutputStream appends to a file that exists, so an old one has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        // An empty vector may have no data pointer to pass on. Opening the stream has already
        // created the file, so it exists with size 0 and counts as empty, not as missing.
        if (! bytes.empty())
            out.write (bytes.data(), bytes.size());
        return file;
    }
}

TEST (FileImage, AWellFormedFileBecomesAnImageNamedAfterIt)
{
    TempDir temp;
    const auto bytes = PedalImage::make (5, PedalImage::makerId);
    const auto file = write (temp.dir.getChildFile ("pedal-1.1.syx"), bytes);

    // Has to be in place before open is called, so that any box shown there is recorded.
    MessageBox::ScopedCapture boxes;
    const auto opened = FileImage::open (file.getFullPathName());

    // Stops the test here with the reason, since the lines below use the image pointer.
    ASSERT_EQ (opened.verdict, FileImage::Verdict::accepted) << opened.sentence();
    ASSERT_NE (opened.image, nullptr);
    // Only the last extension is cut off: the dot in 1.1 stays.
    EXPECT_EQ (opened.image->getProduct(), "pedal-1.1");
    EXPECT_EQ (opened.image->getSize(), (juce::int64) bytes.size());
    EXPECT_EQ (std::memcmp (opened.image->getCodePtr(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ (opened.image->getFile(), file);
    EXPECT_TRUE (boxes.shown().empty()) << "opening a file quietly shows no box";
}

TEST (FileImage, WhatCannotBeUsedIsNamedWithItsReasonAndGivesNoImage)
{
    TempDir temp;
    auto placeholder = PedalImage::make (2, PedalImage::makerId);
    // Two data messages with the opening and the closing one make four. All get the same changed
    // ID, so the refusal is about the ID itself and not about a difference between messages.
    for (std::size_t k = 0; k < 4; ++k)
        placeholder[PedalImage::start (k) + 2] = placeholder[PedalImage::start (k) + 3] = 0;

    const auto over = temp.dir.getChildFile ("huge.syx");
    {
        // Long by its end alone (a sparse file): refused by its size, so never read.
        juce::FileOutputStream out (over);
        out.write ("x", 1);
        // Moves one byte past the bound without writing; truncate then sets the file's length to
        // that position. The block closes the stream before the file is opened for the test.
        ASSERT_TRUE (out.setPosition ((juce::int64) ImageFraming::FromFile::maximumSize + 1));
        ASSERT_TRUE (out.truncate().wasOk());
    }

    struct Case
    {
        const char* name;
        juce::File file;
        FileImage::Verdict verdict;
        const char* says;
    };

    // The rows that call write create their files while the table is built. A folder exists but is
    // not a file, so it counts as missing, with a reason of its own.
    const std::vector<Case> cases {
        { "missing", temp.dir.getChildFile ("absent.syx"), FileImage::Verdict::missing, "there is no such file" },
        { "directory", temp.dir, FileImage::Verdict::missing, "a folder" },
        { "empty", write (temp.dir.getChildFile ("empty.syx"), {}), FileImage::Verdict::refused, "at offset 0, the image is empty" },
        { "placeholder", write (temp.dir.getChildFile ("stand-in.syx"), placeholder), FileImage::Verdict::refused, "at offset 1 (message 1)" },
        { "overTheBound", over, FileImage::Verdict::refused, "more than the 4 MiB" },
    };

    for (const auto& c : cases)
    {
        const auto opened = FileImage::open (c.file.getFullPathName());

        EXPECT_EQ (opened.verdict, c.verdict) << c.name;
        EXPECT_EQ (opened.image, nullptr) << c.name;
        EXPECT_TRUE (opened.sentence().startsWith (c.file.getFullPathName() + ": ")) << opened.sentence();
        EXPECT_TRUE (opened.reason.contains (c.says)) << c.name << ": " << opened.reason;
    }
}

TEST (FileImage, ABuildWithTheRealImageRefusesAnotherMakersFile)
{
    TempDir temp;
    const auto file = write (temp.dir.getChildFile ("other.syx"), PedalImage::make (2, PedalImage::otherMakerId));

    // The same file passes when its own ID is the one required, which shows that the refusal below
    // comes from the ID alone.
    EXPECT_EQ (FileImage::open (file.getFullPathName(), PedalImage::otherMakerId).verdict, FileImage::Verdict::accepted);

    const auto refused = FileImage::open (file.getFullPathName(), PedalImage::makerId);
    EXPECT_EQ (refused.verdict, FileImage::Verdict::refused);
    EXPECT_TRUE (refused.reason.contains ("not the pedal maker's 00 20 33")) << refused.reason;
}
