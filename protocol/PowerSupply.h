#pragma once

#include <juce_core/juce_core.h>

/**
    What the computer runs on, read before an update: a laptop whose battery gives out
    half-way leaves the pedal with half an image.

    Only a battery known to be low, on a computer known not to be on mains power, is a reason
    not to start; no battery, or one that cannot be read, never is.

    Linux reads the folders below /sys/class/power_supply (PowerSupplyLinux.cpp), Windows
    GetSystemPowerStatus (PowerSupplyWin32.cpp). A test points it at a folder of its own laid
    out as Linux's, on either system.

    Threads: any; each read looks afresh.
*/
class PowerSupply final
{
public:
    /** Below this charge, on battery, an update does not start unless the person says so. */
    static constexpr int lowestPercent = 10;

    struct Reading
    {
        enum class State
        {
            noBattery,   // a desktop, or only devices' batteries (a mouse's)
            external,    // on mains power, or charging
            charged,     // on battery, at lowestPercent or more
            low,         // on battery, below lowestPercent
            unreadable   // a battery whose charge or state could not be read
        };

        State state = State::noBattery;
        int percent = -1;     // the batteries' charge, when read
        juce::String detail;  // for unreadable: what could not be read

        bool isLow() const noexcept { return state == State::low; }
    };

    /** The computer's own. */
    PowerSupply() = default;

    /** Folders laid out as Linux's /sys/class/power_supply, one a supply. */
    static PowerSupply fromFolder (const juce::File& folder);

    Reading read() const;

    /** Reads a folder laid out as /sys/class/power_supply. */
    static Reading readFolder (const juce::File& folder);

private:
    static Reading readSystem();  // the platform's

    juce::File folder;  // none: the system's
};
