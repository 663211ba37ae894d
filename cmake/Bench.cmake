# Benchmark programs (scripts/bench.sh runs them and prints one table).
add_executable (minimal-window-app tools/bench/MinimalWindowApp.cpp)
target_link_libraries (minimal-window-app PRIVATE ruvudadud_core)

# One whole upload pass, timed against its pacing floor (in memory, or on a named MIDI output);
# the process's CPU time is read by the system's own file (RUVUDADUD_CPU_TIME_SOURCE).
add_executable (upload-bench tools/bench/UploadBench.cpp ${RUVUDADUD_CPU_TIME_SOURCE})
target_link_libraries (upload-bench PRIVATE ruvudadud_test_support ruvudadud_warnings)

# The rest reads Linux's clocks and devices (the Windows build has the two above).
if (NOT UNIX)
    return()
endif()

# Listens on Midi Through and checks what the application sent (the end-to-end test in the ALSA
# VM and the benchmark over a real sequencer use it).
add_executable (midi-through-check tools/midi-check/MidiThroughCheck.cpp)
target_link_libraries (midi-through-check PRIVATE ruvudadud_core ruvudadud_warnings)

# Start-up to the first frame drawn on screen, for ours and the minimal application alike.
find_package (X11 REQUIRED)
add_executable (first-frame tools/bench/FirstFrame.cpp)
target_link_libraries (first-frame PRIVATE X11::X11 ruvudadud_warnings)

# A click on the device selector to its list on screen (the ALSA VM benchmark runs it).
add_executable (list-latency tools/bench/ListLatency.cpp)
target_link_libraries (list-latency PRIVATE X11::X11 X11::Xtst ruvudadud_warnings)

# A stand-in for a USB MIDI device that resets: it deletes its port and makes it again under the
# same numbers and name (the VM tests of a lost connection use it).
find_package (ALSA REQUIRED)
add_executable (resetting-device tools/midi-check/ResettingDevice.cpp)
target_link_libraries (resetting-device PRIVATE ALSA::ALSA ruvudadud_warnings)

# A USB MIDI device in user space that reads at a DIN link's speed (usb-midi-gadget plug --slow
# in the ALSA VM uses it).
find_package (Threads REQUIRED)
add_executable (slow-usb-midi-device tools/midi-check/SlowUsbMidiDevice.cpp)
target_link_libraries (slow-usb-midi-device PRIVATE ruvudadud_warnings Threads::Threads)
