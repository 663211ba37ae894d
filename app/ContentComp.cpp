#include "ContentComp.h"

#include "firmware/ZiduzOzurazFirmwareClass.h"

ContentComp::ContentComp (MainWindow* owner, juce::String /*commandLine: not used*/)
    : mainWindow (owner)
{
    firmware = std::make_unique<ZiduzOzurazFirmwareClass>();
    firmware->setProduct ("Devov Ezediz");
}

ContentComp::~ContentComp()
{
    // The worker borrows the image, so it goes first.
    protocol.reset();
    firmware.reset();
}
