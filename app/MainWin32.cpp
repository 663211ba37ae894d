#include "Application.h"

#include <windows.h>

static juce::JUCEApplicationBase* createApplication()
{
    return new Application();
}

// A window program's entry on Windows; the toolkit reads the command line from the system. This
// is what the toolkit's application macro would write, and first, as app/Main.cpp does, a second
// start hands its command line to the running window with its file names made absolute.
int WINAPI WinMain (HINSTANCE, HINSTANCE, LPSTR, int)
{
    const auto commandLine = InstanceHandOver::commandLineOf (juce::JUCEApplicationBase::getCommandLineParameterArray(),
                                                              juce::File::getCurrentWorkingDirectory());

    if (InstanceHandOver::giveToRunningInstance (commandLine))
        return 0;

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main();
}
