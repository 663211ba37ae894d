/*
 * Turns separate arguments into one line of words joined by blanks.
 */
#include "InstanceHandOver.h"

juce::String InstanceHandOver::commandLineOf (const juce::StringArray& arguments, const juce::File& startFolder)
{
    juce::StringArray words;

    for (const auto& argument : arguments)
    {
        const auto word = argument.isEmpty() || argument.startsWith ("-") ? argument
                                                                          : startFolder.getChildFile (argument).getFullPathName();
        // Quoting follows the path's resolution because the folder itself may bring in a blank:
        // x.syx started in "/my files" becomes "/my files/x.syx", quotes included.
        words.add (word.containsChar (' ') && ! word.isQuotedString() ? word.quoted() : word);
    }

    return words.joinIntoString (" ");
}
