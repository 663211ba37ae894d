#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A top-level help window in the application's window style; closing it only hides it. It is
    given its native window when it is first shown. */
class HelpWindowbaseClass : public juce::DocumentWindow
{
public:
    HelpWindowbaseClass();
    ~HelpWindowbaseClass() override;

    void closeButtonPressed() override;

    /** Escape closes the window, as its close button does. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Shown, it remembers which control of another window had the focus; hidden while the
        focus is its own, it gives the focus back there. */
    void visibilityChanged() override;

private:
    juce::Component::SafePointer<juce::Component> focusBeforeShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpWindowbaseClass)
};

/** The pedal's update procedure as read-only text. */
class DoravHelpWindowContentComp final : public juce::Component
{
public:
    DoravHelpWindowContentComp();
    ~DoravHelpWindowContentComp() override;

    void resized() override;

    juce::TextEditor& getTextEditor() noexcept { return *textEditor; }

private:
    juce::TooltipWindow tooltipWindow;
    std::unique_ptr<juce::TextEditor> textEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoravHelpWindowContentComp)
};

/** The help window for this product: titled "Firmware Update Help", created hidden and not yet
    on the desktop. */
class DoravHelpWindowClass final : public HelpWindowbaseClass
{
public:
    DoravHelpWindowClass();
    ~DoravHelpWindowClass() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoravHelpWindowClass)
};
