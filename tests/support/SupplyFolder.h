#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

/**
    A folder laid out as Linux's /sys/class/power_supply, made for one test and removed with
    it: a folder a supply, a file an attribute.
*/
struct SupplyFolder
{
    using Attributes = std::map<std::string, std::string>;

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("power-supply", "", false);

    SupplyFolder() { root.createDirectory(); }
    ~SupplyFolder() { root.deleteRecursively(); }

    void add (const char* name, const Attributes& attributes) const
    {
        const auto supply = root.getChildFile (name);
        supply.createDirectory();

        for (const auto& [attribute, value] : attributes)
            supply.getChildFile (attribute).replaceWithText (juce::String (value) + "\n");
    }

    static Attributes battery (const char* capacity, const char* status)
    {
        return { { "type", "Battery" }, { "capacity", capacity }, { "status", status } };
    }

    static Attributes mains (const char* online) { return { { "type", "Mains" }, { "online", online } }; }

    JUCE_DECLARE_NON_COPYABLE (SupplyFolder)
};
