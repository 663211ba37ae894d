#include "Application.h"

#include <windows.h>

static juce::JUCEApplicationBase* createApplication()
{
    return new Application();
}

// A window program's entry on Windows; the toolkit reads the command line from the system, and
// its single-instance service hands a second start's command line to the running window. This
// is what the toolkit's application macro would write; it is written out beside app/Main.cpp,
// whose Linux entry has work of its own to do first.
int WINAPI WinMain (HINSTANCE, HINSTANCE, LPSTR, int)
{
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main();
}
