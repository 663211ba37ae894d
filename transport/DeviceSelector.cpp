#include "transport/DeviceSelector.h"

DeviceSelector::DeviceSelector (const juce::String& componentName)
    : juce::ComboBox (componentName)
{
}

void DeviceSelector::showPopup()
{
    if (onListOpening != nullptr)
        onListOpening();

    idShownWhenOpened = getSelectedId();

    // The pop-up list runs each picked item's action as well as setting the selection, which
    // stays silent when the pick changes nothing; the action fills that gap.
    for (juce::PopupMenu::MenuItemIterator items (*getRootMenu(), true); items.next();)
    {
        auto& item = items.getItem();

        if (item.itemID != 0)
            item.action = [safeThis = SafePointer<DeviceSelector> (this), id = item.itemID]
            {
                if (safeThis == nullptr)
                    return;

                // The list's window going can leave no control with the keyboard focus; a pick
                // made with the keys goes on from the selector, as one made with the mouse does.
                if (safeThis->isShowing() && ! safeThis->hasKeyboardFocus (false))
                    safeThis->grabKeyboardFocus();

                if (id == safeThis->idShownWhenOpened && safeThis->onSamePick != nullptr)
                    safeThis->onSamePick();
            };
    }

    juce::ComboBox::showPopup();
}

//==============================================================================
