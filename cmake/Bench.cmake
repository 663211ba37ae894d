# Benchmark programs (scripts/bench.sh runs them and prints one table).
add_executable (minimal-window-app tools/bench/MinimalWindowApp.cpp)
target_link_libraries (minimal-window-app PRIVATE ruvudadud_core)

# The rest reads Linux's clocks and devices (the Windows build has the window alone for now).
if (NOT UNIX)
    return()
endif()

# Listens on Midi Through and checks what the application sent (the end-to-end test in the ALSA
# VM and the benchmark over a real sequencer use it).
add_executable (midi-through-check tools/midi-check/MidiThroughCheck.cpp)
target_link_libraries (midi-through-check PRIVATE ruvudadud_core ruvudadud_warnings)

# One whole upload pass, timed against its pacing floor (in memory, or on a named MIDI output).
add_executable (upload-bench tools/bench/UploadBench.cpp)
target_link_libraries (upload-bench PRIVATE ruvudadud_core ruvudadud_warnings)

# Start-up to the first frame drawn on screen, for ours and the minimal application alike (X11).
if (UNIX)
    find_package (X11 REQUIRED)
    add_executable (first-frame tools/bench/FirstFrame.cpp)
    target_link_libraries (first-frame PRIVATE X11::X11 ruvudadud_warnings)
endif()
