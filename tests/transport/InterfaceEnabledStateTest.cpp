/*
 * Checks that three answers about the panel's enabled state agree after it, or a parent it sits
 * in, is enabled, disabled or changed. Each case gets a fresh family, runs its steps on it, and
 * compares JUCE's own isEnabled with the panel's isDisabledNow and isEnabledNow. Only the state
 * left by the last step counts.
 */
#include "support/RecordingInterface.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    /** The panel, an enabled parent and a disabled one, each step run on the message thread. */
    struct Family
    {
        RecordingInterface panel;
        juce::Component enabledParent, disabledParent;

        Family() { disabledParent.setEnabled (false); }
        // addChildComponent does not take ownership, so the panel is a plain member and may sit in
        // either parent. Taking it out of both here means no parent still lists it when the
        // members are destroyed.
        ~Family() { enabledParent.removeAllChildren(); disabledParent.removeAllChildren(); }
    };

    struct StateCase
    {
        const char* name;
        std::function<void (Family&)> steps;
        bool disabled;
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    void PrintTo (const StateCase& c, std::ostream* os) { *os << c.name; }

    class InterfaceEnabledState : public ::testing::TestWithParam<StateCase>
    {
    };
}

// A sender skips disabling the panel while isDisabledNow says it still is disabled, so it must
// never say so of an enabled panel.
TEST_P (InterfaceEnabledState, FollowsThePanelItsParentAndItsMoves)
{
    Family family;
    GetParam().steps (family);

    // JUCE counts the parents in isEnabled: in PutInADisabledParent the panel's own flag is still
    // on, yet this is false, and isDisabledNow must follow although setEnabled was not called on
    // the panel.
    EXPECT_EQ (family.panel.isEnabled(), ! GetParam().disabled);
    EXPECT_EQ (family.panel.isDisabledNow(), GetParam().disabled);
    EXPECT_EQ (family.panel.isEnabledNow(), ! GetParam().disabled) << "the hook saw another state";
}

INSTANTIATE_TEST_SUITE_P (Cases, InterfaceEnabledState, ::testing::Values (
    StateCase { "AsMade", [] (Family&) {}, false },
    StateCase { "Disabled", [] (Family& f) { f.panel.setEnabled (false); }, true },
    StateCase { "DisabledThenEnabled", [] (Family& f) { f.panel.setEnabled (false); f.panel.setEnabled (true); }, false },
    StateCase { "ParentDisabled", [] (Family& f) { f.enabledParent.addChildComponent (f.panel); f.enabledParent.setEnabled (false); }, true },
    StateCase { "ParentDisabledThenEnabled", [] (Family& f) { f.enabledParent.addChildComponent (f.panel); f.enabledParent.setEnabled (false); f.enabledParent.setEnabled (true); }, false },
    StateCase { "PutInADisabledParent", [] (Family& f) { f.disabledParent.addChildComponent (f.panel); }, true },
    StateCase { "TakenOutOfADisabledParent", [] (Family& f) { f.disabledParent.addChildComponent (f.panel); f.disabledParent.removeChildComponent (&f.panel); }, false },
    StateCase { "MovedToAnEnabledParent", [] (Family& f) { f.disabledParent.addChildComponent (f.panel); f.enabledParent.addChildComponent (f.panel); }, false },
    StateCase { "DisabledItselfInAnEnabledParent", [] (Family& f) { f.enabledParent.addChildComponent (f.panel); f.panel.setEnabled (false); }, true }),
    [] (const auto& info) { return std::string (info.param.name); });
