#!/usr/bin/env bash
# Checks that the Debian package can be rebuilt to the same bytes: clones this repository's
# last commit twice, into two folders of different names and depths, builds each and makes its
# .deb as a user would (scripts/setup.sh, then `cpack -G DEB` in build/), and compares the two
# byte for byte. On a difference it says which part differs (diffoscope, from Debian's
# diffoscope-minimal) and exits 1. Uncommitted changes are not in the clones.
#
# The first clone builds with ccache as the scripts do (paths relative to CCACHE_BASEDIR) from
# an empty cache of its own, the second without ccache: every object is compiled twice, none is
# taken from the other build, and the package does not depend on whether ccache was used.
# It builds twice (31 minutes on 2 cores shared with another build), so it is not part of the
# test command.
#
#   scripts/reproducible.sh [work-dir]     (default: a new temporary folder, removed when equal)
set -euo pipefail

# Under nice: it is long, and it shares the machine.
[ "$(nice)" -ge 10 ] || exec nice -n 10 "$0" "$@"

top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d /tmp/ruvudadud-reproducible.XXXXXX)}
mkdir -p "$work"

. "$top/scripts/install-packages.sh"
install_packages git diffoscope-minimal

commit=$(git -C "$top" rev-parse HEAD)
# The package's times must come from the project itself, not from this shell.
unset SOURCE_DATE_EPOCH

# build_package CLONE-DIR [env settings...]: prints the path of the .deb it made.
build_package()
{
    local clone=$1
    shift
    rm -rf "$clone"
    git clone --quiet --no-checkout "$top" "$clone"
    git -C "$clone" checkout --quiet --detach "$commit"
    # The tests are not in the package; leaving them out saves a third of the build.
    env "$@" "$clone/scripts/setup.sh" "$clone/build" -DRUVUDADUD_BUILD_TESTS=OFF >&2
    (cd "$clone/build" && env "$@" cpack -G DEB >&2)
    ls "$clone"/build/ruvudadud_*.deb
}

started=$SECONDS
echo "reproducible: commit $commit, in $work"
first=$(build_package "$work/one/ruvudadud" CCACHE_DIR="$work/ccache")
echo "reproducible: first package (with ccache) in $(( SECONDS - started )) s"
second=$(build_package "$work/second-place/src" CCACHE_DISABLE=1)
echo "reproducible: second package (without ccache) in $(( SECONDS - started )) s"

if cmp -s "$first" "$second"; then
    echo "reproducible: the two packages are the same, byte for byte ($(basename "$first"), $(stat -c %s "$first") bytes, sha256 $(sha256sum < "$first" | cut -c1-16)...)"
    [ $# -gt 0 ] || rm -rf "$work"
    exit 0
fi

echo "reproducible: the two packages DIFFER:"
echo "  $first"
echo "  $second"
diffoscope --text "$work/diffoscope.txt" "$first" "$second" >/dev/null 2>&1 || true
head -n 120 "$work/diffoscope.txt"
echo "reproducible: the whole comparison is in $work/diffoscope.txt"
exit 1
