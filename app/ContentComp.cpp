#include "ContentComp.h"

#include "firmware/ZiduzOzurazFirmwareClass.h"

ContentComp::ContentComp (MainWindow* owner, juce::String /*commandLine: not used*/)
    : mainWindow (owner)
{
    // Installed at once, so that every window and control made from here on draws through it.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    firmware = std::make_unique<ZiduzOzurazFirmwareClass>();
    firmware->setProduct ("Devov Ezediz");
}

ContentComp::~ContentComp()
{
    // The worker borrows the image, so it goes first.
    protocol.reset();
    firmware.reset();

    // Nothing may be left drawing through the look-and-feel when it goes with the members.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
