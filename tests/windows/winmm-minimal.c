/* The winmm calls the command-line program makes to write to a MIDI output, with nothing else
   around them: tells a fault of Wine's MIDI driver at process exit from one of the program's own.
     winmm-minimal list|open|send [PORT-NAME]
   list: midiOutGetNumDevs and midiOutGetDevCaps for each output.
   open: the same, then midiOutOpen (CALLBACK_NULL) on PORT-NAME and midiOutClose.
   send: as open, with three SysEx messages between, each prepared, sent with midiOutLongMsg,
         waited for (MHDR_DONE) and unprepared; then midiOutReset before the close.
   list-terminate: list, then TerminateProcess on itself, so that no DLL gets PROCESS_DETACH.
   Prints each step and its result; exits 0 when every call succeeded. */
#include <windows.h>
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

static int check (const char* call, MMRESULT result)
{
    printf ("%s %u\n", call, (unsigned) result);
    fflush (stdout);
    return result == MMSYSERR_NOERROR;
}

static int sendSysEx (HMIDIOUT out, int length)
{
    static char bytes[4096];
    MIDIHDR header;
    int i, waited = 0;

    bytes[0] = (char) 0xf0;
    for (i = 1; i < length - 1; ++i)
        bytes[i] = (char) (i & 0x7f);
    bytes[length - 1] = (char) 0xf7;

    memset (&header, 0, sizeof (header));
    header.lpData = bytes;
    header.dwBufferLength = header.dwBytesRecorded = (DWORD) length;

    if (! check ("midiOutPrepareHeader", midiOutPrepareHeader (out, &header, sizeof (header))))
        return 0;
    if (! check ("midiOutLongMsg", midiOutLongMsg (out, &header, sizeof (header))))
        return 0;

    while ((((volatile MIDIHDR*) &header)->dwFlags & MHDR_DONE) == 0 && waited < 10000)
    {
        Sleep (1);
        ++waited;
    }
    printf ("done %s\n", (header.dwFlags & MHDR_DONE) ? "yes" : "no");
    return check ("midiOutUnprepareHeader", midiOutUnprepareHeader (out, &header, sizeof (header)));
}

int main (int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "list";
    const char* wanted = argc > 2 ? argv[2] : "Midi Through Port-0";
    UINT count = midiOutGetNumDevs(), i, found = (UINT) -1;
    HMIDIOUT out = NULL;
    int ok = 1;

    printf ("outputs %u\n", count);
    for (i = 0; i < count; ++i)
    {
        MIDIOUTCAPSA caps;
        if (midiOutGetDevCapsA (i, &caps, sizeof (caps)) != MMSYSERR_NOERROR)
            continue;
        printf ("%u  %s\n", i, caps.szPname);
        if (strcmp (caps.szPname, wanted) == 0)
            found = i;
    }
    fflush (stdout);

    if (strcmp (mode, "list") == 0)
        return 0;

    if (strcmp (mode, "list-terminate") == 0)
        TerminateProcess (GetCurrentProcess(), 0);

    if (found == (UINT) -1)
    {
        printf ("no output named %s\n", wanted);
        return 1;
    }

    if (! check ("midiOutOpen", midiOutOpen (&out, found, 0, 0, CALLBACK_NULL)))
        return 1;

    if (strcmp (mode, "send") == 0)
    {
        ok = sendSysEx (out, 16) && sendSysEx (out, 600) && sendSysEx (out, 4096);
        ok = check ("midiOutReset", midiOutReset (out)) && ok;
    }

    ok = check ("midiOutClose", midiOutClose (out)) && ok;
    printf ("exiting %d\n", ok ? 0 : 1);
    fflush (stdout);
    return ok ? 0 : 1;
}
