#pragma once

#include "app/HelpWindow.h"
#include "app/ImageFileChooser.h"
#include "app/ProgressBarPolling.h"
#include "firmware/FirmwareBaseClass.h"
#include "protocol/PowerSupply.h"
#include "protocol/ProtocolBaseClass.h"
#include "style/TemplateLookAndFeel.h"
#include "transport/MidiInterfaceClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainWindow;

/**
    The component that fills the main window. It owns every working object of the application
    for the whole run: the look-and-feel, the help window, the MIDI interface panel, the built-in
    image and the upload protocol, and keeps the controls in step with the device and the upload.
*/
class ContentComp final : public juce::Component
                        , public juce::Button::Listener
                        , public juce::ChangeListener
                        , public juce::FileDragAndDropTarget
{
    // The first member, so the last to go: everything else may still draw through it.
    TemplateLookAndFeel lookAndFeel;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };

public:
    /** commandLine: may name a firmware file to use instead of the built-in image, and hold
        the option --allow-placeholder, without which a build's placeholder image is never sent.
        ports: the MIDI devices to offer; null for the system's own.
    */
    ContentComp (MainWindow* owner, juce::String commandLine, MidiPorts* ports = nullptr);
    ~ContentComp() override;

    FirmwareBaseClass* getFirmware() const noexcept { return firmware.get(); }

    /** The help window, which this panel shows and hides; it is on the desktop only once shown. */
    juce::DocumentWindow& getHelpWindow() const noexcept { return *helpWindow; }

    /** The information line: what the update installs, with " - R" and the revision unless it
        is 0; for an image from a file, the file and its facts.
    */
    static juce::String composeInfoLine (const FirmwareBaseClass& image);

    /** The information line's tooltip: the image's SHA-256, to compare with a maker's checksum. */
    static juce::String composeInfoTooltip (const FirmwareBaseClass& image);

    /** The firmware file a command line names (its first word that is not an option), or empty. */
    static juce::String imageFileIn (const juce::String& commandLine);

    /** Whether the command line holds --allow-placeholder. */
    static bool allowsPlaceholder (const juce::String& commandLine);

    /** Whether an update may send the image in use: not a build's placeholder, unless allowed. */
    bool maySendImage() const;

    /** Shows the file chooser (only .syx files, or all of them) unless an update runs; the file
        chosen goes through openImageFile. Message thread only.
    */
    void chooseImageFile (bool allFiles);

    /** Puts another file chooser in the place of the system's (for tests). */
    void setImageFileChooser (std::unique_ptr<ImageFileChooser> chooser);

    /** Makes the file's image the one an update sends, once it has passed its check and while
        no update runs. Otherwise tells the user why in a message box and keeps the image and
        the texts as they were. Message thread only.
    */
    bool openImageFile (const juce::String& path);

    bool isUpdateRunning() const;

    /** What the update button looks at first: on a low battery with no mains power it asks
        before it starts. The computer's own unless a test gives one. Message thread only.
    */
    void setPowerSupply (PowerSupply power) { powerSupply = power; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void resized() override;
    /** Ctrl+O opens the chooser for .syx files, Ctrl+Shift+O for all files. */
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Ends an update under way after the message being sent (its pause included) and waits
        for the worker: the one way an update is stopped, by the window's close and by this
        panel's own end.
    */
    void stopUpload();

    /** The upload protocol. */
    std::unique_ptr<ProtocolBaseClass> protocol;

    /** What a build's placeholder adds to the information line, and the status line while
        it may not be sent; the option that lets it be sent.
    */
    static const char* const placeholderOpenNote;
    static const char* const placeholderStatus;
    static const char* const allowPlaceholderOption;

    static const juce::Colour readyColour;     // a device is open
    static const juce::Colour notReadyColour;  // none is

    static const char* const lowBatteryTitle;   // the box asked before an update on a low battery
    static const char* const dontStartText;     // its default answer
    static const char* const startAnywayText;
    static const char* const notKeptAwakeNote;  // in the status line while an update may be slept through
    static const char* const otherSendersTitle;  // the box asked before an update while other programs send to the device

    /** Where the controls go, in pixels of the panel. The tests' click points
        (tests/support/window-points.sh) are held to these.
    */
    struct Layout
    {
        static constexpr int margin = 10;          // left and right of every row
        static constexpr int infoTop = 15;
        static constexpr int infoHeight = 50;
        static constexpr int helpTop = 2;
        static constexpr int rowHeight = 30;       // labels, buttons, the bar
        static constexpr int buttonWidth = 94;     // Help and update, in the right-hand column
        static constexpr int gap = 5;              // below the information line and STEP1
        static constexpr int stepGap = 10;         // above STEP2
        static constexpr int progressGap = 20;     // above the bar and update (room for the bar's label)
        static constexpr int openGap = 20;         // above the open button, below update
        static constexpr int helpWindowWidth = 550;
        static constexpr int helpWindowHeight = 400;
    };

private:
    void setUpKeyboardAndScreenReaders();
    void setUpdateButtonState (bool connected);
    void updateAfterLookingAtPower();
    void startUploadUnlessOthersSend();
    void startUploadOrAsk (const juce::StringArray& otherSenders);
    void askBeforeUpload (const juce::String& title, const juce::String& message, std::function<void()> goOn);
    void startUpload();
    juce::String statusText() const;
    void showWhyNotOpened();
    void useImage (std::unique_ptr<FirmwareBaseClass> image);
    void showStatus (const juce::String& status);
    juce::String idleStatus() const;

    std::unique_ptr<DoravHelpWindowClass> helpWindow;
    MainWindow* mainWindow;  // the owner, whose title names the image; may be null
    std::unique_ptr<MidiInterfaceClass> midiInterface;
    std::unique_ptr<juce::TextButton> updateButton;
    std::unique_ptr<juce::ProgressBar> progressBar;
    std::unique_ptr<ProgressBarPolling> progressPolling;
    std::unique_ptr<juce::Label> progressLabel;
    double progress = 0.0;  // what the bar shows; written under the message-manager lock
    std::unique_ptr<juce::TextButton> helpButton;
    std::unique_ptr<juce::TextButton> openButton;
    std::unique_ptr<ImageFileChooser> fileChooser;
    bool placeholderAllowed = false;
    std::unique_ptr<juce::Label> infoLabel;
    std::unique_ptr<juce::Label> step1Label;
    std::unique_ptr<juce::Label> step2Label;
    std::unique_ptr<FirmwareBaseClass> firmware;
    PowerSupply powerSupply;
    bool batteryUnknown = false;  // when the update under way started; said in the status line
    juce::String textBeforeFailure;  // the status line's text while it says why a device did not open

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComp)
};
