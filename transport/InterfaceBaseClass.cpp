#include "transport/InterfaceBaseClass.h"

void InterfaceBaseClass::enablementChanged()
{
    disabledNow = ! isEnabled();
    enabledStateChanged();
}

void InterfaceBaseClass::parentHierarchyChanged()
{
    // A new parent can enable or disable the panel without an enablement callback.
    const auto disabled = ! isEnabled();

    if (disabledNow.exchange (disabled) != disabled)
        enabledStateChanged();
}
