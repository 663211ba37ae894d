#include "MainWindowFixture.h"

#include <map>

namespace
{
    /** The points tests/support/window-points.sh gives the scripts, by name. */
    std::map<juce::String, juce::Point<int>> scriptPoints()
    {
        std::map<juce::String, juce::Point<int>> points;
        const auto text = juce::File (RUVUDADUD_SOURCE_DIR).getChildFile ("tests/support/window-points.sh").loadFileAsString();

        for (const auto& line : juce::StringArray::fromLines (text))
        {
            if (! line.containsChar ('=') || line.startsWith ("#"))
                continue;

            const auto xy = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false), " ", "");
            points[line.upToFirstOccurrenceOf ("=", false, false)] = { xy[0].getIntValue(), xy[1].getIntValue() };
        }

        return points;
    }
}

using WindowPoints = MainWindowFixture;

// The window's frame is the toolkit's: a 4-pixel border and the 26-pixel title bar above the panel.
TEST_F (WindowPoints, EachScriptPointLiesOnItsControlAsTheCodeLaysItOut)
{
    const auto points = scriptPoints();
    const auto panelOrigin = content->getScreenPosition() - window->getScreenPosition();
    ASSERT_EQ (panelOrigin, juce::Point<int> (4, 30));

    struct Case
    {
        const char* name;
        juce::Component* control;
    };

    juce::Component* closeButton = window->getCloseButton();

    for (const auto& c : { Case { "CLOSE_POINT", closeButton }, Case { "SELECTOR_POINT", &selector() },
                           Case { "UPDATE_POINT", &updateButton() }, Case { "HELP_POINT", &helpButton() },
                           Case { "OPEN_POINT", &openButton() } })
    {
        ASSERT_EQ (points.count (c.name), 1u) << c.name;
        const auto inControl = c.control->getLocalPoint (window.get(), points.at (c.name));
        EXPECT_TRUE (c.control->getLocalBounds().reduced (2).contains (inControl)) << c.name << " at " << points.at (c.name).toString();
    }

    // The row along which the scripts read the bar's fill: all of it inside the bar's 1-pixel frame.
    ASSERT_EQ (points.count ("BAR_ROW_START"), 1u);
    ASSERT_EQ (points.count ("BAR_ROW_END"), 1u);
    auto& bar = progressBar();
    const auto rowStart = bar.getLocalPoint (window.get(), points.at ("BAR_ROW_START"));
    const auto rowEnd = bar.getLocalPoint (window.get(), points.at ("BAR_ROW_END"));
    EXPECT_EQ (rowStart, juce::Point<int> (1, rowEnd.y));
    EXPECT_EQ (rowEnd.x, bar.getWidth() - 2);
    EXPECT_TRUE (bar.getLocalBounds().reduced (1).contains (rowEnd)) << rowEnd.toString();

    // A click meant to land on no control.
    ASSERT_EQ (points.count ("STEP2_POINT"), 1u);
    const auto step2 = window->getComponentAt (points.at ("STEP2_POINT"));
    ASSERT_NE (step2, nullptr);
    EXPECT_FALSE (step2->getWantsKeyboardFocus());
    EXPECT_EQ (dynamic_cast<juce::Label*> (step2)->getText(), "STEP2");
}
