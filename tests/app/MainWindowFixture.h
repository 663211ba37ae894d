#pragma once

#include "support/MessageLoop.h"
#include "app/ContentComp.h"
#include "app/MainWindow.h"
#include "firmware/MessageBox.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/TestImage.h"
#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

/**
    The whole main window, in this process, offering one virtual MIDI output ("Pedal") in place
    of the system's devices. Controls are found as a person finds them: by their text.
*/
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow> (commandLine(), &ports);
        window->centreWithSize (MainWindow::width, MainWindow::height);
        window->setResizeLimits (MainWindow::width, MainWindow::height, MainWindow::width, MainWindow::height);
        content = window->getContentComp();

        // No battery, whatever the machine's, unless a test gives its own.
        content->setPowerSupply (PowerSupply::fromFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                              .getChildFile ("no-power-supplies")));

        // The selector's first notification arrives once the loop runs.
        MessageLoop::runFor (50);
    }

    void TearDown() override
    {
        window = nullptr;
    }

    /** What the window is started with, as its command line: by default allowed to send a
        build's placeholder image, which the tests' virtual pedal takes as any other. */
    virtual juce::String commandLine() const { return ContentComp::allowPlaceholderOption; }

    template <typename Type>
    Type* find (const juce::String& text) const
    {
        return findIn<Type> (*content, text);
    }

    template <typename Type>
    static Type* findIn (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && textOf (*typed) == text)
                return typed;

            if (auto* inner = findIn<Type> (*child, text))
                return inner;
        }

        return nullptr;
    }

    static juce::String textOf (const juce::Button& b) { return b.getButtonText(); }
    static juce::String textOf (const juce::Label& l) { return l.getText(); }
    static juce::String textOf (const juce::ComboBox& c) { return c.getName(); }
    static juce::String textOf (const juce::Component& c) { return c.getName(); }

    juce::TextButton& updateButton() const { return *find<juce::TextButton> ("update"); }
    juce::TextButton& helpButton() const { return *find<juce::TextButton> ("Help"); }
    juce::TextButton& openButton() const { return *find<juce::TextButton> ("Open file..."); }
    juce::ComboBox& selector() const { return *find<juce::ComboBox> ("Output Selector"); }
    InterfaceBaseClass& interfacePanel() const { return *dynamic_cast<InterfaceBaseClass*> (selector().getParentComponent()); }

    juce::Label* statusLabel() const
    {
        for (auto* child : content->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().startsWith ("Update progress:"))
                return label;

        return nullptr;
    }

    juce::ProgressBar& progressBar() const
    {
        for (auto* child : content->getChildren())
            if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
                return *bar;

        throw std::runtime_error ("no progress bar");
    }

    juce::DocumentWindow* helpWindow() const { return &content->getHelpWindow(); }

    juce::Colour updateColour() const { return updateButton().findColour (juce::TextButton::buttonColourId); }

    /** Picks an entry of the output selector as a person would, by its text. */
    void pick (const juce::String& entry)
    {
        auto& box = selector();

        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == entry)
                box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);

        MessageLoop::runFor (30);
    }

    /** The update sends this image (which must outlive the window) instead of the window's own. */
    void sendInstead (FirmwareBaseClass& image)
    {
        content->protocol->removeChangeListener (content);
        content->protocol = std::make_unique<BasicSysexProtocolClass> (&interfacePanel(), &image);
        content->protocol->addChangeListener (content);
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        MessageLoop::runFor (30);
    }

    /** Is the bar's filled part drawn out to its right end? */
    bool barLooksFull()
    {
        MessageLoop::runFor (100);  // the bar follows its value on a timer
        auto& bar = progressBar();
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
        return image.getPixelAt (bar.getWidth() - 4, bar.getHeight() - 5) != juce::Colours::white;
    }

    /** A picture for a person to look at, in the build folder's screenshots/ (the test's
        working directory is the build folder).
    */
    static void saveScreenshot (juce::Component& window, const juce::String& name)
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots");
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        file.deleteFile();

        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (window.createComponentSnapshot (window.getLocalBounds()), out);
    }

    VirtualMidiPorts ports { { "Pedal" } };
    MessageBox::ScopedCapture messageBoxes;
    std::unique_ptr<MainWindow> window;
    ContentComp* content = nullptr;
};

/** The main window whose protocol sends three short messages instead of the built-in image's
    83 s, so that a whole pass ends within a fraction of a second. */
class ShortPassWindowFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sendInstead (image);
    }

    // Outlives the window, whose protocol reads it.
    TestImage image { TestImage::sysex ({ 9, 30, 9 }) };
};
