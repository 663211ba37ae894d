# The Windows build (cross-built with MinGW-w64, scripts/build-windows.sh): static zlib, libpng
# and libjpeg built from Debian's sources (CMAKE_PREFIX_PATH names them), the sources written for
# Windows, the programs' icon and version resources, and tools that must run on the build machine.

# The sources written for Windows, each named here. Outputs go through winmm (SystemMidiWin32.cpp),
# not the toolkit's MidiOutput.
set (RUVUDADUD_PLATFORM_SOURCES
    app/InstanceHandOverWin32.cpp
    app/QueuedInputWatchWin32.cpp
    cli/ProcessConsoleWin32.cpp
    firmware/RegularFileWin32.cpp
    protocol/KeepAwakeWin32.cpp
    protocol/PacingWaitWin32.cpp
    protocol/PowerSupplyWin32.cpp
    transport/SystemMidiWin32.cpp
    transport/WinmmLongMessageWin32.cpp
    transport/WinmmOutputPortWin32.cpp)
set (RUVUDADUD_PLATFORM_TEST_SOURCES
    tests/app/InstanceHandOverWin32Test.cpp
    tests/cli/ProcessConsoleWin32Test.cpp
    tests/firmware/FirmwareFormFileWin32Test.cpp
    tests/protocol/KeepAwakeWin32Test.cpp
    tests/transport/WinmmLongMessageWin32Test.cpp
    tests/transport/WinmmOutputPortWin32Test.cpp)
set (RUVUDADUD_CPU_TIME_SOURCE tools/bench/ProcessCpuTimeWin32.cpp)
set (RUVUDADUD_PACKAGING_RULES cmake/WindowsPackaging.cmake)
set (RUVUDADUD_APP_MAIN app/MainWin32.cpp)

# No debug information: the programs are tried under Wine and shipped stripped, and nothing
# reads it (their symbol tables still name the functions). -g0 undoes the build type's -g; it
# makes the toolkit's objects an eighth as large (juce_core 1.7 MB against 13 MB).
add_compile_options ($<$<COMPILE_LANGUAGE:C,CXX>:-g0>)

set (ZLIB_USE_STATIC_LIBS ON)
find_package (ZLIB REQUIRED)
find_package (PNG REQUIRED)
find_package (JPEG REQUIRED)
set (RUVUDADUD_IMAGE_LIBRARIES PNG::PNG JPEG::JPEG ZLIB::ZLIB)

# The toolkit's module list asks for zlib by its bare name (-lz).
get_filename_component (RUVUDADUD_ZLIB_DIR "${ZLIB_LIBRARY}" DIRECTORY)
link_directories ("${RUVUDADUD_ZLIB_DIR}")

# The firmware generator runs during the build, so it is built for this machine.
find_program (RUVUDADUD_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set (RUVUDADUD_FIRMWARE_GEN "${CMAKE_CURRENT_BINARY_DIR}/host/firmware-gen")
add_custom_command (
    OUTPUT "${RUVUDADUD_FIRMWARE_GEN}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/host"
    COMMAND "${RUVUDADUD_HOST_CXX}" -std=c++17 -O2 -o "${RUVUDADUD_FIRMWARE_GEN}"
            "${CMAKE_CURRENT_SOURCE_DIR}/tools/firmware-gen/FirmwareGen.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/firmware/ImageFraming.cpp"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tools/firmware-gen/FirmwareGen.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/firmware/ImageFraming.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/firmware/ImageFraming.h"
    COMMENT "Building the firmware generator for the build machine"
    VERBATIM)

# Debian ships googletest as sources; the tests' copy is built with the cross compiler.
if (RUVUDADUD_BUILD_TESTS)
    set (BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set (INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory (/usr/src/googletest "${CMAKE_CURRENT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()
