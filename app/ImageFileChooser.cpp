/*
 * Puts the toolkit's juce::FileChooser behind the chooser interface: a request opens the dialog
 * and returns, and the result arrives later through the callback.
 */
#include "ImageFileChooser.h"

namespace
{
    class SystemImageFileChooser final : public ImageFileChooser
    {
    public:
        void choose (bool allFiles, std::function<void (const juce::File&)> chosen) override
        {
            // A new chooser in place of one still open: the toolkit's destructor closes it
            // without calling back.
            chooser = std::make_unique<juce::FileChooser> (allFiles ? "Open a firmware file (all files)" : "Open a firmware file (.syx)",
                                                           juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                           allFiles ? "*" : "*.syx");

            chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [chosen] (const juce::FileChooser& c) { chosen (c.getResult()); });
        }

    private:
        // Held as a member because launchAsync returns while the dialog is still open: a local in
        // choose() would be destroyed at once, and the dialog with it.
        std::unique_ptr<juce::FileChooser> chooser;
    };
}

std::unique_ptr<ImageFileChooser> ImageFileChooser::system()
{
    return std::make_unique<SystemImageFileChooser>();
}
