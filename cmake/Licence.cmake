# Which toolkit, under which licence, each binary carries: said by --version, the package's
# copyright file and the installer's licence page. Debian's JUCE 7 is under the GPL-3.0 and its
# JUCE 8 under the AGPL-3.0; our code is under the GPL-3.0-or-later, which may be combined with
# either (the AGPL's terms then hold for the whole).
string (REGEX MATCH "^[0-9]+" RUVUDADUD_JUCE_MAJOR "${JUCE_VERSION}")

if (RUVUDADUD_JUCE_MAJOR EQUAL 7)
    set (RUVUDADUD_TOOLKIT_LICENCE "GPL-3.0")
    set (RUVUDADUD_WHOLE_LICENCE "")
elseif (RUVUDADUD_JUCE_MAJOR EQUAL 8)
    set (RUVUDADUD_TOOLKIT_LICENCE "AGPL-3.0")
    set (RUVUDADUD_WHOLE_LICENCE ", and the program as built is under the AGPL-3.0's terms")
else()
    message (FATAL_ERROR "JUCE ${JUCE_VERSION}: look up its licence and add it to cmake/Licence.cmake")
endif()

set (RUVUDADUD_TOOLKIT_NOTE
     "Built with JUCE ${JUCE_VERSION}, under the ${RUVUDADUD_TOOLKIT_LICENCE}. Ruvudadud's own code is under the GPL-3.0-or-later${RUVUDADUD_WHOLE_LICENCE}.")

configure_file (packaging/copyright.in "${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright" @ONLY)
set (RUVUDADUD_COPYRIGHT_FILE "${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright")

# The installer's licence page and LICENSE.txt: the note, then the GPL's text.
set (RUVUDADUD_LICENCE_PAGE "${CMAKE_CURRENT_BINARY_DIR}/windows/licence.txt")
file (READ "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE" RUVUDADUD_GPL_TEXT)
file (WRITE "${RUVUDADUD_LICENCE_PAGE}.new" "${RUVUDADUD_TOOLKIT_NOTE}\n\n${RUVUDADUD_GPL_TEXT}")
configure_file ("${RUVUDADUD_LICENCE_PAGE}.new" "${RUVUDADUD_LICENCE_PAGE}" COPYONLY)
