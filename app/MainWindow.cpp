#include "MainWindow.h"

#include "ContentComp.h"
#include "WindowKeys.h"
#include "WindowStyle.h"
#include "firmware/ImageFacts.h"

MainWindow::MainWindow (juce::String commandLine, MidiPorts* ports)
    : DocumentWindow ({}, WindowStyle::backgroundColour, DocumentWindow::allButtons, true)
{
    WindowStyle::apply (*this);

    contentComp = new ContentComp (this, commandLine, ports);
    setResizable (true, false);
    setContentOwned (contentComp, false);
    setName (composeTitle (*contentComp->getFirmware()));
    setVisible (true);

    // Without it a click or a key can sit unseen until the mouse moves again.
    queuedInputWatch = std::make_unique<QueuedInputWatch> (*this);

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

MainWindow::~MainWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    // The panel takes the look-and-feel with it. Let it go while this is still a whole document
    // window, so that the change of look reaches the window as it is and does not make the
    // half-destroyed base rebuild its native window.
    clearContentComponent();
    contentComp = nullptr;
}

juce::String MainWindow::composeTitle (const FirmwareBaseClass& image)
{
    // An image from a file has no version: its number of messages tells one file from another.
    if (ImageFacts::fileOf (image) != juce::File())
        return ImageFacts::titleOf (image) + ", " + juce::String ((juce::int64) ImageFacts::of (image).messages) + " messages";

    // A false "Update completed" after a stand-in image must not look like the real thing.
    return ImageFacts::titleOf (image) + (ImageFacts::isPlaceholder (image) ? ImageFacts::placeholderTitleNote : "");
}

void MainWindow::resized()
{
    DocumentWindow::resized();

    // A window manager honours the size limits we publish; a bare X server or a client that
    // resizes the window directly does not, so put the window back within its limits.
    if (auto* limits = getConstrainer())
    {
        const auto wanted = getBounds().withSize (juce::jlimit (limits->getMinimumWidth(), limits->getMaximumWidth(), getWidth()),
                                                  juce::jlimit (limits->getMinimumHeight(), limits->getMaximumHeight(), getHeight()));

        if (wanted != getBounds() && ! isFullScreen() && ! isMinimised())
            juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MainWindow> (this), wanted]
                                             {
                                                 if (safeThis != nullptr)
                                                     safeThis->setBounds (wanted);
                                             });
    }
}

bool MainWindow::keyPressed (const juce::KeyPress& key)
{
    // The panel's own keys, for when the window itself holds the focus and the key did not pass
    // through the panel on its way here.
    return WindowKeys::keyPressed (*this, key) || (contentComp != nullptr && contentComp->keyPressed (key))
           || DocumentWindow::keyPressed (key);
}

void MainWindow::globalFocusChanged (juce::Component* focused)
{
    if (focused != nullptr && focused != this && isParentOf (focused))
        lastFocusedControl = focused;
}

void MainWindow::focusGained (FocusChangeType cause)
{
    // The toolkit gives the window itself the focus when the window system reports it active
    // and it has no record of a control that had it, which is the case when that report comes
    // after the focus had already moved to a control, or after another window of ours had it.
    if (cause == focusChangedDirectly && lastFocusedControl != nullptr && lastFocusedControl->isShowing()
        && lastFocusedControl->isEnabled() && lastFocusedControl->getWantsKeyboardFocus())
    {
        lastFocusedControl->grabKeyboardFocus();
        return;
    }

    DocumentWindow::focusGained (cause);
}

void MainWindow::closeButtonPressed()
{
    // Off the screen at once: letting go of a device may keep the process for seconds yet (a
    // USB device pulled while its buffer drains). Taking a window off the desktop waits until
    // the window system has removed it.
    if (contentComp != nullptr && contentComp->getHelpWindow().isOnDesktop())
        contentComp->getHelpWindow().removeFromDesktop();

    removeFromDesktop();

    if (contentComp != nullptr)
        contentComp->stopUpload();

    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
