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
