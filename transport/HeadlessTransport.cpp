/*
 * Maps one-based device ids onto the link's opens and closes, reading the port list afresh for
 * each choice.
 */
#include "transport/HeadlessTransport.h"

HeadlessTransport::HeadlessTransport (MidiDeviceLink& linkToUse)
    : link (linkToUse)
{
    setEnabled (false);
}

void HeadlessTransport::setOutputDevice (int id)
{
    const auto devices = link.getPorts().outputDevices();

    // With two devices listed, id 2 opens index 1, while 0 or 3 closes the output.
    if (juce::isPositiveAndBelow (id - 1, devices.size()))
        link.openOutput (devices.getReference (id - 1));
    else
        link.closeOutput();
}

void HeadlessTransport::setInputDevice (int id)
{
    const auto devices = link.getPorts().inputDevices();

    if (juce::isPositiveAndBelow (id - 1, devices.size()))
        link.openInput (devices.getReference (id - 1));
    else
        link.closeInput();
}
