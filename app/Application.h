/*
 * Declares the application object, which owns the main window and the hand-over receiver.
 */
#pragma once

#include "InstanceHandOver.h"
#include "MainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Application final : public juce::JUCEApplication
{
public:
    Application() = default;
    ~Application() override = default;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    /* With false, JUCE passes a second start's command line to the running instance and ends the
       second. */
    bool moreThanOneInstanceAllowed() override { return false; }
    /** A second start: a firmware file on its command line is opened in this window. */
    void anotherInstanceStarted (const juce::String& commandLine) override;

private:
    std::unique_ptr<MainWindow> mainWindow;
    /* Its callback uses the window, so it is declared later and destroyed first. */
    std::unique_ptr<InstanceHandOver::Receiver> handOverReceiver;
};
