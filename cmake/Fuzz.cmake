# libFuzzer targets (scripts/fuzz.sh builds them in build-fuzz and runs each for a bounded time).
# The core library, toolkit included, gets coverage instrumentation and AddressSanitizer +
# UndefinedBehaviorSanitizer, so a read outside an image is caught wherever it happens and the
# fuzzer is guided by the scan's branches as well as our own.

if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message (FATAL_ERROR "RUVUDADUD_FUZZ needs clang's libFuzzer: configure a fresh build directory with CC=clang CXX=clang++")
endif()

if (NOT RUVUDADUD_SANITIZER STREQUAL "")
    message (FATAL_ERROR "RUVUDADUD_FUZZ brings its own sanitizers; leave RUVUDADUD_SANITIZER empty")
endif()

set (RUVUDADUD_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

target_compile_options (ruvudadud_core PUBLIC -fsanitize=fuzzer-no-link ${RUVUDADUD_FUZZ_SANITIZERS})
# As in the sanitizer builds (cmake/Sanitizers.cmake): line tables and -O1 compile the toolkit in
# about two thirds of the time, and the checks are the same. The test command builds this tree.
target_compile_options (ruvudadud_core PUBLIC -g1 -O1)
target_link_options (ruvudadud_core INTERFACE -fsanitize=address,undefined)

# Warnings stop this build as they stop the gcc build: the test command builds it, and a warning
# that only clang gives is one that the macOS compiler gives too.

# The framing checks and the words a refused file is told with, from the core library.
add_executable (framing-fuzz tools/fuzz/FramingFuzz.cpp)
target_compile_options (framing-fuzz PRIVATE -fsanitize=fuzzer ${RUVUDADUD_FUZZ_SANITIZERS})
target_link_options (framing-fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries (framing-fuzz PRIVATE ruvudadud_core ruvudadud_warnings)

# Runs the real protocol over the recording panel the unit tests use.
add_executable (upload-fuzz tools/fuzz/UploadFuzz.cpp)
target_include_directories (upload-fuzz PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
target_compile_options (upload-fuzz PRIVATE -fsanitize=fuzzer)
target_link_options (upload-fuzz PRIVATE -fsanitize=fuzzer)
target_link_libraries (upload-fuzz PRIVATE ruvudadud_test_support ruvudadud_warnings)
