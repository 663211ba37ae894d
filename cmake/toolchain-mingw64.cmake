# 64-bit Windows programs from Debian's MinGW-w64 (the POSIX-threads flavour, for std::thread),
# linked statically so that no MinGW DLL has to travel with them.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake ...   (scripts/build-windows.sh)

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR AMD64)

set (RUVUDADUD_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${RUVUDADUD_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${RUVUDADUD_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER ${RUVUDADUD_MINGW_TRIPLE}-windres)

set (CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Libraries and headers from the MinGW tree and from the prefixes given (CMAKE_PREFIX_PATH);
# programs, and the toolkit's CMake package with its juceaide, from the build machine.
set (CMAKE_FIND_ROOT_PATH /usr/${RUVUDADUD_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
