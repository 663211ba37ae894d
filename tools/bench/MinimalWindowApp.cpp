// The yardstick for start-up time and memory: the smallest JUCE application that opens one
// empty window of the same size as ours, linked against the same toolkit build.

#include <juce_gui_basics/juce_gui_basics.h>

struct MinimalWindowApp final : juce::JUCEApplication
{
    const juce::String getApplicationName() override { return "Minimal window"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow> ("Minimal window", juce::Colours::white, juce::DocumentWindow::allButtons);
        window->centreWithSize (650, 400);
        window->setVisible (true);
    }

    void shutdown() override { window = nullptr; }

    std::unique_ptr<juce::DocumentWindow> window;
};

START_JUCE_APPLICATION (MinimalWindowApp)
