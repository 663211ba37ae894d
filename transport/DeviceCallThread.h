#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <memory>

/**
    Runs calls on the system's MIDI devices (reading the lists, opening, closing, asking after a
    connection) one after another, in the order they were posted, on a thread of its own.

    Any of those may wait in the system: while the kernel removes a USB MIDI device whose
    buffer still holds bytes, closing a connection to it waits for that buffer (up to 10 s on
    Linux), and the kernel holds the sequencer's locks meanwhile, so a list or an open made then
    waits as well. The window's message thread posts them here and stays free.

    A call posted with a wait is waited for that long at most. When it has run by then (the
    usual case: a call takes a few ms), its result is applied by the caller at once, as if the
    call had been made there; otherwise the caller goes on, and whenLate applies the result on
    the message thread once the call has run. A wait is made only while every call posted
    earlier has had its result applied, so results are applied in the order the calls were
    posted.

    Threads: the message thread posts; the calls run on this thread. The destructor drops what
    has not started and waits for the call in progress, however long the system takes; a
    whenLate not yet delivered is dropped with it.
*/
class DeviceCallThread final : private juce::Thread
{
public:
    DeviceCallThread();
    ~DeviceCallThread() override;

    /** Runs call here. True when it had run within waitMs (never when something posted
        earlier is unfinished, nor with waitMs 0); false when whenLate will be called instead,
        on the message thread, after call. A call dropped by the destructor calls neither.
    */
    bool runWithin (int waitMs, std::function<void()> call, std::function<void()> whenLate);

    /** Something posted has not finished yet, or its whenLate has not run. */
    bool isBusy() const;

    /** The longest the window waits for a device call before it shows that the call is on
        its way.
    */
    static constexpr int windowWaitMs = 100;

private:
    struct Job;
    struct Shared;

    void run() override;

    // Shared with the whenLate messages on their way, which may outlive this object.
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceCallThread)
};
