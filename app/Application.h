#pragma once

#include "InstanceHandOver.h"
#include "MainWindow.h"
#include "QueuedInputWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Application final : public juce::JUCEApplication
{
public:
    Application() = default;
    ~Application() override = default;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    const juce::String getApplicationName() override { return "Ruvudadud by zavuded"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return false; }
    /** A second start: a firmware file on its command line is opened in this window. */
    void anotherInstanceStarted (const juce::String& commandLine) override;

private:
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<QueuedInputWatch> queuedInputWatch;
    std::unique_ptr<InstanceHandOver::Receiver> handOverReceiver;
};
