/*
 * Builds the main window at start-up, then a receiver for the command lines of later starts, and
 * takes both down in reverse order at shutdown.
 */
#include "Application.h"

#include "ContentComp.h"
#include "transport/SystemMidi.h"

#include <iostream>

void Application::initialise (const juce::String& commandLine)
{
    // Said once, in words, before the toolkit's first listing: the library's own lines repeat
    // on every listing and say little to a person.
    SystemMidi::keepLibraryQuiet();

    if (const auto reason = SystemMidi::unreachableReason(); reason.isNotEmpty())
        std::cerr << "ruvudadud: no MIDI devices can be listed: " << reason << std::endl;

    mainWindow = std::make_unique<MainWindow> (commandLine);
    mainWindow->centreWithSize (MainWindow::width, MainWindow::height);
    mainWindow->setVisible (true);
    mainWindow->setResizeLimits (MainWindow::width, MainWindow::height, MainWindow::width, MainWindow::height);

    // Made after the window, because its callback raises that window and may open a file in it.
    handOverReceiver = std::make_unique<InstanceHandOver::Receiver> ([this] (const juce::String& line) { anotherInstanceStarted (line); });
}

void Application::anotherInstanceStarted (const juce::String& commandLine)
{
    // Covers a line that arrives before the window is built or after shutdown.
    if (mainWindow == nullptr)
        return;

    mainWindow->toFront (true);

    // For "--allow-placeholder a.syx" this gives a.syx; with options alone it is empty and the
    // window is only raised.
    const auto path = ContentComp::imageFileIn (commandLine);

    if (path.isNotEmpty())
        mainWindow->getContentComp()->openImageFile (path);
}

void Application::shutdown()
{
    handOverReceiver = nullptr;
    mainWindow = nullptr;
}
