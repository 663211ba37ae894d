# `cmake --install` and the Debian package: both programs under bin/ (lower case, as commands
# are), the menu entry, the icon, the SysEx file type, the AppStream metadata, the man pages and
# the package's own documents.

include (GNUInstallDirs)

install (PROGRAMS "$<TARGET_FILE:Ruvudadud>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME ruvudadud)

# Installed under another name, so the strip that targets get must be asked for here.
install (CODE "if (CMAKE_INSTALL_DO_STRIP)
    execute_process (COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ruvudadud\")
endif()")
install (TARGETS ruvudadud-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

set (RUVUDADUD_PACKAGING "${CMAKE_CURRENT_SOURCE_DIR}/packaging")

install (FILES "${RUVUDADUD_PACKAGING}/ruvudadud.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install (FILES "${RUVUDADUD_PACKAGING}/ruvudadud.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The file type that the menu entry's MimeType names, so that file managers offer the window for
# .syx files. The package needs no script for it: shared-mime-info's trigger on this folder
# rebuilds the MIME database, and desktop-file-utils' rebuilds the handlers' cache.
install (FILES "${RUVUDADUD_PACKAGING}/ruvudadud-mime.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME ruvudadud.xml)
# Software centres name the file after the component's ID.
install (FILES "${RUVUDADUD_PACKAGING}/ruvudadud.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
         RENAME invalid.zavuded.ruvudadud.metainfo.xml)

# A package for each Debian release, its version saying which (1.0-1+deb12): the programs are
# linked against that release's libraries. Elsewhere the revision is plain 1.
set (RUVUDADUD_DEBIAN_REVISION 1)
if (EXISTS /etc/os-release)
    file (STRINGS /etc/os-release RUVUDADUD_OS_ID REGEX "^ID=")
    file (STRINGS /etc/os-release RUVUDADUD_OS_VERSION REGEX "^VERSION_ID=")
    string (REGEX MATCH "[0-9]+" RUVUDADUD_OS_VERSION "${RUVUDADUD_OS_VERSION}")
    if (RUVUDADUD_OS_ID STREQUAL "ID=debian" AND RUVUDADUD_OS_VERSION)
        set (RUVUDADUD_DEBIAN_REVISION "1+deb${RUVUDADUD_OS_VERSION}")
    endif()
endif()

# The changelog's newest entry carries the package's version.
file (READ "${RUVUDADUD_PACKAGING}/changelog.Debian" RUVUDADUD_CHANGELOG)
string (REPLACE "ruvudadud (${PROJECT_VERSION}-1)" "ruvudadud (${PROJECT_VERSION}-${RUVUDADUD_DEBIAN_REVISION})"
        RUVUDADUD_CHANGELOG "${RUVUDADUD_CHANGELOG}")
file (WRITE "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian.new" "${RUVUDADUD_CHANGELOG}")
configure_file ("${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian.new" "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian" COPYONLY)

# Debian keeps man pages and changelogs compressed; -n leaves the time out so builds repeat.
set (RUVUDADUD_GZIPPED "${CMAKE_CURRENT_BINARY_DIR}/gzipped")

foreach (source "${RUVUDADUD_PACKAGING}/ruvudadud.1" "${RUVUDADUD_PACKAGING}/ruvudadud-cli.1"
                "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian")
    get_filename_component (file "${source}" NAME)
    add_custom_command (
        OUTPUT "${RUVUDADUD_GZIPPED}/${file}.gz"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${RUVUDADUD_GZIPPED}"
        COMMAND gzip -9n -c "${source}" > "${RUVUDADUD_GZIPPED}/${file}.gz"
        DEPENDS "${source}"
        VERBATIM)
    list (APPEND RUVUDADUD_GZIPPED_FILES "${RUVUDADUD_GZIPPED}/${file}.gz")
endforeach()

add_custom_target (gzipped_docs ALL DEPENDS ${RUVUDADUD_GZIPPED_FILES})

install (FILES "${RUVUDADUD_GZIPPED}/ruvudadud.1.gz" "${RUVUDADUD_GZIPPED}/ruvudadud-cli.1.gz"
         DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install (FILES "${RUVUDADUD_GZIPPED}/changelog.Debian.gz" "${RUVUDADUD_COPYRIGHT_FILE}"
         DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/ruvudadud")

# The package: its dependencies come from the shared libraries the programs link (dpkg-shlibdeps).
set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME ruvudadud)
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGE_VENDOR zavuded)
set (CPACK_PACKAGE_CONTACT "zavuded <packages@zavuded.invalid>")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for the Devov Ezediz effects pedal")
set (CPACK_PACKAGE_DESCRIPTION
     "Writes new firmware into the Devov Ezediz guitar effects pedal over MIDI\n System Exclusive messages, from a window (ruvudadud) or from a terminal\n (ruvudadud-cli). The image is checked before the first byte and paced as\n the pedal needs.")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES ON)
set (CPACK_DEBIAN_PACKAGE_RELEASE "${RUVUDADUD_DEBIAN_REVISION}")
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The toolkit opens the X libraries at run time, so dpkg-shlibdeps cannot see them; it draws
# text in one of the fonts it looks for by name.
set (CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2")
# shared-mime-info knows .syx files by the type this package adds (its trigger builds the
# database); without it everything works but "Open with".
set (CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, shared-mime-info")
set (CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include (CPack)
