#!/usr/bin/env bash
# Every source named for a system (…Posix.cpp, …Linux.cpp, …Win32.cpp, and their tests) is named
# in that system's list in cmake/Linux.cmake or cmake/Windows.cmake: the common sources leave such
# files out, so one missing from its list would silently not be built.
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
done < <(git ls-files 2>/dev/null | grep -E '^(app|cli|firmware|protocol|style|transport|tests|tools/bench)/.*(Posix|Linux|Win32)(Test)?\.cpp$' \
         | grep -v -E '^app/MainWin32\.cpp$')

[ "$missing" -eq 0 ] || exit 1
echo "PASS"
