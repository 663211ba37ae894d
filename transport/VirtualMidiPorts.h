#pragma once

#include "transport/MidiPorts.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

/**
    MIDI devices that exist only in memory, for tests and tools. Every message handed to an open
    output is recorded with the time of the hand-over; received messages are injected from any
    thread. Devices can refuse to open, and can all vanish at once as if unplugged.

    Thread-safe throughout. Opening and closing are logged (see events()) so a test can check
    what was closed before what was opened.
*/
class VirtualMidiPorts final : public MidiPorts
{
public:
    struct SentMessage
    {
        std::vector<std::uint8_t> bytes;
        double timeMs = 0.0;  // juce::Time::getMillisecondCounterHiRes() when send was called
        int portIndex = -1;   // the output's index in the list when it was opened
    };

    VirtualMidiPorts (juce::StringArray outputNames = {}, juce::StringArray inputNames = {});
    ~VirtualMidiPorts() override;

    //==============================================================================
    juce::StringArray outputNames() override;
    juce::StringArray inputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;

    //==============================================================================
    /** Replaces the device lists; devices already open stay open. */
    void setOutputNames (juce::StringArray names);
    void setInputNames (juce::StringArray names);

    /** Makes opening the device at this index fail (or work again). */
    void setOutputRefused (int index, bool refused);
    void setInputRefused (int index, bool refused);

    /** Every device goes away: the lists become empty, open outputs drop what they are given
        and open inputs receive nothing. Their port objects stay valid.
    */
    void vanish();

    //==============================================================================
    /** Delivers a message to the open, started input at this index, on the calling thread, as
        the system's MIDI thread would. False when no such input is there to receive it.
    */
    bool inject (int inputIndex, const juce::MidiMessage& message);

    /** A copy of every message handed to an open output so far, in order. */
    std::vector<SentMessage> sent() const;

    /** Waits until at least count messages have been sent; false on timeout. */
    bool waitForSent (std::size_t count, int timeoutMs) const;

    /** Like sent(), and forgets them in the same step. */
    std::vector<SentMessage> takeSent();

    void clearSent();

    /** Messages given to an output after its device vanished. */
    int droppedCount() const;

    /** "open output 1", "close output 1", "open input 0", "start input 0", "stop input 0",
        "close input 0", and "refuse output 2" for an open that failed, in order.
    */
    juce::StringArray events() const;

    int openOutputCount() const;
    int openInputCount() const;

private:
    struct Output;
    struct Input;
    class OutputPort;
    class InputPort;

    void record (Output& output, const void* data, std::size_t numBytes);
    void closed (Output& output);
    void closed (Input& input);
    void logEvent (const juce::String& text);

    mutable std::mutex lock;
    mutable std::condition_variable sentChanged;
    juce::StringArray outputs, inputs;
    std::vector<int> refusedOutputs, refusedInputs;
    std::vector<std::shared_ptr<Output>> openOutputs;
    std::vector<std::shared_ptr<Input>> openInputs;
    std::vector<SentMessage> sentMessages;
    juce::StringArray eventLog;
    int dropped = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualMidiPorts)
};
