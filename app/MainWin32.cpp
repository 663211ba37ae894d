#include "Application.h"

#include <windows.h>

static juce::JUCEApplicationBase* createApplication()
{
    return new Application();
}

// A window program's entry on Windows; the toolkit reads the command line from the system.
int WINAPI WinMain (HINSTANCE, HINSTANCE, LPSTR, int)
{
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main();
}
