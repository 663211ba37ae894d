# The Windows programs' resources (the icon, drawn from packaging/ruvudadud.svg at build time,
# and the version) and the installer made by CPack's NSIS generator (Debian's nsis package).

set (RUVUDADUD_PACKAGING "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set (RUVUDADUD_ICO "${CMAKE_CURRENT_BINARY_DIR}/windows/ruvudadud.ico")

find_program (RUVUDADUD_RSVG_CONVERT rsvg-convert REQUIRED)
find_program (RUVUDADUD_ICOTOOL icotool REQUIRED)

# The sizes Windows picks from: lists and title bars, the taskbar, Explorer's large views.
set (icon_pngs)
foreach (size 16 24 32 48 64 256)
    set (png "${CMAKE_CURRENT_BINARY_DIR}/windows/icon-${size}.png")
    add_custom_command (
        OUTPUT "${png}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/windows"
        COMMAND "${RUVUDADUD_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${RUVUDADUD_PACKAGING}/ruvudadud.svg"
        DEPENDS "${RUVUDADUD_PACKAGING}/ruvudadud.svg"
        VERBATIM)
    list (APPEND icon_pngs "${png}")
endforeach()

# The 256-pixel image is stored as PNG (--raw), as Windows expects for that size.
list (POP_BACK icon_pngs icon_png_256)
add_custom_command (
    OUTPUT "${RUVUDADUD_ICO}"
    COMMAND "${RUVUDADUD_ICOTOOL}" -c -o "${RUVUDADUD_ICO}" ${icon_pngs} "--raw=${icon_png_256}"
    DEPENDS ${icon_pngs} "${icon_png_256}"
    COMMENT "Making the Windows icon"
    VERBATIM)
add_custom_target (windows_icon DEPENDS "${RUVUDADUD_ICO}")

configure_file ("${RUVUDADUD_PACKAGING}/windows/icon.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/windows/icon.rc" @ONLY)
set_source_files_properties ("${CMAKE_CURRENT_BINARY_DIR}/windows/icon.rc" PROPERTIES OBJECT_DEPENDS "${RUVUDADUD_ICO}")

set (RUVUDADUD_RC_NAME ruvudadud-cli)
set (RUVUDADUD_RC_DESCRIPTION "${RUVUDADUD_DISPLAY_NAME}, command line")
configure_file ("${RUVUDADUD_PACKAGING}/windows/version.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/windows/ruvudadud-cli-version.rc" @ONLY)

foreach (program Ruvudadud ruvudadud-cli)
    target_sources (${program} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/windows/icon.rc")
    add_dependencies (${program} windows_icon)
endforeach()

target_sources (ruvudadud-cli PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/windows/ruvudadud-cli-version.rc")

# Both programs in bin\ under Program Files\Ruvudadud (the folder the installer puts on PATH,
# so that ruvudadud-cli works from a command prompt), the licence beside it.
install (TARGETS Ruvudadud ruvudadud-cli RUNTIME DESTINATION bin)
install (FILES "${RUVUDADUD_LICENCE_PAGE}" DESTINATION . RENAME LICENSE.txt)

set (CPACK_GENERATOR NSIS)
set (CPACK_PACKAGE_NAME Ruvudadud)
set (CPACK_PACKAGE_VENDOR zavuded)
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for the Devov Ezediz effects pedal")
set (CPACK_PACKAGE_INSTALL_DIRECTORY Ruvudadud)
set (CPACK_PACKAGE_INSTALL_REGISTRY_KEY Ruvudadud)
set (CPACK_PACKAGE_FILE_NAME "Ruvudadud-${PROJECT_VERSION}-win64")
set (CPACK_RESOURCE_FILE_LICENSE "${RUVUDADUD_LICENCE_PAGE}")
set (CPACK_STRIP_FILES ON)

# The Start-menu entry opens the window.
set (CPACK_PACKAGE_EXECUTABLES Ruvudadud "${RUVUDADUD_DISPLAY_NAME}")

set (CPACK_NSIS_DISPLAY_NAME "${RUVUDADUD_DISPLAY_NAME} ${PROJECT_VERSION}")
set (CPACK_NSIS_PACKAGE_NAME "${RUVUDADUD_DISPLAY_NAME}")
set (CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set (CPACK_NSIS_MUI_ICON "${RUVUDADUD_ICO}")
set (CPACK_NSIS_MUI_UNIICON "${RUVUDADUD_ICO}")
set (CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\Ruvudadud.exe")
set (CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

# The installed files get the time they are installed, not the time they were built: the
# installer then holds no time of the build, and the same sources make the same installer.
set (CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "SetDateSave off")

# NSIS makes a 32-bit installer unless told otherwise; a 64-bit one runs wherever the programs
# do, also on a Wine with no 32-bit half (Debian's wine64 alone). The file type's macros come
# from packaging/windows (a path with no backslash or double quote, which CPack would change).
set (CPACK_NSIS_DEFINES "Target amd64-unicode\n!include '${RUVUDADUD_PACKAGING}/windows/file-types.nsh'")

# .syx files get the window program in "Open with" (packaging/windows/file-types.nsh), and the
# uninstaller takes that away again.
#
# A person chooses on the options page whether bin\ goes on PATH; a silent install (/S), made
# for scripts, puts it on everyone's PATH, and the uninstaller takes it off again.
set (CPACK_NSIS_MODIFY_PATH ON)
set (CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  IfSilent 0 ruvudadud_not_silent
    StrCpy $DO_NOT_ADD_TO_PATH 0
    StrCpy $ADD_TO_PATH_ALL_USERS 1
    Push DoNotAddToPath
    Push 0
    Call ConditionalAddToRegistry
    Push AddToPathAllUsers
    Push 1
    Call ConditionalAddToRegistry
  ruvudadud_not_silent:
  !insertmacro RuvudadudRegisterFileTypes")
set (CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro RuvudadudUnregisterFileTypes")

include (CPack)
