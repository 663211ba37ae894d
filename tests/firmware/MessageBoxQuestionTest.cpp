/*
 * Answers the box of MessageBox::ask() in several ways and checks the bool handed to the callback.
 * ask() returns before there is an answer, so the test turns the message loop until the box is up,
 * acts on the component that is then modal, and turns the loop again until the callback has run.
 */
#include "firmware/MessageBox.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>

// The real box, as the toolkit shows it: only its go button starts anything.
TEST (MessageBoxQuestion, ReturnEscapeAndClosingStayOnlyTheGoButtonGoes)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::AlertWindow&)> answer;
        bool go;
    };

    const auto buttonNamed = [] (juce::AlertWindow& box, const juce::String& text) -> juce::Button*
    {
        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;

        return nullptr;
    };

    // The casts call the handlers through the base classes, whose access rules then apply; being
    // virtual, the calls still reach the box's own versions. triggerClick() only posts the click,
    // so the answer comes on a later turn of the loop.
    const std::vector<Case> cases {
        { "Return",       [] (juce::AlertWindow& box) { static_cast<juce::Component&> (box).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, false },
        { "Escape",       [] (juce::AlertWindow& box) { static_cast<juce::Component&> (box).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
        { "closed",       [] (juce::AlertWindow& box) { static_cast<juce::TopLevelWindow&> (box).userTriedToCloseWindow(); }, false },
        { "Do not start",  [&] (juce::AlertWindow& box) { buttonNamed (box, "Do not start")->triggerClick(); }, false },
        { "Start anyway", [&] (juce::AlertWindow& box) { buttonNamed (box, "Start anyway")->triggerClick(); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Empty until the callback runs, which keeps "not answered yet" apart from an answer of
        // false.
        std::optional<bool> answer;

        MessageBox::ask ({ juce::MessageBoxIconType::WarningIcon, "Low battery", "The battery is low.", "Do not start", "Start anyway",
                           [&answer] (bool go) { answer = go; } });

        // Asked and returned at once: the loop turns while the box waits.
        EXPECT_FALSE (answer.has_value());
        MessageLoop::runFor (50);

        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (box, nullptr);
        // The button cases dereference what buttonNamed() finds, so both buttons must be known to
        // exist before c.answer runs.
        ASSERT_NE (buttonNamed (*box, "Do not start"), nullptr);
        ASSERT_NE (buttonNamed (*box, "Start anyway"), nullptr);

        c.answer (*box);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return answer.has_value(); }, 2000));
        EXPECT_EQ (*answer, c.go);
        MessageLoop::runFor (50);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the box went";
    }
}
