#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A combo box that also reports a pick of the entry it already shows. The toolkit's combo box
    tells its listeners about changes only, but picking the open device again must reopen it (a
    device that was unplugged and plugged back in is reached again that way).
*/
class DeviceSelector final : public juce::ComboBox
{
public:
    explicit DeviceSelector (const juce::String& componentName);

    /** Called on the message thread when the pop-up list's pick is the entry already shown.
        A pick of another entry is reported to the listeners as usual, and only there.
    */
    std::function<void()> onSamePick;

    /** Called on the message thread just before the pop-up list is built, so that the entries
        can be read afresh.
    */
    std::function<void()> onListOpening;

    void showPopup() override;

private:
    int idShownWhenOpened = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelector)
};
