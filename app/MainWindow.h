#pragma once

#include "QueuedInputWatch.h"
#include "firmware/FirmwareBaseClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ContentComp;
class MidiPorts;

/** The application's one window: fixed at 650 x 400 and titled from the image in use; input
    the window system has already delivered to it is handled without waiting for more. */
class MainWindow final : public juce::DocumentWindow
                       , private juce::FocusChangeListener
{
public:
    /** ports: the MIDI devices to offer; null for the system's own. */
    explicit MainWindow (juce::String commandLine, MidiPorts* ports = nullptr);
    ~MainWindow() override;

    void closeButtonPressed() override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Given the focus by the window system (activated again, or its activation reported
        late), the window passes it on to the control that had it last. */
    void focusGained (FocusChangeType cause) override;

    /** Product, " version ", version, then " - R" and the revision unless it is 0; for an image
        from a file, the product, that it comes from a file and its number of messages.
    */
    static juce::String composeTitle (const FirmwareBaseClass& image);

    static constexpr int width = 650;
    static constexpr int height = 400;

    ContentComp* getContentComp() const noexcept { return contentComp; }

private:
    void globalFocusChanged (juce::Component* focused) override;

    ContentComp* contentComp = nullptr;  // owned by the window as its content component
    std::unique_ptr<QueuedInputWatch> queuedInputWatch;
    juce::Component::SafePointer<juce::Component> lastFocusedControl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
