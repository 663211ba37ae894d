#include "MessageBox.h"

namespace MessageBox
{
    namespace
    {
        ScopedCapture* capture = nullptr;
    }

    void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (capture != nullptr)
        {
            capture->requests.push_back ({ icon, title, message });
            return;
        }

        juce::AlertWindow::showMessageBox (icon, title, message);
    }

    void ask (Question question)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (capture != nullptr)
        {
            capture->questions.push_back (std::move (question));
            return;
        }

        enum { stay = 0, go = 1 };  // 0 is also what Escape and the close button give

        auto* box = new juce::AlertWindow (question.title, question.message, question.icon);
        box->addButton (question.stayText, stay, juce::KeyPress (juce::KeyPress::returnKey));
        box->addButton (question.goText, go);

        // Modal to the program, but the message loop keeps turning: nothing waits for the answer.
        box->enterModalState (true,
                              juce::ModalCallbackFunction::create ([answered = std::move (question.answered)] (int result)
                                                                   {
                                                                       if (answered != nullptr)
                                                                           answered (result == go);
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
        capture = previous;
    }
}
