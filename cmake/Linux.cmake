# What the Linux build needs of its own: the image libraries the toolkit's Debian copy links from
# the system, and the sources written for Linux and POSIX, each named here (the common sources
# leave out every file named for a system; tests/layers/PlatformFilesListed.test.sh checks that
# each such file is named in one of the systems' lists).

set (RUVUDADUD_PLATFORM_SOURCES
    app/InstanceHandOverLinux.cpp
    app/QueuedInputWatchLinux.cpp
    cli/ProcessConsolePosix.cpp
    firmware/RegularFilePosix.cpp
    protocol/KeepAwakeLinux.cpp
    protocol/PacingWaitPosix.cpp
    protocol/PowerSupplyLinux.cpp
    protocol/TimerSlackLinux.cpp
    transport/CardDeliveryCountLinux.cpp
    transport/RawMidiOutputStateLinux.cpp
    transport/SequencerNoticesLinux.cpp
    transport/SystemMidiLinux.cpp)
set (RUVUDADUD_PLATFORM_TEST_SOURCES
    tests/app/InstanceHandOverLinuxTest.cpp
    tests/app/QueuedInputWatchLinuxTest.cpp
    tests/firmware/FirmwareFormFilePosixTest.cpp
    tests/protocol/KeepAwakeLinuxTest.cpp
    tests/protocol/EarlyWakeUpPosixTest.cpp
    tests/transport/CardDeliveryCountLinuxTest.cpp
    tests/transport/RawMidiOutputStateLinuxTest.cpp
    tests/transport/SequencerNoticesLinuxTest.cpp)
set (RUVUDADUD_CPU_TIME_SOURCE tools/bench/ProcessCpuTimePosix.cpp)
set (RUVUDADUD_IMAGE_LIBRARIES juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

# logind's inhibitor, which keeps the computer awake during an update, is asked for over D-Bus.
find_package (PkgConfig REQUIRED)
pkg_check_modules (RUVUDADUD_DBUS REQUIRED IMPORTED_TARGET dbus-1)
set (RUVUDADUD_SYSTEM_LIBRARIES PkgConfig::RUVUDADUD_DBUS)
set (RUVUDADUD_PACKAGING_RULES cmake/Install.cmake)
set (RUVUDADUD_APP_MAIN app/Main.cpp)
