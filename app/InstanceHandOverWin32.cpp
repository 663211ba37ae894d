#include "app/InstanceHandOver.h"

// The toolkit's single-instance service posts a second start's command line to the running
// window (anotherInstanceStarted); there is nothing to add.
class InstanceHandOver::Receiver::Impl final
{
};

bool InstanceHandOver::giveToRunningInstance (const juce::String&)
{
    return false;
}

InstanceHandOver::Receiver::Receiver (std::function<void (const juce::String&)>)
{
}

InstanceHandOver::Receiver::~Receiver() = default;
