if (NOT TARGET GTest::gtest)
    find_package (GTest REQUIRED)
endif()
include (GoogleTest)

file (GLOB_RECURSE RUVUDADUD_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
list (FILTER RUVUDADUD_TEST_SOURCES EXCLUDE REGEX ".*/tests/support/[^/]*\\.cpp$")
list (FILTER RUVUDADUD_TEST_SOURCES EXCLUDE REGEX "(Posix|Linux|Win32)Test\\.cpp$")
list (TRANSFORM RUVUDADUD_PLATFORM_TEST_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
list (APPEND RUVUDADUD_TEST_SOURCES ${RUVUDADUD_PLATFORM_TEST_SOURCES})

add_executable (ruvudadud_tests ${RUVUDADUD_TEST_SOURCES})
target_link_libraries (ruvudadud_tests PRIVATE ruvudadud_test_support ruvudadud_warnings GTest::gtest)
target_include_directories (ruvudadud_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")

# Tests that hold the packaged documents to the program read them from the sources.
target_compile_definitions (ruvudadud_tests PRIVATE RUVUDADUD_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

# A cross-built test program runs on its own system (scripts/test-windows.sh).
if (CMAKE_CROSSCOMPILING)
    return()
endif()

gtest_discover_tests (ruvudadud_tests
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    TEST_FILTER "-FullPass*:KeyboardPath.*:KeepAwakeOnLogind.Listed*:KeepAwakeOnLogind.TheCommandLine*:KeepAwakeOnLogindWindow.*"
    PROPERTIES TIMEOUT 300)

# The keyboard's focus belongs to the whole display: a window that another test opens at the
# same time takes it. So these run alone.
add_test (NAME KeyboardPath COMMAND ruvudadud_tests --gtest_filter=KeyboardPath.*)
set_tests_properties (KeyboardPath PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# Uploads of the whole built-in image at the real pace (about 83 s each): entries of their own,
# labelled so that it can be picked (ctest -L long) or left out (ctest -LE long).
foreach (suite FullPass FullPassWindow)
    add_test (NAME ${suite} COMMAND ruvudadud_tests --gtest_filter=${suite}.*)
    set_tests_properties (${suite} PROPERTIES TIMEOUT 600 LABELS long)
endforeach()

# Tests that drive the real binary as a person would, under the display the test command provides.
file (GLOB RUVUDADUD_SCRIPT_TESTS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*/*.test.sh")
foreach (script IN LISTS RUVUDADUD_SCRIPT_TESTS)
    get_filename_component (name "${script}" NAME_WE)
    get_filename_component (dir "${script}" DIRECTORY)
    get_filename_component (subsystem "${dir}" NAME)
    add_test (NAME "${subsystem}.${name}" COMMAND bash "${script}" "$<TARGET_FILE:Ruvudadud>" "${CMAKE_CURRENT_BINARY_DIR}")
    # Alone on the machine: they time real windows and a real sequencer in an emulated VM.
    set_tests_properties ("${subsystem}.${name}" PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)

    # Those that run in the ALSA VM carry its timing: labelled, so that they can be picked
    # (ctest -L vm) and a failure of theirs run once more (scripts/test.sh). Some boot it two or
    # three times, each boot bounded by its own time limit (420 s), so they get longer in all.
    file (STRINGS "${script}" uses_vm REGEX "alsa-vm-host\\.sh")
    if (uses_vm)
        set_tests_properties ("${subsystem}.${name}" PROPERTIES LABELS vm TIMEOUT 900)
    endif()
endforeach()
