#!/usr/bin/env bash
# Compiles every source of ours that a build compiles (the programs, the tests, the tools) once
# more with clang, syntax and warnings only, with the build's own flags (-Werror among them): the
# macOS compiler is clang, and code that GCC takes may not build there. The toolkit's own files
# are left out. Fails, naming each file, when any does not compile.
#   scripts/clang-check.sh [--not-core] [build-dir]   (default build; it must have been configured)
# --not-core leaves out the core library's sources, which the fuzz build compiles with clang.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
skip=
if [ "${1:-}" = --not-core ]; then
    skip=/ruvudadud_core.dir/
    shift
fi
build=$(cd "${1:-$top/build}" && pwd)
database="$build/compile_commands.json"
[ -f "$database" ] || { echo "clang-check: no $database (configure the build first)" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "clang-check: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# compile_commands.json as CMake writes it: one "directory", "command" and "file" line an entry,
# the command a shell command line with JSON's \" and \\ escapes. Each command of ours becomes
# one line of commands.sh: clang++ in place of the compiler, -fsyntax-only in place of -c, and no
# object file or dependency file written.
awk -v top="$top/" -v build="$build/" -v skip="$skip" '
    /^ *"command": "/ {
        command = $0
        sub (/^ *"command": "/, "", command)
        sub (/",?$/, "", command)
        gsub (/\\"/, "\"", command)
        gsub (/\\\\/, "\\", command)
    }
    /^ *"file": "/ {
        file = $0
        sub (/^ *"file": "/, "", file)
        sub (/",?$/, "", file)
        if (index (file, top) == 1 && index (file, build) != 1 && (skip == "" || index (command, skip) == 0))
        {
            sub (/^[^ ]+/, "clang++", command)
            gsub (/ -o [^ ]+/, "", command)
            gsub (/ -M[DT]( [^-][^ ]*)?/, "", command)
            gsub (/ -MF [^ ]+/, "", command)
            sub (/ -c /, " -fsyntax-only ", command)
            print file "\t" command
        }
    }' "$database" > "$work/commands.tsv"

count=$(wc -l < "$work/commands.tsv")
[ "$count" -gt 0 ] || { echo "clang-check: no sources of ours in $database" >&2; exit 2; }

# check LINE: compiles the file on that line of commands.tsv; its messages go beside it.
check()
{
    local file command
    IFS=$'\t' read -r file command < <(sed -n "$1p" "$work/commands.tsv")
    if ! (cd "$build" && eval "$command") > "$work/$1.log" 2>&1; then
        echo "clang-check: ${file#"$top"/} does not compile with clang"
        head -n 30 "$work/$1.log"
    fi
}
export -f check
export work build top

seq 1 "$count" | xargs -P "$(nproc)" -I{} bash -c 'check {}' > "$work/failures.txt"

if [ -s "$work/failures.txt" ]; then
    cat "$work/failures.txt" >&2
    exit 1
fi
echo "clang-check: $count sources compile with clang"
