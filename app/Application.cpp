#include "Application.h"

void Application::initialise (const juce::String& commandLine)
{
    mainWindow = std::make_unique<MainWindow> (commandLine);
    mainWindow->centreWithSize (MainWindow::width, MainWindow::height);
    mainWindow->setVisible (true);
    mainWindow->setResizeLimits (MainWindow::width, MainWindow::height, MainWindow::width, MainWindow::height);

    // Without it a click or a key can sit unseen until the mouse moves again.
    queuedInputWatch = std::make_unique<QueuedInputWatch>();
}

void Application::shutdown()
{
    queuedInputWatch = nullptr;
    mainWindow = nullptr;
}
