#include "MainWindowFixture.h"

#include <map>

namespace
{
    /** The values tests/support/window-points.sh gives the scripts, by name. */
    std::map<juce::String, juce::String> scriptValues()
    {
        std::map<juce::String, juce::String> values;
        const auto text = juce::File (RUVUDADUD_SOURCE_DIR).getChildFile ("tests/support/window-points.sh").loadFileAsString();

        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.containsChar ('=') && ! line.startsWith ("#"))
                values[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);

        return values;
    }

    /** The points among them ("X Y"). */
    std::map<juce::String, juce::Point<int>> scriptPoints()
    {
        std::map<juce::String, juce::Point<int>> points;

        for (const auto& [name, value] : scriptValues())
        {
            const auto xy = juce::StringArray::fromTokens (value, " ", "");
            if (xy.size() == 2)
                points[name] = { xy[0].getIntValue(), xy[1].getIntValue() };
        }

        return points;
    }

    /** A crop among them as ImageMagick reads it (WIDTHxHEIGHT+X+Y), or an empty one. */
    juce::Rectangle<int> scriptCrop (const juce::String& name)
    {
        const auto values = scriptValues();
        const auto it = values.find (name);
        if (it == values.end())
            return {};

        const auto parts = juce::StringArray::fromTokens (it->second, "x+", "");
        if (parts.size() != 4)
            return {};

        return { parts[2].getIntValue(), parts[3].getIntValue(), parts[0].getIntValue(), parts[1].getIntValue() };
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

// The text crops take in their control whole and no more than a few pixels around it, so that
// what tesseract reads there is that control's text.
TEST_F (WindowPoints, EachTextCropHoldsItsControl)
{
    constexpr int margin = 8;

    struct Case
    {
        const char* name;
        juce::Component* control;
    };

    for (const auto& c : { Case { "STATUS_CROP", statusLabel() }, Case { "SELECTOR_CROP", &selector() },
                           Case { "SELECTOR_WIDE_CROP", &selector() } })
    {
        ASSERT_NE (c.control, nullptr) << c.name;
        const auto crop = scriptCrop (c.name);
        ASSERT_FALSE (crop.isEmpty()) << c.name << " is not a crop";
        const auto bounds = window->getLocalArea (c.control->getParentComponent(), c.control->getBounds());

        EXPECT_TRUE (crop.contains (bounds)) << c.name << " " << crop.toString() << " against " << bounds.toString();
        EXPECT_TRUE (bounds.expanded (margin).contains (crop)) << c.name << " " << crop.toString() << " against " << bounds.toString();
    }
}

// The scripts tell a picked device by the colour of one pixel of the update button: it must be
// the button's body, red with no device open and green with one.
TEST_F (WindowPoints, UpdateProbeReadsTheButtonsBodyRedThenGreen)
{
    const auto points = scriptPoints();
    ASSERT_EQ (points.count ("UPDATE_PROBE"), 1u);
    const auto probe = points.at ("UPDATE_PROBE");

    const auto colourAtProbe = [this, probe]
    {
        MessageLoop::runFor (30);
        return window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f).getPixelAt (probe.x, probe.y);
    };

    const auto inButton = updateButton().getLocalPoint (window.get(), probe);
    EXPECT_TRUE (updateButton().getLocalBounds().reduced (2).contains (inButton)) << probe.toString();

    // The scripts' rule: green when its green exceeds its red.
    const auto red = colourAtProbe();
    EXPECT_LE (red.getGreen(), red.getRed()) << red.toDisplayString (true);

    pick ("Pedal");
    const auto green = colourAtProbe();
    EXPECT_GT (green.getGreen(), green.getRed()) << green.toDisplayString (true);
}

// The focus mark is read in the middle of a control's top edge, on one of the ring's rows just
// inside it.
TEST_F (WindowPoints, EachFocusMarkPointLiesOnItsControlsTopRing)
{
    const auto points = scriptPoints();

    struct Case
    {
        const char* name;
        juce::Component* control;
        juce::Component* window;
    };

    auto* helpContent = helpWindow()->getContentComponent();
    ASSERT_NE (helpContent, nullptr);

    for (const auto& c : { Case { "SELECTOR_MARK", &selector(), window.get() }, Case { "UPDATE_MARK", &updateButton(), window.get() },
                           Case { "HELP_MARK", &helpButton(), window.get() }, Case { "HELP_TEXT_MARK", helpContent, helpWindow() } })
    {
        ASSERT_EQ (points.count (c.name), 1u) << c.name;
        const auto inControl = c.control->getLocalPoint (c.window, points.at (c.name));
        EXPECT_NEAR (inControl.x, c.control->getWidth() / 2, 2) << c.name << " at " << inControl.toString();
        EXPECT_GE (inControl.y, 0) << c.name << " at " << inControl.toString();
        EXPECT_LT (inControl.y, 4) << c.name << " at " << inControl.toString();
    }
}
