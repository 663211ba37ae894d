/*
 * Keeps a rounded progress value and a status text, and tells listeners when either changes. The
 * value is atomic and the text has its own lock, so a worker can write while others read. Every
 * message goes through broadcasterFor, which picks the sender that listeners see.
 */
#include "ProgressClass.h"

ProgressClass::ProgressClass() = default;

ProgressClass::ProgressClass (void* sourceToUse)
    : source (sourceToUse)
{
}

ProgressClass::~ProgressClass() = default;

juce::String ProgressClass::getProgressText() const
{
    const juce::ScopedLock sl (textLock);
    return progressText;
}

void ProgressClass::setProgress (double value)
{
    // For example, 0.126 becomes 13 and is stored as 0.13, while 0.996 is already stored as 1.0.
    const auto newValue = juce::roundToInt (value * 100.0) / 100.0;

    // Exact comparison works because stored values come from this same rounding; small steps
    // within one hundredth send nothing.
    if (newValue == progress.load())
        return;

    progress.store (newValue);

    // The lock is a round trip to the message thread; with nobody to tell, nothing needs it.
    if (listeners.isEmpty())
        return;

    // Called from a worker, watch that thread: the message thread may be waiting for it to end
    // and then never lets the lock go.
    const WorkerMessageLock::Scoped mml (messageLock, juce::Thread::getCurrentThread());

    if (mml.lockWasGained())
        broadcasterFor (source).sendSynchronousChangeMessage();
}

void ProgressClass::setProgressText (juce::String text)
{
    {
        // The lock ends with this block, before the message is posted.
        const juce::ScopedLock sl (textLock);

        if (text == progressText)
            return;

        progressText = std::move (text);
    }

    broadcasterFor (source).sendChangeMessage();
}

void ProgressClass::sendChangeMessageFor (void* changedObject)
{
    broadcasterFor (changedObject).sendChangeMessage();
}

void ProgressClass::addChangeListener (juce::ChangeListener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
    ChangeBroadcaster::addChangeListener (listener);
    otherSources.addChangeListener (listener);
}

void ProgressClass::removeChangeListener (juce::ChangeListener* listener)
{
    // The list that setProgress checks is emptied last, after both broadcasters have dropped the
    // listener.
    ChangeBroadcaster::removeChangeListener (listener);
    otherSources.removeChangeListener (listener);
    listeners.removeFirstMatchingValue (listener);
}

void ProgressClass::removeAllChangeListeners()
{
    ChangeBroadcaster::removeAllChangeListeners();
    otherSources.removeAllChangeListeners();
    listeners.clear();
}

juce::ChangeBroadcaster& ProgressClass::broadcasterFor (void* changedObject)
{
    // With several base classes the whole object and this base can have different addresses, so
    // both count as the owner; dynamic_cast to void* gives the whole object's.
    const bool isOwner = changedObject != nullptr
                         && (changedObject == dynamic_cast<void*> (this) || changedObject == static_cast<void*> (this));

    return isOwner ? static_cast<juce::ChangeBroadcaster&> (*this) : otherSources;
}
