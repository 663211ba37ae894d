#include "ContentComp.h"

#include "MainWindow.h"
#include "firmware/FileImage.h"
#include "firmware/ImageFacts.h"
#include "firmware/MessageBox.h"
#include "firmware/ZiduzOzurazFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "style/AttachedLabel.h"

const juce::Colour ContentComp::readyColour = juce::Colours::green.brighter (0.99f);
const juce::Colour ContentComp::notReadyColour = juce::Colours::red.brighter (0.99f);
const char* const ContentComp::lowBatteryTitle = "Low battery";
const char* const ContentComp::dontStartText = "Do not start";
const char* const ContentComp::startAnywayText = "Start anyway";
const char* const ContentComp::otherSendersTitle = "Another program is sending to the pedal";
const char* const ContentComp::notKeptAwakeNote = "the computer is not kept awake";

juce::String ContentComp::composeInfoLine (const FirmwareBaseClass& image)
{
    const auto file = ImageFacts::fileOf (image);

    if (file != juce::File())
        return "This software updater will write the firmware image from the file " + file.getFileName()
               + " into your pedal: " + ImageFacts::of (image).contentSummary() + ".";

    return "This software updater will update your " + image.getProduct()
           + " firmware to version " + ImageFacts::versionTextOf (image)
           + (ImageFacts::isPlaceholder (image) ? ImageFacts::placeholderInfoNote + juce::String (placeholderOpenNote) : "");
}

juce::String ContentComp::composeInfoTooltip (const FirmwareBaseClass& image)
{
    const auto file = ImageFacts::fileOf (image);
    const auto what = file != juce::File() ? "the file " + file.getFileName() : juce::String ("the built-in image");
    return "SHA-256 of " + what + ": " + ImageFacts::sha256Of (image);
}

const char* const ContentComp::placeholderOpenNote = " Open the maker's firmware file (Open file..., Ctrl+O) or drop it here.";
const char* const ContentComp::placeholderStatus = "Update progress: the placeholder is not sent; open the maker's file (Ctrl+O)";
const char* const ContentComp::allowPlaceholderOption = "--allow-placeholder";

namespace
{
    std::unique_ptr<juce::Label> makeLabel (const juce::String& text)
    {
        return std::make_unique<juce::Label> (juce::String(), text);
    }

    const juce::String progressText { "Update progress:" };

    struct Notice
    {
        juce::String title, message;
    };

    // What a person is told of a file that was not opened, in the words the command-line program uses too.
    Notice noticeFor (const FileImage& file)
    {
        return { file.title(), file.message() };
    }

    void tellNotOpened (const Notice& notice, const FirmwareBaseClass& kept)
    {
        const auto keptNote = ImageFacts::fileOf (kept) == juce::File()
                                  ? juce::String ("The application will use the build-in firmware version.")
                                  : "The application goes on with the image it had: " + ImageFacts::titleOf (kept) + ".";

        MessageBox::show (juce::MessageBoxIconType::NoIcon, notice.title, notice.message + "\n " + keptNote);
    }
}

juce::String ContentComp::imageFileIn (const juce::String& commandLine)
{
    juce::StringArray words;
    words.addTokens (commandLine, true);

    for (auto word : words)
    {
        word = word.trim().unquoted();

        if (word.isNotEmpty() && ! word.startsWith ("-"))
            return word;
    }

    return {};
}

bool ContentComp::allowsPlaceholder (const juce::String& commandLine)
{
    juce::StringArray words;
    words.addTokens (commandLine, true);

    for (const auto& word : words)
        if (word.trim().unquoted() == allowPlaceholderOption)
            return true;

    return false;
}

bool ContentComp::maySendImage() const
{
    return placeholderAllowed || ! ImageFacts::isPlaceholder (*firmware);
}

juce::String ContentComp::idleStatus() const
{
    return maySendImage() ? progressText : juce::String (placeholderStatus);
}

ContentComp::ContentComp (MainWindow* owner, juce::String commandLine, MidiPorts* ports)
    : mainWindow (owner),
      fileChooser (ImageFileChooser::system()),
      placeholderAllowed (allowsPlaceholder (commandLine))
{
    // Installed at once, so that every window and control made from here on draws through it.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    helpWindow = std::make_unique<DoravHelpWindowClass>();
    midiInterface = ports != nullptr ? std::make_unique<MidiInterfaceClass> (true, false, *ports)
                                     : std::make_unique<MidiInterfaceClass> (true, false);

    firmware = std::make_unique<ZiduzOzurazFirmwareClass>();
    firmware->setProduct (ZiduzOzurazFirmwareClass::shownProduct);

    // A file named on the command line takes the built-in image's place once it passes its
    // check. Why one did not is told once the window is on the screen, over it.
    if (const auto path = imageFileIn (commandLine); path.isNotEmpty())
    {
        auto file = FileImage::open (path);

        if (file.verdict == FileImage::Verdict::accepted)
        {
            firmware = std::move (file.image);
        }
        else
        {
            juce::MessageManager::callAsync ([safeThis = SafePointer<ContentComp> (this), notice = noticeFor (file)]
                                             {
                                                 if (safeThis != nullptr)
                                                     tellNotOpened (notice, *safeThis->firmware);
                                             });
        }
    }

    protocol = std::make_unique<BasicSysexProtocolClass> (midiInterface.get(), firmware.get());

    addAndMakeVisible (*midiInterface);
    protocol->addChangeListener (this);
    midiInterface->addChangeListener (this);

    infoLabel = makeLabel (composeInfoLine (*firmware));
    infoLabel->setTooltip (composeInfoTooltip (*firmware));
    addAndMakeVisible (*infoLabel);

    step1Label = makeLabel ("STEP1");
    addAndMakeVisible (*step1Label);
    step2Label = makeLabel ("STEP2");
    addAndMakeVisible (*step2Label);

    updateButton = std::make_unique<juce::TextButton> ("update", "click here to update the product");
    addAndMakeVisible (*updateButton);
    updateButton->addListener (this);
    updateButton->setConnectedEdges (juce::Button::ConnectedOnLeft);
    setUpdateButtonState (midiInterface->IsConnected());

    progress = 0.0;
    progressBar = std::make_unique<juce::ProgressBar> (progress);
    addAndMakeVisible (*progressBar);
    progressPolling = std::make_unique<ProgressBarPolling> (*progressBar);

    progressLabel = std::make_unique<AttachedLabel> (idleStatus());
    progressLabel->attachToComponent (progressBar.get(), false);

    helpButton = std::make_unique<juce::TextButton> ("Help", "click here to get help");
    addAndMakeVisible (*helpButton);
    helpButton->addListener (this);

    openButton = std::make_unique<juce::TextButton> ("Open file...", "click here (or press Ctrl+O) to open a firmware file (.syx) "
                                                                     "from the pedal's maker; Shift+click shows all files");
    addAndMakeVisible (*openButton);
    openButton->addListener (this);

    setUpKeyboardAndScreenReaders();
}

void ContentComp::setUpKeyboardAndScreenReaders()
{
    // Tab follows the steps: the device, then update, then Help.
    midiInterface->setExplicitFocusOrder (1);
    updateButton->setExplicitFocusOrder (2);
    helpButton->setExplicitFocusOrder (3);
    openButton->setExplicitFocusOrder (4);

    // A click beside the controls leaves the focus where it was, as it did before the order
    // was set; the toolkit would give it to the first control in the order.
    const std::initializer_list<juce::Component*> notControls { this, infoLabel.get(), step1Label.get(), step2Label.get(),
                                                                 progressBar.get(), progressLabel.get() };
    for (auto* c : notControls)
        c->setMouseClickGrabsKeyboardFocus (false);

    updateButton->setTitle ("Update the pedal's firmware");
    updateButton->setDescription ("Sends the new firmware to the chosen output device. "
                                  "It can be pressed once a device is chosen, and in a build that carries only a "
                                  "placeholder image, once the maker's firmware file is open.");
    helpButton->setTitle ("Help");
    helpButton->setDescription ("Opens the update procedure, step by step, in a window of its own.");
    openButton->setTitle ("Open a firmware file");
    openButton->setDescription ("Opens the file chooser for the firmware file (.syx) from the pedal's maker (Ctrl+O); "
                                "the file is checked before it is used. Ctrl+Shift+O shows all files.");
    progressBar->setTitle ("Update progress");
    progressBar->setDescription (progressLabel->getText());
}

ContentComp::~ContentComp()
{
    // The worker sends through the interface panel and reads the image: it ends before either goes.
    stopUpload();

    progressLabel = nullptr;
    progressPolling = nullptr;
    progressBar = nullptr;
    updateButton = nullptr;
    helpButton = nullptr;
    openButton = nullptr;
    fileChooser = nullptr;
    infoLabel = nullptr;
    step1Label = nullptr;
    step2Label = nullptr;
    midiInterface = nullptr;

    protocol = nullptr;
    firmware = nullptr;
    helpWindow = nullptr;

    // Nothing may be left drawing through the look-and-feel when it goes with the members.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void ContentComp::stopUpload()
{
    if (protocol == nullptr)
        return;

    protocol->removeChangeListener (this);

    // The worker gives up waiting for the message-manager lock once asked to exit, so this
    // returns within the pause after the message being sent.
    protocol->stopThread (5000);
}

bool ContentComp::isUpdateRunning() const
{
    return protocol != nullptr && (protocol->isPassRunning() || protocol->isThreadRunning());
}

bool ContentComp::openImageFile (const juce::String& path)
{
    // The worker reads the image it was given until its pass ends; it is never swapped under it.
    if (isUpdateRunning())
    {
        tellNotOpened ({ "File " + path + " not used", "An update is running: a firmware file can be opened once it has ended." },
                       *firmware);
        return false;
    }

    auto file = FileImage::open (path);

    if (file.verdict != FileImage::Verdict::accepted)
    {
        tellNotOpened (noticeFor (file), *firmware);
        return false;
    }

    useImage (std::move (file.image));
    return true;
}

void ContentComp::useImage (std::unique_ptr<FirmwareBaseClass> image)
{
    // The protocol borrows the image for its whole life, so a new image gets a new protocol;
    // the old one's worker has ended (no update runs) and goes first.
    stopUpload();
    protocol = nullptr;
    firmware = std::move (image);
    protocol = std::make_unique<BasicSysexProtocolClass> (midiInterface.get(), firmware.get());
    protocol->addChangeListener (this);

    infoLabel->setText (composeInfoLine (*firmware), juce::dontSendNotification);
    infoLabel->setTooltip (composeInfoTooltip (*firmware));
    progress = 0.0;
    progressPolling->settle();
    showStatus (idleStatus());
    midiInterface->setEnabled (true);
    openButton->setEnabled (true);
    setUpdateButtonState (midiInterface->IsConnected());

    if (mainWindow != nullptr)
        mainWindow->setName (MainWindow::composeTitle (*firmware));

    repaint();
}

bool ContentComp::isInterestedInFileDrag (const juce::StringArray& files)
{
    return files.size() == 1 && ! isUpdateRunning();
}

void ContentComp::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.size() == 1)
        openImageFile (files[0]);
}

void ContentComp::chooseImageFile (bool allFiles)
{
    // Not while an update runs: the image it sends stays until it has ended.
    if (isUpdateRunning() || fileChooser == nullptr)
        return;

    fileChooser->choose (allFiles, [safeThis = SafePointer<ContentComp> (this)] (const juce::File& file)
                         {
                             if (safeThis != nullptr && file != juce::File())
                                 safeThis->openImageFile (file.getFullPathName());
                         });
}

void ContentComp::setImageFileChooser (std::unique_ptr<ImageFileChooser> chooser)
{
    fileChooser = std::move (chooser);
}

bool ContentComp::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) == 'o' && mods.isCommandDown()
        && ! mods.isAltDown())
    {
        chooseImageFile (mods.isShiftDown());
        return true;
    }

    return false;
}

void ContentComp::setUpdateButtonState (bool connected)
{
    // A build's placeholder is never sent by accident: red until a file's image is in use.
    const bool ready = connected && maySendImage();
    const auto colour = ready ? readyColour : notReadyColour;
    updateButton->setColour (juce::TextButton::buttonColourId, colour);
    updateButton->setColour (juce::TextButton::buttonOnColourId, colour);
    updateButton->setEnabled (ready);
}

void ContentComp::showStatus (const juce::String& status)
{
    progressLabel->setText (status, juce::dontSendNotification);

    // The bar's value is the progress; a screen reader reads the status with it.
    progressBar->setDescription (status);
}

void ContentComp::resized()
{
    using L = Layout;
    const auto w = getWidth();
    const auto fullWidth = w - 2 * L::margin;
    const auto buttonX = w - L::margin - L::buttonWidth;

    infoLabel->setBounds (L::margin, L::infoTop, fullWidth, L::infoHeight);
    helpButton->setBounds (buttonX, L::helpTop, L::buttonWidth, L::rowHeight);
    step1Label->setBounds (L::margin, infoLabel->getBottom() + L::gap, fullWidth, L::rowHeight);
    midiInterface->setBounds (L::margin, step1Label->getBottom() + L::gap, fullWidth, midiInterface->getHeight());
    step2Label->setBounds (L::margin, midiInterface->getBottom() + L::stepGap, fullWidth, L::rowHeight);
    updateButton->setBounds (buttonX, step2Label->getBottom() + L::progressGap, L::buttonWidth, L::rowHeight);
    progressBar->setBounds (L::margin, step2Label->getBottom() + L::progressGap, buttonX - L::margin, L::rowHeight);
    openButton->setBounds (buttonX, updateButton->getBottom() + L::openGap, L::buttonWidth, L::rowHeight);

    helpWindow->centreWithSize (L::helpWindowWidth, L::helpWindowHeight);
}

void ContentComp::buttonClicked (juce::Button* button)
{
    if (button == updateButton.get())
    {
        if (! maySendImage())
            return;

        if (midiInterface->IsConnected())
            updateAfterLookingAtPower();
        else
            MessageBox::show (juce::MessageBoxIconType::WarningIcon, {}, "Please select an output device:");
    }
    else if (button == openButton.get())
    {
        chooseImageFile (juce::ModifierKeys::currentModifiers.isShiftDown());
    }
    else if (button == helpButton.get())
    {
        helpWindow->setVisible (! helpWindow->isVisible());
        helpWindow->centreWithSize (Layout::helpWindowWidth, Layout::helpWindowHeight);
    }
}

void ContentComp::updateAfterLookingAtPower()
{
    const auto power = powerSupply.read();
    batteryUnknown = power.state == PowerSupply::Reading::State::unreadable;

    if (! power.isLow())
    {
        startUploadUnlessOthersSend();
        return;
    }

    askBeforeUpload (lowBatteryTitle,
                     "The battery is at " + juce::String (power.percent) + " % and the computer is not on mains power. "
                     "An update takes about a minute and a half, and a computer that goes off half-way leaves the pedal "
                     "with half an image.\n\nConnect the power supply first.",
                     [this] { startUploadUnlessOthersSend(); });
}

void ContentComp::startUploadUnlessOthersSend()
{
    // Not pressed again while the system is asked; the question may wait on the system, so it
    // is asked on the panel's device thread and answered here, at once or later.
    updateButton->setEnabled (false);

    midiInterface->findOtherSenders ([safeThis = SafePointer<ContentComp> (this)] (const juce::StringArray& others)
    {
        if (safeThis != nullptr)
            safeThis->startUploadOrAsk (others);
    });
}

void ContentComp::startUploadOrAsk (const juce::StringArray& others)
{
    // A late answer may find the device gone. (A pass that is ending is no obstacle: Upload
    // resets one that has sent every byte, as a click on update always has.)
    if (! midiInterface->IsConnected())
    {
        setUpdateButtonState (false);
        return;
    }

    if (others.isEmpty())
    {
        startUpload();
        return;
    }

    const auto sentence = MidiPorts::otherSendersSentence (midiInterface->getOpenOutputName(), others);
    askBeforeUpload (otherSendersTitle,
                     sentence.substring (0, 1).toUpperCase() + sentence.substring (1)
                         + ".\n\nTheir messages would go out between the firmware's and can spoil the update. "
                           "Quit them or disconnect them first.",
                     [this] { startUpload(); });
}

void ContentComp::askBeforeUpload (const juce::String& title, const juce::String& message, std::function<void()> goOn)
{
    // Not started, nor pressed again, until the person says so; the box leaves the message
    // loop turning.
    updateButton->setEnabled (false);

    MessageBox::ask ({ juce::MessageBoxIconType::WarningIcon, title, message, dontStartText, startAnywayText,
                       [safeThis = SafePointer<ContentComp> (this), goOn = std::move (goOn)] (bool go)
                       {
                           if (safeThis == nullptr)
                               return;

                           // The device may have gone while the box was up.
                           if (go && safeThis->midiInterface->IsConnected() && ! safeThis->isUpdateRunning())
                               goOn();
                           else if (! safeThis->isUpdateRunning())
                               safeThis->setUpdateButtonState (safeThis->midiInterface->IsConnected());
                       } });
}

void ContentComp::startUpload()
{
    progress = 0.0;
    progressPolling->follow();
    protocol->Upload();
    updateButton->setEnabled (false);
    openButton->setEnabled (false);
}

juce::String ContentComp::statusText() const
{
    auto status = "Update progress: " + protocol->getProgressText();

    // What could put the update at risk, said while it runs.
    if (! protocol->isPassRunning())
        return status;

    juce::StringArray notes;

    if (batteryUnknown)
        notes.add ("battery charge unknown");

    if (protocol->getKeepAwakeProblem().isNotEmpty())
        notes.add (notKeptAwakeNote);

    return notes.isEmpty() ? status : status + " (" + notes.joinIntoString ("; ") + ")";
}

void ContentComp::showWhyNotOpened()
{
    // Said in the status line, which the next pass's words replace; the next pick clears it.
    const auto why = midiInterface->IsConnected() ? juce::String() : midiInterface->WhyNotConnected();

    if (why.isNotEmpty())
    {
        if (textBeforeFailure.isEmpty())
            textBeforeFailure = progressLabel->getText();

        progressLabel->setText ("Update progress: " + why + "; quit it and pick the device again", juce::dontSendNotification);
        progressBar->setDescription (progressLabel->getText());
    }
    else if (textBeforeFailure.isNotEmpty())
    {
        progressLabel->setText (textBeforeFailure, juce::dontSendNotification);
        progressBar->setDescription (textBeforeFailure);
        textBeforeFailure = {};
    }
}

void ContentComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == midiInterface.get())
    {
        showWhyNotOpened();

        const bool uploadUnderWay = progress != 0.0 && progress != ProtocolBaseClass::Done && protocol->isPassRunning();
        midiInterface->setEnabled (! (uploadUnderWay && midiInterface->isEnabled()));
        setUpdateButtonState (midiInterface->IsConnected());
    }
    else if (source == protocol.get())
    {
        progress = protocol->getProgress();

        // A pass that ended without reaching Done (stopped, or an image refused as damaged)
        // must leave the controls usable as well.
        if (progress == ProtocolBaseClass::Done || ! protocol->isPassRunning())
        {
            // Red and disabled if the device went away during the pass.
            setUpdateButtonState (midiInterface->IsConnected());
            midiInterface->setEnabled (true);
            openButton->setEnabled (true);
            progressPolling->settle();
        }
        else
        {
            progressPolling->follow();
        }

        const auto status = statusText();
        progressLabel->setTooltip (protocol->isPassRunning() ? protocol->getKeepAwakeProblem() : juce::String());
        textBeforeFailure = {};

        if (status != progressLabel->getText())
        {
            showStatus (status);

            if (auto* handler = progressBar->getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        }
    }

    repaint();
}
