# One static library holds the JUCE modules and all of our code except main, so JUCE is compiled
# once and the app, the tests and the tools link the same objects.

add_library (ruvudadud_warnings INTERFACE)
target_compile_options (ruvudadud_warnings INTERFACE -Wall -Wextra -Werror)

file (GLOB_RECURSE RUVUDADUD_CORE_SOURCES CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/firmware/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/transport/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/protocol/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/style/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/cli/*.cpp")
list (FILTER RUVUDADUD_CORE_SOURCES EXCLUDE REGEX ".*/(app|cli)/Main(Win32)?\\.cpp$")

# A file named for a system comes in only through that system's list (cmake/Linux.cmake,
# cmake/Windows.cmake). SystemMidiToolkit.cpp is for a system that has no list of its own yet.
list (FILTER RUVUDADUD_CORE_SOURCES EXCLUDE REGEX "(Posix|Linux|Win32|Toolkit)\\.cpp$")
list (TRANSFORM RUVUDADUD_PLATFORM_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
list (APPEND RUVUDADUD_CORE_SOURCES ${RUVUDADUD_PLATFORM_SOURCES})

add_library (ruvudadud_core STATIC ${RUVUDADUD_CORE_SOURCES} "${RUVUDADUD_FIRMWARE_CPP}")
add_dependencies (ruvudadud_core firmware_code)

# Our sources get the strict warnings; the toolkit's own sources, compiled into this library
# through the module targets, do not.
set_source_files_properties (${RUVUDADUD_CORE_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Werror")

target_include_directories (ruvudadud_core PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")

target_compile_definitions (ruvudadud_core PUBLIC
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_APPLICATION_NAME_STRING="${RUVUDADUD_DISPLAY_NAME}"
    JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

# What --version says of the toolkit and the licences (cmake/Licence.cmake).
set_property (SOURCE cli/CommandLineProgram.cpp APPEND PROPERTY COMPILE_DEFINITIONS
              RUVUDADUD_TOOLKIT_NOTE="${RUVUDADUD_TOOLKIT_NOTE}")

target_link_libraries (ruvudadud_core
    PRIVATE
        juce::juce_core
        juce::juce_cryptography
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_audio_basics
        juce::juce_audio_devices
        ${RUVUDADUD_SYSTEM_LIBRARIES}
    PUBLIC
        juce::juce_recommended_config_flags
        ${RUVUDADUD_IMAGE_LIBRARIES})

# The module targets are linked privately so that their sources are compiled here only; their
# include paths and settings are passed on to whatever links the library.
target_include_directories (ruvudadud_core SYSTEM INTERFACE
    $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions (ruvudadud_core INTERFACE
    $<TARGET_PROPERTY:juce::juce_core,INTERFACE_COMPILE_DEFINITIONS>
    $<TARGET_PROPERTY:juce::juce_cryptography,INTERFACE_COMPILE_DEFINITIONS>
    $<TARGET_PROPERTY:juce::juce_events,INTERFACE_COMPILE_DEFINITIONS>
    $<TARGET_PROPERTY:juce::juce_data_structures,INTERFACE_COMPILE_DEFINITIONS>
    $<TARGET_PROPERTY:juce::juce_graphics,INTERFACE_COMPILE_DEFINITIONS>
    $<TARGET_PROPERTY:juce::juce_gui_basics,INTERFACE_COMPILE_DEFINITIONS>
    $<TARGET_PROPERTY:juce::juce_audio_basics,INTERFACE_COMPILE_DEFINITIONS>
    $<TARGET_PROPERTY:juce::juce_audio_devices,INTERFACE_COMPILE_DEFINITIONS>)
