#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The one road by which the program shows a modal message box. It shows JUCE's box and
    returns when the user has dismissed it (a question returns at once and answers later); a test can take the boxes instead, to see what would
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
    };

    /** Message thread only. */
    void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

    /** A question whose safe answer is the default: Return and Escape, and closing the box,
        give stayText. goText must be clicked.
    */
    struct Question
    {
        juce::MessageBoxIconType icon;
        juce::String title;
        juce::String message;
        juce::String stayText;
        juce::String goText;
        std::function<void (bool go)> answered;  // on the message thread, once
    };

    /** Shows the question and returns at once; the answer comes later. Message thread only. */
    void ask (Question question);

    /** While one exists, boxes go to it instead of the screen. */
    class ScopedCapture final
    {
    public:
        ScopedCapture();
        ~ScopedCapture();

        const std::vector<Request>& shown() const noexcept { return requests; }

        /** Questions asked while capturing, unanswered until a test calls their answered. */
        std::vector<Question>& asked() noexcept { return questions; }

    private:
        std::vector<Request> requests;
        std::vector<Question> questions;
        ScopedCapture* previous;

        friend void show (juce::MessageBoxIconType, const juce::String&, const juce::String&);
        friend void ask (Question);
        JUCE_DECLARE_NON_COPYABLE (ScopedCapture)
    };
}
