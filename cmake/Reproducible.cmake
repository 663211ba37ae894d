# Builds that anyone can repeat to the same bytes (scripts/reproducible.sh checks the package).
#
# No folder of the machine that built them ends up in the programs (debug information,
# __FILE__), so clones in different folders make the same objects and the same GNU build ids.
# The names are written as the compiler sees them under ccache with CCACHE_BASEDIR, as the
# scripts build: sources relative to a build folder inside the sources ("../app/Main.cpp"),
# generated files relative to the build folder ("generated/..."). A build without ccache gets
# the same names from these maps, so both make the same bytes. The last map that matches wins.
add_compile_options (
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=..>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>")

# The toolkit's __DATE__ and __TIME__, and MinGW's link time in the Windows programs, follow
# SOURCE_DATE_EPOCH, which the build scripts take from the last commit. The packages' own times
# do too: cpack reads the file below before it makes a package.
set (CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_SOURCE_DIR}/cmake/PackageTime.cmake")
set (CPACK_RUVUDADUD_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
