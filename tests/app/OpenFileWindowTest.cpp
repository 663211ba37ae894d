/*
 * Drives the main window through choosing an image file and checks which image an update then
 * sends. A fake chooser answers inside the call that asks it, so a click or key press can be
 * judged as soon as it returns. Table rows that need a fresh start destroy the window and build
 * another through restartWith, while the virtual ports, the captured message boxes and the
 * temporary folder live on in the fixture. Counts taken from those therefore have to be cleared or
 * compared with an earlier value. Expected bytes and message counts come from the same generator
 * that wrote the file.
 */
#include "MainWindowFixture.h"

#include "firmware/ImageFacts.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "support/PedalImage.h"

namespace
{
    /** Stands in for the system's chooser: counts what it was asked and answers at once with
        the file the test put in it (none: the person cancelled). */
    class AnsweringChooser final : public ImageFileChooser
    {
    public:
        void choose (bool allFiles, std::function<void (const juce::File&)> chosen) override
        {
            // Recorded before the callback runs, so the request is counted even when the answer is
            // a cancel or a refused file.
            asked.push_back (allFiles);
            chosen (answer);
        }

        juce::File answer;
        std::vector<bool> asked;  // allFiles of each time it was shown
    };

    // A build with the real image takes only its maker's files.
    const std::uint8_t* const fileId = ZiduzOzurazFirmwareClass::isPlaceholder ? PedalImage::otherMakerId
                                                                               : ZiduzOzurazFirmwareClass::code + 1;

    // Strings the sent messages together in sending order, so a comparison with a file's bytes
    // catches a missing, repeated or reordered message.
    PedalImage::Bytes joined (const std::vector<VirtualMidiPorts::SentMessage>& sent)
    {
        PedalImage::Bytes all;
        for (const auto& m : sent)
            all.insert (all.end(), m.bytes.begin(), m.bytes.end());
        return all;
    }

    const auto ctrlO = juce::KeyPress ('o', juce::ModifierKeys::commandModifier, 0);
    const auto ctrlShiftO = juce::KeyPress ('O', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
}

/** The window started with startWith as its command line; an answering chooser in place of the
    system's. */
class OpenFileWindow : public MainWindowFixture
{
protected:
    // The folder must exist before a test writes into it, and the chooser can be replaced only
    // once the base has built the window and set content.
    void SetUp() override
    {
        dir.createDirectory();
        MainWindowFixture::SetUp();
        useAnsweringChooser();
    }

    void TearDown() override
    {
        // The window goes first, so nothing of it is still running when its image files are
        // deleted.
        MainWindowFixture::TearDown();
        dir.deleteRecursively();
    }

    juce::String commandLine() const override { return startWith; }

    /** Starts the window again with another command line. */
    void restartWith (const juce::String& line)
    {
        // Calls the base's TearDown, not this class's own, which would delete the folder with the
        // files already written. startWith has to be set before SetUp, because the window reads
        // commandLine() while it is being built. Afterwards chooser points to a new object with an
        // empty answer and no requests, so set the answer after this call.
        MainWindowFixture::TearDown();
        startWith = line;
        MainWindowFixture::SetUp();
        useAnsweringChooser();
    }

    void useAnsweringChooser()
    {
        auto c = std::make_unique<AnsweringChooser>();
        // The raw pointer is kept because ownership moves to content on the next line; it is valid
        // only as long as that window's content keeps this chooser.
        chooser = c.get();
        content->setImageFileChooser (std::move (c));
    }

    juce::File write (const juce::String& name, const PedalImage::Bytes& bytes) const
    {
        const auto file = dir.getChildFile (name);
        // A JUCE file stream opened on an existing file appends to it, so give each file in a test
        // its own name. The stream is flushed when it closes on return, so the caller gets a
        // complete file.
        juce::FileOutputStream out (file);
        out.write (bytes.data(), bytes.size());
        return file;
    }

    bool ready() const { return updateButton().isEnabled() && updateColour() == ContentComp::readyColour; }

    juce::String startWith;  // the fixture's own: the placeholder may not be sent
    // createTempFile only picks an unused name and creates nothing; SetUp turns it into a folder.
    juce::File dir = juce::File::createTempFile ("open-file-window");
    AnsweringChooser* chooser = nullptr;
};

TEST_F (OpenFileWindow, ThePlaceholderIsSentOnlyWhenAllowedAndAFilesImageAlways)
{
    const bool placeholder = ZiduzOzurazFirmwareClass::isPlaceholder;
    const auto file = write ("pedal.syx", PedalImage::make (1, fileId));

    struct Case
    {
        const char* name;
        const char* commandLine;
        bool openFile;
        bool sends;
        const char* status;        // once a device is picked
        const char* statusAtStart;
    };

    const char* const idle = "Update progress:";
    // In a build with a real image both texts are the same, so the rows below expect no warning
    // there.
    const char* const blocked = placeholder ? ContentComp::placeholderStatus : idle;

    const Case cases[] = {
        { "built-in image",                "",                     false, ! placeholder, blocked, blocked },
        { "built-in image, allowed",       "--allow-placeholder",  false, true,          idle,    idle },
        { "an option that is not the one", "--allow-placeholders", false, ! placeholder, blocked, blocked },
        { "a file's image",                "",                     true,  true,          idle,    blocked },
        { "a file's image, allowed",       "--allow-placeholder",  true,  true,          idle,    idle },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restartWith (c.commandLine);
        EXPECT_EQ (statusLabel()->getText(), c.statusAtStart);

        if (c.openFile)
        {
            chooser->answer = file;
            click (openButton());
            ASSERT_EQ (window->getName(), "pedal - image from a file, 3 messages");
        }

        pick ("Pedal");
        EXPECT_EQ (ready(), c.sends);
        EXPECT_EQ (statusLabel()->getText(), c.status);

        // Pressed as a person cannot press a disabled button: still nothing may go.
        ports.clearSent();
        // Calling the handler directly passes by the button's disabled state, so the handler
        // itself has to refuse.
        content->buttonClicked (&updateButton());
        // An expected message ends the wait at once, so 5 s is just an upper bound; proving that
        // none comes costs the full wait, hence the short 300 ms.
        const bool sent = MessageLoop::runUntil ([this] { return ! ports.sent().empty(); }, c.sends ? 5000 : 300);
        // One message is enough evidence; stopping here spares the row the rest of the pass before
        // the window is replaced.
        content->stopUpload();
        EXPECT_EQ (sent, c.sends);

        if (sent)
        {
            const auto image = content->getFirmware();
            const auto* first = image->getCodePtr();
            EXPECT_EQ (ports.sent()[0].bytes, PedalImage::Bytes (first, first + ports.sent()[0].bytes.size())) << "the image in use";
        }
    }
}

TEST_F (OpenFileWindow, TheButtonAndCtrlOOpenTheChooserAndItsFileBecomesTheImageAnUpdateSends)
{
    struct Case
    {
        const char* name;
        std::function<void()> ask;
        bool shown;
        bool allFiles;
    };

    // The lambdas capture the fixture and read content and window when called, so they act on the
    // window restartWith has just made, not on the one that existed when the table was built.
    const Case cases[] = {
        { "O alone", [this] { content->keyPressed (juce::KeyPress ('o')); }, false, false },
        { "Ctrl+Alt+O", [this] { content->keyPressed (juce::KeyPress ('o', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0)); }, false, false },
        { "the button", [this] { click (openButton()); }, true, false },
        { "Ctrl+O to the panel", [this] { content->keyPressed (ctrlO); }, true, false },
        { "Ctrl+O to the window, which holds the focus", [this] { window->grabKeyboardFocus(); window->keyPressed (ctrlO); }, true, false },
        { "Ctrl+Shift+O: all files", [this] { content->keyPressed (ctrlShiftO); }, true, true },
        { "Shift+click on the button: all files", [this]
          {
              // triggerClick posts the click and carries no modifiers, so Shift is set globally
              // and must stay set until click() has run the message loop. It is cleared afterwards
              // so that later clicks do not count as Shift+click.
              juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
              click (openButton());
              juce::ModifierKeys::currentModifiers = {};
          }, true, true },
    };

    int n = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restartWith ({});
        // n grows in rows that show no chooser too, so it equals the row's number and gives each
        // file a different size. The third row writes "chosen 3.syx" and expects a title with 3 +
        // 2 = 5 messages.
        const auto bytes = PedalImage::make ((std::size_t) ++n, fileId);
        chooser->answer = write ("chosen " + juce::String (n) + ".syx", bytes);
        const auto titleBefore = window->getName();

        c.ask();

        // Exactly one request: a key that reached both the window and the panel and was handled
        // twice would give 2.
        ASSERT_EQ (chooser->asked.size(), c.shown ? 1u : 0u);

        if (! c.shown)
        {
            EXPECT_EQ (window->getName(), titleBefore);
            continue;
        }

        EXPECT_EQ (chooser->asked[0], c.allFiles);
        EXPECT_EQ (window->getName(), "chosen " + juce::String (n) + " - image from a file, " + juce::String (n + 2) + " messages");
        EXPECT_NE (find<juce::Label> (ContentComp::composeInfoLine (*content->getFirmware())), nullptr);
        EXPECT_TRUE (find<juce::Label> (ContentComp::composeInfoLine (*content->getFirmware()))->getText().contains (chooser->answer.getFileName()));
    }

    // The last file chosen, sent byte for byte with no option given.
    pick ("Pedal");
    ASSERT_TRUE (ready());
    ports.clearSent();
    click (updateButton());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return statusLabel()->getText() == "Update progress: Update completed"; }, 10000));
    // n still holds the last row's number, 7, and that row did open its file, so the image is
    // rebuilt here without reading anything back from the window.
    EXPECT_EQ (joined (ports.sent()), PedalImage::make ((std::size_t) n, fileId));
}

TEST_F (OpenFileWindow, ARefusedOrCancelledChoiceLeavesTheImageAsItWas)
{
    auto broken = PedalImage::make (2, fileId);
    // A single byte is set in an otherwise regular image, and the whole file is expected to be
    // refused.
    broken[PedalImage::start (2) + 7] = 0x05;

    struct Case
    {
        const char* name;
        juce::File answer;
        bool told;
    };

    const Case cases[] = {
        { "refused", write ("broken.syx", broken), true },
        { "missing", dir.getChildFile ("gone.syx"), true },
        { "cancelled", juce::File(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restartWith ({});
        // Kept as a pointer, so the check below demands the very same image object, not an equal
        // one loaded again.
        auto* imageBefore = content->getFirmware();
        const auto titleBefore = window->getName();
        const auto statusBefore = statusLabel()->getText();
        chooser->answer = c.answer;
        // The capture outlives the restarts and still holds the boxes of earlier rows, so the row
        // is judged by the difference.
        const auto boxesBefore = messageBoxes.shown().size();

        click (openButton());

        EXPECT_EQ (messageBoxes.shown().size() - boxesBefore, c.told ? 1u : 0u);
        EXPECT_EQ (content->getFirmware(), imageBefore);
        EXPECT_EQ (window->getName(), titleBefore);
        EXPECT_NE (find<juce::Label> (ContentComp::composeInfoLine (*imageBefore)), nullptr);
        EXPECT_EQ (statusLabel()->getText(), statusBefore);
    }
}

TEST_F (OpenFileWindow, DuringAnUpdateTheChooserDoesNotOpenAndAfterItDoes)
{
    const auto bytes = PedalImage::make (2, fileId);
    chooser->answer = write ("first.syx", bytes);
    click (openButton());
    ASSERT_EQ (chooser->asked.size(), 1u);

    pick ("Pedal");
    click (updateButton());
    // With the first message out, the update is known to be under way before the chooser is tried.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! ports.sent().empty(); }, 5000));

    // A different image with a different message count, so a wrongly accepted choice would show in
    // the bytes sent.
    chooser->answer = write ("second.syx", PedalImage::make (1, fileId));
    EXPECT_FALSE (openButton().isEnabled());
    click (openButton());
    content->keyPressed (ctrlO);
    // The direct call depends on neither the button's state nor the key handling, so
    // chooseImageFile has to refuse by itself.
    content->chooseImageFile (true);
    EXPECT_EQ (chooser->asked.size(), 1u) << "not shown while the update runs";

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return statusLabel()->getText() == "Update progress: Update completed"; }, 10000));
    EXPECT_EQ (joined (ports.sent()), bytes) << "the update went on with its own image";

    // The worker ends a moment after its last text (on Windows the text comes first).
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! content->isUpdateRunning(); }, 5000));
    EXPECT_TRUE (openButton().isEnabled());
    content->keyPressed (ctrlO);
    // The answer is still second.syx, set during the update, so this one request loads it: 1 + 2 =
    // 3 messages in the title.
    EXPECT_EQ (chooser->asked.size(), 2u);
    EXPECT_EQ (window->getName(), "second - image from a file, 3 messages");
}
