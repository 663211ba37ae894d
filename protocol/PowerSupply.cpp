#include "protocol/PowerSupply.h"

namespace
{
    juce::String attribute (const juce::File& supply, const char* name)
    {
        return supply.getChildFile (name).loadFileAsString().trim();
    }

    // What a battery's status says of the power behind it ("Not charging": plugged in and
    // held below full).
    bool saysExternalPower (const juce::String& status)
    {
        return status == "Charging" || status == "Full" || status == "Not charging";
    }
}

PowerSupply PowerSupply::fromFolder (const juce::File& folderToRead)
{
    PowerSupply supply;
    supply.folder = folderToRead;
    return supply;
}

PowerSupply::Reading PowerSupply::read() const
{
    return folder == juce::File() ? readSystem() : readFolder (folder);
}

PowerSupply::Reading PowerSupply::readFolder (const juce::File& root)
{
    using State = Reading::State;

    bool external = false;
    int batteries = 0;
    int percentSum = 0;
    juce::StringArray unreadable;

    for (const auto& supply : root.findChildFiles (juce::File::findDirectories, false))
    {
        const auto type = attribute (supply, "type");

        if (type != "Battery")
        {
            // Mains, and USB and its kinds for a laptop charged over USB-C.
            external = external || attribute (supply, "online") == "1";
            continue;
        }

        // A mouse's or a headset's battery says nothing of the computer's.
        if (attribute (supply, "scope") == "Device")
            continue;

        const auto capacity = attribute (supply, "capacity");
        const auto status = attribute (supply, "status");

        if (capacity.isEmpty() || ! capacity.containsOnly ("0123456789") || capacity.length() > 3 || status.isEmpty())
        {
            unreadable.add (supply.getFileName());
            continue;
        }

        external = external || saysExternalPower (status);
        percentSum += capacity.getIntValue();
        ++batteries;
    }

    if (external)
        return { State::external, batteries > 0 ? percentSum / batteries : -1, {} };

    if (! unreadable.isEmpty())
        return { State::unreadable, -1, unreadable.joinIntoString (", ") };

    if (batteries == 0)
        return {};

    // Several batteries drain one after the other: what they hold together is what counts.
    const auto percent = percentSum / batteries;
    return { percent < lowestPercent ? State::low : State::charged, percent, {} };
}
