# One sanitizer per build tree: the whole program, toolkit included, must be instrumented
# for ThreadSanitizer to see the toolkit's locks.
if (RUVUDADUD_SANITIZER STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (RUVUDADUD_SANITIZER STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (NOT RUVUDADUD_SANITIZER STREQUAL "")
    message (FATAL_ERROR "RUVUDADUD_SANITIZER must be empty, 'address' or 'thread'")
endif()

# Line tables are all that a sanitizer's report reads (each frame's file and line, inlined
# frames included; with no debug information at all the inlined frames vanish from the stack).
# Full debug information made the toolkit's objects 1.7 times as large (juce_gui_basics 116 MB
# against 69 MB) and their compiles up to a fifth longer, for nothing more in the report.
# -O1, as the sanitizers' documentation advises, compiles in two thirds of -O2's time (38 s of
# CPU time against 26 s for one test file under ASan); what the sanitizers check is the same.
if (RUVUDADUD_SANITIZER)
    add_compile_options (-g1 -O1)
endif()
