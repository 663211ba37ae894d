#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    Asks the person for a firmware file: the system's own file chooser where it has one (on
    Linux zenity or kdialog), else the toolkit's. Tests put one in its place that answers at
    once. Message thread only.
*/
class ImageFileChooser
{
public:
    virtual ~ImageFileChooser() = default;

    /** Shows the chooser and returns at once. allFiles: every file, not only .syx files.
        chosen is called on the message thread with the file, or with none if the person
        cancelled; not after this object has gone.
    */
    virtual void choose (bool allFiles, std::function<void (const juce::File&)> chosen) = 0;

    /** The system's chooser, through the toolkit. */
    static std::unique_ptr<ImageFileChooser> system();
};
