#include "app/InstanceHandOver.h"

#include <juce_events/juce_events.h>

// The toolkit's single-instance service posts a second start's command line to the running
// window (anotherInstanceStarted), but as the system gave it, with names relative to the second
// start's folder. So a second start posts it itself, made absolute, in the service's own form;
// the running window's service delivers it as it delivers its own.
class InstanceHandOver::Receiver::Impl final
{
};

bool InstanceHandOver::giveToRunningInstance (const juce::String& commandLine)
{
    const juce::String appName (JUCE_APPLICATION_NAME_STRING);

    // The lock the toolkit's service holds while a window runs; let go again at once if free.
    juce::InterProcessLock lock ("juceAppLock_" + appName);

    if (lock.enter (0))
        return false;

    // Posting needs the toolkit's message window, which this process has not made yet.
    juce::MessageManager::getInstance();
    juce::MessageManager::broadcastMessage (appName + "/" + commandLine);
    juce::MessageManager::deleteInstance();
    return true;
}

InstanceHandOver::Receiver::Receiver (std::function<void (const juce::String&)>)
{
}

InstanceHandOver::Receiver::~Receiver() = default;
