# What the Linux build needs of its own: the image libraries the toolkit's Debian copy links from
# the system, and the sources written for POSIX.

set (RUVUDADUD_OTHER_PLATFORMS_SOURCES ".*Win32(Test)?\\.cpp$")
set (RUVUDADUD_IMAGE_LIBRARIES juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
set (RUVUDADUD_PACKAGING_RULES cmake/Install.cmake)
set (RUVUDADUD_APP_MAIN app/Main.cpp)
