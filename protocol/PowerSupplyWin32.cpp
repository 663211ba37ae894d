/*
 * Turns one GetSystemPowerStatus call into a Reading, testing for no battery, then mains power,
 * then unknown values, so that only a known charge on battery is compared with lowestPercent.
 */
#include "protocol/PowerSupply.h"

#include <windows.h>

PowerSupply::Reading PowerSupply::readSystem()
{
    using State = Reading::State;

    SYSTEM_POWER_STATUS status {};

    if (! GetSystemPowerStatus (&status))
        return { State::unreadable, -1, "GetSystemPowerStatus failed (error " + juce::String ((int) GetLastError()) + ")" };

    constexpr BYTE noSystemBattery = 128;
    constexpr BYTE unknownStatus = 255;

    if ((status.BatteryFlag & noSystemBattery) != 0)
        return {};

    const bool external = status.ACLineStatus == 1;

    // Mains power settles the state even when the charge is unknown: a percentage above 100
    // becomes -1 here.
    if (external)
        return { State::external, status.BatteryLifePercent <= 100 ? (int) status.BatteryLifePercent : -1, {} };

    if (status.BatteryFlag == unknownStatus || status.BatteryLifePercent > 100 || status.ACLineStatus != 0)
        return { State::unreadable, -1, "the battery's charge is unknown" };

    const int percent = status.BatteryLifePercent;
    return { percent < lowestPercent ? State::low : State::charged, percent, {} };
}
