/*
 * Checks how a folder of supply entries is turned into a battery reading: low, charged, on
 * external power, no battery or unreadable. Each table row is written to a folder of its own, read
 * back through PowerSupply::fromFolder, and compared by state, low flag and percentage. A last
 * test reads a folder that does not exist.
 */
#include "protocol/PowerSupply.h"
#include "support/SupplyFolder.h"

#include <gtest/gtest.h>

namespace
{
    using State = PowerSupply::Reading::State;

    // One entry in the folder: the name it is added under and the attributes it holds.
    struct Supply
    {
        const char* name;
        SupplyFolder::Attributes attributes;
    };

    // Capacity is passed as text, not as a number, so that rows can hold values such as "5%" or
    // "-1" that must be refused.
    SupplyFolder::Attributes battery (const char* capacity, const char* status) { return SupplyFolder::battery (capacity, status); }
    SupplyFolder::Attributes mains (const char* online) { return SupplyFolder::mains (online); }
}

TEST (PowerSupply, OnlyALowBatteryWithNoMainsPowerIsLow)
{
    struct Case
    {
        const char* name;
        std::vector<Supply> supplies;
        State state;
        // The expected charge, or -1 where no system battery gives a usable one.
        int percent;
    };

    // The limit lies between 9 and 10. Two batteries count by their average: 4 and 14 give 18 / 2
    // = 9, which is low, while 0 and 20 give 10, which is not, although one of them is empty.
    // Mains or USB that is online, or a status of "Charging" or "Not charging", makes even 2 %
    // external; "Unknown" does not. A battery with the scope "Device" is left out altogether.
    const std::vector<Case> cases {
        { "9 % discharging: low",              { { "BAT0", battery ("9", "Discharging") } },                        State::low,        9 },
        { "10 % discharging: the edge, not low", { { "BAT0", battery ("10", "Discharging") } },                     State::charged,    10 },
        { "0 % discharging",                   { { "BAT0", battery ("0", "Discharging") } },                        State::low,        0 },
        { "2 % on mains",                      { { "AC", mains ("1") }, { "BAT0", battery ("2", "Discharging") } }, State::external,   2 },
        { "9 % with mains unplugged",          { { "AC", mains ("0") }, { "BAT0", battery ("9", "Discharging") } }, State::low,        9 },
        { "2 % charging, no mains listed",     { { "BAT0", battery ("2", "Charging") } },                           State::external,   2 },
        { "2 % held by the charger",           { { "BAT0", battery ("2", "Not charging") } },                       State::external,   2 },
        { "2 % on a USB-C charger",            { { "ucsi", { { "type", "USB" }, { "online", "1" } } },
                                                 { "BAT0", battery ("2", "Discharging") } },                        State::external,   2 },
        { "9 % in an unknown state",           { { "BAT0", battery ("9", "Unknown") } },                            State::low,        9 },
        { "two batteries, 9 % together",       { { "BAT0", battery ("4", "Discharging") },
                                                 { "BAT1", battery ("14", "Discharging") } },                       State::low,        9 },
        { "two batteries, 10 % together",      { { "BAT0", battery ("0", "Discharging") },
                                                 { "BAT1", battery ("20", "Discharging") } },                       State::charged,    10 },
        { "no supply at all",                  {},                                                                  State::noBattery,  -1 },
        { "mains only",                        { { "AC", mains ("1") } },                                           State::external,   -1 },
        { "a mouse's low battery only",        { { "hidpp_battery_0", { { "type", "Battery" }, { "scope", "Device" },
                                                                        { "capacity", "3" }, { "status", "Discharging" } } } },
                                                                                                                    State::noBattery,  -1 },
        { "no capacity: unreadable",           { { "BAT0", { { "type", "Battery" }, { "status", "Discharging" } } } }, State::unreadable, -1 },
        { "no status: unreadable",             { { "BAT0", { { "type", "Battery" }, { "capacity", "5" } } } },      State::unreadable, -1 },
        { "garbled capacity: unreadable",      { { "BAT0", battery ("5%", "Discharging") } },                       State::unreadable, -1 },
        { "negative capacity: unreadable",     { { "BAT0", battery ("-1", "Discharging") } },                       State::unreadable, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Created inside the loop, so that no supply from one row is still there for the next.
        SupplyFolder folder;

        for (const auto& supply : c.supplies)
            folder.add (supply.name, supply.attributes);

        const auto reading = PowerSupply::fromFolder (folder.root).read();

        EXPECT_EQ ((int) reading.state, (int) c.state);
        // The flag must agree with the state, not with the number alone: 2 % on mains is not low.
        EXPECT_EQ (reading.isLow(), c.state == State::low);
        EXPECT_EQ (reading.percent, c.percent);

        // An unreadable reading has to name the supply at fault. Every such row uses BAT0, so a
        // new row with another name needs this check changed too.
        if (c.state == State::unreadable)
        {
            EXPECT_TRUE (reading.detail.contains ("BAT0")) << reading.detail;
        }
    }
}

TEST (PowerSupply, AFolderThatIsNotThereHasNoBattery)
{
    // This only picks an unused name and creates nothing, so the folder is absent when it is read.
    // That must give no battery, not an unreadable one.
    const auto nowhere = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("no-supplies", "", false);
    EXPECT_EQ ((int) PowerSupply::fromFolder (nowhere).read().state, (int) State::noBattery);
}
