#!/usr/bin/env bash
# Every source named for a system (…Posix.cpp, …Linux.cpp, …Win32.cpp, and their tests) is named
# in that system's list in cmake/Linux.cmake or cmake/Windows.cmake: the common sources leave such
# files out, so one missing from its list would silently not be built. The files are found on
# disk, not asked of git, so that the check holds in an exported tree too.
#   PlatformFilesListed.test.sh <binary> <build-dir>
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top" || exit 1

missing=0
while read -r file; do
    case $file in
        *Win32.cpp | *Win32Test.cpp) list=cmake/Windows.cmake ;;
        *) list=cmake/Linux.cmake ;;
    esac
    if ! grep -qE "^[[:space:]]*(set \([A-Z_]+ )?$file\)?\$" "$list"; then
        echo "FAIL: $file is named for a system but not listed in $list"
        missing=1
    fi
done < <(find app cli firmware protocol style transport tests tools/bench -type f \
              \( -name '*Posix.cpp' -o -name '*Linux.cpp' -o -name '*Win32.cpp' \
                 -o -name '*PosixTest.cpp' -o -name '*LinuxTest.cpp' -o -name '*Win32Test.cpp' \) \
              ! -path app/MainWin32.cpp | LC_ALL=C sort)

[ "$missing" -eq 0 ] || exit 1
echo "PASS"
