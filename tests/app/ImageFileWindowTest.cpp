/*
 * Drives the main window with firmware images that come from files, named on the command line or
 * dropped on the window. A good file must change the title and be sent byte for byte; a missing,
 * broken or untimely one must give one message box and leave the image in use alone. The tests
 * write their own files into a temporary folder, act through the fixture's window and read the
 * results from its recorded ports and message boxes. Sending runs beside the message loop, so a
 * test waits for the status text before it compares what was sent.
 */
#include "MainWindowFixture.h"

#include "firmware/FirmwareFormFileClass.h"
#include "firmware/ImageFacts.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "support/PedalImage.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
    // Owns a temporary folder for one test and deletes it with all its files at the end.
    // createTempFile only picks an unused name, so the constructor has to make the folder.
    struct ImageFiles
    {
        juce::File dir = juce::File::createTempFile ("image-file-window");

        ImageFiles() { dir.createDirectory(); }
        ~ImageFiles() { dir.deleteRecursively(); }

        juce::File write (const juce::String& name, const PedalImage::Bytes& bytes) const
        {
            // The stream closes as the function returns, so the caller gets a fully written file.
            // JUCE opens an existing file at its end, so writing one name twice would append to
            // it.
            const auto file = dir.getChildFile (name);
            juce::FileOutputStream out (file);
            out.write (bytes.data(), bytes.size());
            return file;
        }
    };

    // The title expected whenever no file is in use. It carries an extra note in a build whose
    // built-in image is a placeholder.
    const juce::String builtInTitle = juce::String ("Devov Ezediz version 1.0.03 - R1806")
                                      + (ZiduzOzurazFirmwareClass::isPlaceholder ? ImageFacts::placeholderTitleNote : "");

    // Puts the messages together in the order they were sent, so a lost, repeated or swapped
    // message shows as a difference from the file's bytes.
    PedalImage::Bytes joined (const std::vector<VirtualMidiPorts::SentMessage>& sent)
    {
        PedalImage::Bytes all;
        for (const auto& m : sent)
            all.insert (all.end(), m.bytes.begin(), m.bytes.end());
        return all;
    }

    // A build with the real image takes only its maker's files.
    const std::uint8_t* const fileId = ZiduzOzurazFirmwareClass::isPlaceholder ? PedalImage::otherMakerId
                                                                               : ZiduzOzurazFirmwareClass::code + 1;
}

/** The window started as "ruvudadud FILE", with a path that has a blank in it. */
class WindowWithImageFile : public MainWindowFixture
{
protected:
    // Quoted because the file name has a blank; unquoted, the first word would end after "pedal".
    juce::String commandLine() const override { return file.getFullPathName().quoted(); }

    // The order of these members matters: the folder must exist and the bytes be made before the
    // last initialiser writes the file.
    ImageFiles files;
    PedalImage::Bytes bytes = PedalImage::make (2, fileId);
    juce::File file = files.write ("pedal 2.0.syx", bytes);
};

using ImageFileWindow = MainWindowFixture;

TEST_F (WindowWithImageFile, ShowsTheFilesFactsAndSendsItWhole)
{
    // Three ID bytes in groups of one, so 0x0a 0x1b 0x2c would read "0A 1B 2C".
    const auto id = juce::String::toHexString (fileId, 3, 1).toUpperCase();
    // make (2, ...) gives two long messages between a short first and last one: 9 + 2 * 599 + 9 =
    // 1216 bytes.
    const auto summary = "4 messages, 1216 bytes, manufacturer ID " + id;

    EXPECT_EQ (window->getName(), "pedal 2.0 - image from a file, 4 messages");
    auto* info = find<juce::Label> ("This software updater will write the firmware image from the file " + file.getFileName()
                                    + " into your pedal: " + summary + ".");
    ASSERT_NE (info, nullptr);

    // The digest of the file on the disk, to compare with the checksum its maker publishes.
    EXPECT_EQ (info->getTooltip(), "SHA-256 of the file " + file.getFileName() + ": " + juce::SHA256 (file).toHexString());
    EXPECT_TRUE (messageBoxes.shown().empty());
    saveScreenshot (*window, "window-with-image-file.png");

    pick ("Pedal");
    click (updateButton());

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return statusLabel()->getText() == "Update progress: Update completed"; }, 10000));
    EXPECT_EQ (joined (ports.sent()), bytes) << "the file's bytes, whole and in order";
    EXPECT_EQ (ports.sent().size(), 4u);
}

TEST_F (ImageFileWindow, ADroppedFileBecomesTheImageAnUpdateSends)
{
    ImageFiles files;
    const auto bytes = PedalImage::make (3, fileId);
    const auto file = files.write ("dropped.syx", bytes);

    pick ("Pedal");
    ASSERT_TRUE (content->isInterestedInFileDrag ({ file.getFullPathName() }));
    EXPECT_FALSE (content->isInterestedInFileDrag ({ file.getFullPathName(), file.getFullPathName() })) << "one file at a time";

    // The drop is delivered by a direct call, with the pedal already picked, to show that changing
    // the image does not undo the choice of device.
    content->filesDropped ({ file.getFullPathName() }, 100, 100);

    EXPECT_TRUE (messageBoxes.shown().empty());
    EXPECT_EQ (window->getName(), "dropped - image from a file, 5 messages");
    EXPECT_TRUE (updateButton().isEnabled()) << "the device stays chosen";

    click (updateButton());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return statusLabel()->getText() == "Update progress: Update completed"; }, 10000));
    EXPECT_EQ (joined (ports.sent()), bytes);
}

TEST_F (WindowWithImageFile, ADropDuringAnUpdateIsRefusedAndTheUpdateGoesOn)
{
    // A valid image, so only the running update can be the reason for refusing it.
    const auto other = files.write ("other.syx", PedalImage::make (1, fileId));

    pick ("Pedal");
    click (updateButton());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! ports.sent().empty(); }, 5000));

    EXPECT_FALSE (content->isInterestedInFileDrag ({ other.getFullPathName() }));
    // Called although the drag was just declined: the drop itself must also refuse, or the image
    // would change under the running update.
    content->filesDropped ({ other.getFullPathName() }, 100, 100);

    ASSERT_EQ (messageBoxes.shown().size(), 1u);
    EXPECT_EQ (messageBoxes.shown()[0].title, "File " + other.getFullPathName() + " not used");
    EXPECT_TRUE (messageBoxes.shown()[0].message.startsWith ("An update is running")) << messageBoxes.shown()[0].message;
    EXPECT_EQ (window->getName(), "pedal 2.0 - image from a file, 4 messages");

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return statusLabel()->getText() == "Update progress: Update completed"; }, 10000));
    EXPECT_EQ (joined (ports.sent()), bytes) << "the update went on with its own image";
}

TEST_F (ImageFileWindow, AFolderDroppedIsSaidToBeOne)
{
    ImageFiles files;
    // A folder exists on the disk but still gets the "not found" box, with one more sentence than
    // a missing file gets.
    content->filesDropped ({ files.dir.getFullPathName() }, 100, 100);

    ASSERT_EQ (messageBoxes.shown().size(), 1u);
    EXPECT_EQ (messageBoxes.shown()[0].title, "File " + files.dir.getFullPathName() + " not found");
    EXPECT_EQ (messageBoxes.shown()[0].message, "A firmware file was specified, but it could not be found. "
                                                "This is a folder, not a firmware file.\n The application will use the build-in firmware version.");
    EXPECT_EQ (window->getName(), builtInTitle);
}

TEST_F (ImageFileWindow, ARefusedFileLeavesTheImageAndTheTextsAsTheyWere)
{
    ImageFiles files;
    auto broken = PedalImage::make (2, fileId);
    // One byte changes and the length stays the same, so the refusal must come from the content.
    // The box has to name this very offset, counted from zero at the start of the file.
    broken[PedalImage::start (2) + 7] = 0x05;
    const auto file = files.write ("broken.syx", broken);

    auto* imageBefore = content->getFirmware();
    // Composed before the drop, so the label is later compared with the text as it was.
    const auto infoBefore = ContentComp::composeInfoLine (*imageBefore);

    content->filesDropped ({ file.getFullPathName() }, 100, 100);

    ASSERT_EQ (messageBoxes.shown().size(), 1u);
    const auto& box = messageBoxes.shown()[0];
    EXPECT_EQ (box.title, "File " + file.getFullPathName() + " not used");
    EXPECT_TRUE (box.message.contains ("at offset " + juce::String ((int) PedalImage::start (2) + 7))) << box.message;
    EXPECT_TRUE (box.message.endsWith ("\n The application will use the build-in firmware version.")) << box.message;

    // The same object, not just an equal one: a refused file must not cause the image to be
    // replaced.
    EXPECT_EQ (content->getFirmware(), imageBefore);
    EXPECT_EQ (window->getName(), builtInTitle);
    EXPECT_NE (find<juce::Label> (infoBefore), nullptr);
    EXPECT_EQ (statusLabel()->getText(), "Update progress:");
}

/** Started with a file that is not there: the file source's own box, then the built-in image. */
class WindowWithMissingFile : public MainWindowFixture
{
protected:
    juce::String commandLine() const override { return path; }

    juce::String path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-image.syx").getFullPathName();
};

TEST_F (WindowWithMissingFile, ShowsTheFileSourcesBoxAndKeepsTheBuiltInImage)
{
    // Lets messages left over from the start be handled first, so that a second box would be
    // counted too.
    MessageLoop::runFor (50);

    ASSERT_EQ (messageBoxes.shown().size(), 1u);
    EXPECT_EQ (messageBoxes.shown()[0].title, "File " + path + " not found");
    EXPECT_EQ (messageBoxes.shown()[0].message,
               "A firmware file was specified, but it could not be found.\n The application will use the build-in firmware version.");
    EXPECT_EQ (window->getName(), builtInTitle);
    // The cast gives null because the image in use is not one read from a file.
    EXPECT_EQ (dynamic_cast<FirmwareFormFileClass*> (content->getFirmware()), nullptr);
}

TEST (ImageFileCommandLine, TheFirstWordThatIsNotAnOptionNamesTheFile)
{
    // Words that begin with a dash are skipped and take no value, so "--some-option /x.syx" names
    // /x.syx. Quotes hold a path with blanks together and are removed; options alone give an empty
    // name.
    struct Case
    {
        const char* commandLine;
        const char* file;
    };

    for (const auto& c : { Case { "", "" }, Case { "/a/pedal.syx", "/a/pedal.syx" }, Case { "\"/a b/pedal 2.syx\"", "/a b/pedal 2.syx" },
                           Case { "--some-option /x.syx", "/x.syx" }, Case { "  -v  ", "" } })
        EXPECT_EQ (ContentComp::imageFileIn (c.commandLine), juce::String (c.file)) << c.commandLine;
}
