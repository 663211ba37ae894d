#pragma once

#include "protocol/WorkerMessageLock.h"

#include <juce_events/juce_events.h>

#include <atomic>

/**
    Progress reporter: a value in whole hundredths and a short status text, each change told to
    the change listeners.

    Value changes reach listeners synchronously, on the thread that made them, under the
    message-manager lock; text changes reach them later, on the message thread.

    Which broadcaster a listener is handed: JUCE gives a listener the broadcaster that sent the
    message, not a pointer chosen by the sender, so the changed object picks the broadcaster.
      - changed object is the object this reporter is part of (a protocol that set
        source = this), or the reporter itself: the message goes out through this reporter's own
        ChangeBroadcaster base, so `source == protocol` holds in the listener;
      - any other changed object (null, or an address such as a protocol's own progress value):
        the message goes out through a second broadcaster inside the reporter, which no listener
        holds, so it is taken for neither the protocol nor the interface panel.
    Listeners added here are registered with both broadcasters.
*/
class ProgressClass : public juce::ChangeBroadcaster
{
public:
    ProgressClass();
    explicit ProgressClass (void* sourceToUse);
    ~ProgressClass() override;

    /** The changed object of every message this reporter sends; not owned. Set before any
        thread uses the reporter.
    */
    void* source = nullptr;

    double getProgress() const noexcept { return progress.load(); }
    juce::String getProgressText() const;

    /** Stores the value brought to the nearest hundredth (an exact half goes to the even
        neighbour); when that changes the stored value, calls the listeners on this thread under
        the message-manager lock. A thread that is asked to exit while it waits for that lock
        gives up: the value is stored, the listeners are not called. With no listener the lock
        is not taken, so a program without a message loop (the command line) is never held up.
    */
    void setProgress (double value);

    /** Stores a text that differs from the stored one and posts a change message. */
    void setProgressText (juce::String text);

    /** Posts an asynchronous change message carrying changedObject (see the class comment). */
    void sendChangeMessageFor (void* changedObject);

    // These hide the broadcaster's own, so that a listener hears both broadcasters.
    void addChangeListener (juce::ChangeListener* listener);
    void removeChangeListener (juce::ChangeListener* listener);
    void removeAllChangeListeners();

private:
    juce::ChangeBroadcaster& broadcasterFor (void* changedObject);

    juce::String progressText;
    std::atomic<double> progress { 0.0 };
    juce::CriticalSection textLock;
    juce::ChangeBroadcaster otherSources;
    juce::Array<juce::ChangeListener*, juce::CriticalSection> listeners;
    WorkerMessageLock messageLock;  // taken by setProgress off the message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressClass)
};
