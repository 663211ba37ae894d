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
