#include "Application.h"

static juce::JUCEApplicationBase* createApplication()
{
    return new Application();
}

// The toolkit's application macro would write this main; it is written out because a second
// start must first hand its command line to the running window, which the toolkit's
// single-instance service does not do on Linux.
int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument { juce::CharPointer_UTF8 (argv[i]) };
        arguments.add (argument.containsChar (' ') && ! argument.isQuotedString() ? argument.quoted() : argument);
    }

    if (InstanceHandOver::giveToRunningInstance (arguments.joinIntoString (" ")))
        return 0;

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
