#pragma once

#include "firmware/FirmwareBaseClass.h"
#include "style/TemplateLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainWindow;

/**
    The component that fills the main window. It owns every working object of the application
    for the whole run: the built-in image and, through its protocol, the upload worker.
*/
class ContentComp final : public juce::Component
{
    // The first member, so the last to go: everything else may still draw through it.
    TemplateLookAndFeel lookAndFeel;

public:
    ContentComp (MainWindow* owner, juce::String commandLine);
    ~ContentComp() override;

    FirmwareBaseClass* getFirmware() const noexcept { return firmware.get(); }

    /** The upload worker; the main window stops it when it is closed. Null while none exists. */
    std::unique_ptr<juce::Thread> protocol;

private:
    MainWindow* mainWindow;
    std::unique_ptr<FirmwareBaseClass> firmware;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComp)
};
