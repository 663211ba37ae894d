#include "protocol/KeepAwake.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Run as the application does: JUCE only sets up X for several threads and installs its
    // forgiving X error handlers when it believes it is a standalone application.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    // One GUI initialiser for the whole run: the message manager, the desktop and fonts.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // Passes keep nothing awake here: the tests that need the real hold start a logind of their
    // own (tests/protocol/KeepAwake.test.sh), and those that need a failure plant one.
    struct Held final : KeepAwake::Hold {};
    const KeepAwake::ScopedStandIn held ([] (const juce::String&) { return KeepAwake::Taken { std::make_unique<Held>(), {} }; });

    return RUN_ALL_TESTS();
}
