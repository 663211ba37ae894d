#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The one road by which the program shows a modal message box. It shows JUCE's box and
    returns when the user has dismissed it; a test can take the boxes instead, to see what would
    have been shown without anyone clicking. It lives with the lowest layer that shows a box (the
    firmware file source), so that the layers above can share it and no layer includes upwards.
*/
namespace MessageBox
{
    struct Request
    {
        juce::MessageBoxIconType icon;
        juce::String title;
        juce::String message;
        juce::String goOnText;                 // askToGoOn's: the button that goes on
        std::function<void (bool)> answer;     // askToGoOn's: call it as the person would
    };

    /** Message thread only. */
    void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

    /** The text of the button that does not go on; it is the default (Return and Escape). */
    extern const char* const doNotStartText;

    /** Asks without waiting: a box with doNotStartText (the default) and goOnText. answered is
        called later on the message thread, true only when goOnText was pressed. Message thread
        only.
    */
    void askToGoOn (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                    const juce::String& goOnText, std::function<void (bool)> answered);

    /** While one exists, boxes go to it instead of the screen. */
    class ScopedCapture final
    {
    public:
        ScopedCapture();
        ~ScopedCapture();

        const std::vector<Request>& shown() const noexcept { return requests; }

    private:
        std::vector<Request> requests;
        ScopedCapture* previous;

        friend void show (juce::MessageBoxIconType, const juce::String&, const juce::String&);
        friend void askToGoOn (juce::MessageBoxIconType, const juce::String&, const juce::String&,
                               const juce::String&, std::function<void (bool)>);
        JUCE_DECLARE_NON_COPYABLE (ScopedCapture)
    };
}
