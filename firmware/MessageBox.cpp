/*
 * Shows message boxes, or records them as Requests while a ScopedCapture exists. Both functions
 * look at one shared pointer, which has no lock, so they stay on the message thread.
 */
#include "MessageBox.h"

namespace MessageBox
{
    namespace
    {
        // Not owned; null sends boxes to the screen.
        ScopedCapture* capture = nullptr;
    }

    void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (capture != nullptr)
        {
            capture->requests.push_back ({ icon, title, message, {}, {} });
            return;
        }

        juce::AlertWindow::showMessageBox (icon, title, message);
    }

    const char* const doNotStartText = "Do not start";

    void askToGoOn (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                    const juce::String& goOnText, std::function<void (bool)> answered)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (capture != nullptr)
        {
            // Nothing is answered here: the callback waits in the request until the capture's
            // owner calls it.
            capture->requests.push_back ({ icon, title, message, goOnText, std::move (answered) });
            return;
        }

        constexpr int goOn = 1;
        auto* box = new juce::AlertWindow (title, message, icon);

        // Not going on is what Return and Escape do: a person who only dismisses the box has
        // started nothing.
        box->addButton (doNotStartText, 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
        box->addButton (goOnText, goOn);

        // Returns at once. The last argument, true, makes JUCE delete the box when it is
        // dismissed, so nothing here deletes it.
        box->enterModalState (true, juce::ModalCallbackFunction::create ([answered = std::move (answered)] (int result)
                                                                        {
                                                                            answered (result == goOn);
                                                                        }),
                              true);
    }

    ScopedCapture::ScopedCapture()
        : previous (capture)
    {
        capture = this;
    }

    ScopedCapture::~ScopedCapture()
    {
        // Puts back the outer capture, so nested ones must end in reverse order.
        capture = previous;
    }
}
