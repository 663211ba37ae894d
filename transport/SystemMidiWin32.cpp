#include "transport/SystemMidi.h"

#include "transport/WinmmOutputPortWin32.h"

#include <vector>

/*
    Outputs go through winmm directly rather than the toolkit's MidiOutput: the toolkit waits
    without bound for the driver to give a SysEx message back (a device unplugged in the middle
    may never do so) and drops the result of every call. The toolkit lists the same winmm
    devices; an entry is found again here by the identifier and name the toolkit gave it.
*/

#ifndef DRV_QUERYDEVICEINTERFACE
 #define DRV_QUERYDEVICEINTERFACE     (DRV_RESERVED + 12)
 #define DRV_QUERYDEVICEINTERFACESIZE (DRV_RESERVED + 13)
#endif

namespace
{
    struct ListedOutput
    {
        juce::MidiDeviceInfo info;
        UINT deviceNumber;
    };

    // The device's interface path, which the toolkit takes for its identifier when there is one.
    juce::String interfaceOf (UINT deviceNumber)
    {
        const auto device = (HMIDIOUT) (UINT_PTR) deviceNumber;
        ULONG size = 0;
        WCHAR path[512] {};

        if (midiOutMessage (device, DRV_QUERYDEVICEINTERFACESIZE, (DWORD_PTR) &size, 0) == MMSYSERR_NOERROR
            && size > 0 && size < sizeof (path)
            && midiOutMessage (device, DRV_QUERYDEVICEINTERFACE, (DWORD_PTR) path, sizeof (path)) == MMSYSERR_NOERROR)
            return juce::String (path);

        return {};
    }

    /** The outputs with the names and identifiers the toolkit lists them under (the same rules:
        the interface path or else the name, with "-2" and so on added to repeats), each with
        the number winmm opens it by.
    */
    std::vector<ListedOutput> listOutputs()
    {
        juce::StringArray names, identifiers;
        std::vector<UINT> numbers;

        for (UINT i = 0; i < midiOutGetNumDevs(); ++i)
        {
            MIDIOUTCAPSW caps {};

            if (midiOutGetDevCapsW (i, &caps, sizeof (caps)) != MMSYSERR_NOERROR)
                continue;

            const juce::String name (caps.szPname);
            const auto path = interfaceOf (i);
            names.add (name);
            identifiers.add (path.isNotEmpty() ? path : name);
            numbers.push_back (i);
        }

        names.appendNumbersToDuplicates (false, false, juce::CharPointer_UTF8 ("-"), juce::CharPointer_UTF8 (""));
        identifiers.appendNumbersToDuplicates (false, false, juce::CharPointer_UTF8 ("-"), juce::CharPointer_UTF8 (""));

        std::vector<ListedOutput> result;

        for (int i = 0; i < names.size(); ++i)
            result.push_back ({ { names[i], identifiers[i] }, numbers[(std::size_t) i] });

        return result;
    }

    bool isListed (const juce::MidiDeviceInfo& info)
    {
        for (const auto& listed : listOutputs())
            if (listed.info == info)
                return true;

        return false;
    }
}

std::unique_ptr<MidiOutputPort> SystemMidi::openOutput (const juce::MidiDeviceInfo& info, juce::String& whyNot)
{
    for (const auto& listed : listOutputs())
    {
        if (listed.info != info)
            continue;

        HMIDIOUT out = nullptr;

        const auto opened = midiOutOpen (&out, listed.deviceNumber, 0, 0, CALLBACK_NULL);

        if (opened != MMSYSERR_NOERROR)
        {
            whyNot = WinmmOutputPort::whyNotOpened (opened, info.name);

            return {};
        }

        return std::make_unique<WinmmOutputPort> (WinmmCalls::system(), out, [info] { return isListed (info); });
    }

    return {};
}

juce::String SystemMidi::unreachableReason()
{
    // winmm is part of every Windows; with no device the lists are just empty.
    return {};
}

void SystemMidi::keepLibraryQuiet()
{
    // Nothing prints on its own here.
}
