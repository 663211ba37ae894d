/*
 * Hands the kernel's supply folders to the shared folder parser.
 */
#include "protocol/PowerSupply.h"

PowerSupply::Reading PowerSupply::readSystem()
{
    return readFolder (juce::File ("/sys/class/power_supply"));
}
