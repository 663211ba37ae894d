#!/usr/bin/env bash
# Makes the downloads of the checked-out commit in dist/: the Debian package for this machine's
# release (its name says which: ruvudadud_1.0-1+deb12_amd64.deb), the Windows installer, the
# source archive of the commit (git archive) and SHA256SUMS over them. Run twice on one commit,
# it makes the same bytes. Uncommitted changes would not be in the source archive, so it
# refuses to run with any.
#
#   scripts/release.sh
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
dist="$top/dist"
cd "$top"

if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release: the working tree has uncommitted changes; commit them first" >&2
    exit 1
fi

version=$(sed -n 's/^project *(Ruvudadud VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }

# The times inside every file come from the commit, whatever the shell says.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

rm -rf "$dist"
mkdir -p "$dist"

"$top/scripts/setup.sh" "$top/build"
rm -rf "$top/build/release-package"
(cd "$top/build" && cpack -G DEB -B "$top/build/release-package" >/dev/null)
cp "$top"/build/release-package/ruvudadud_*.deb "$dist/"

"$top/scripts/build-windows.sh" "$top/build-windows"
cp "$top"/build-windows/Ruvudadud-*-win64.exe "$dist/"

git archive --format=tar --prefix="ruvudadud-$version/" HEAD | gzip -9n > "$dist/ruvudadud-$version.tar.gz"

(cd "$dist" && sha256sum -- * > SHA256SUMS)
echo "release: $(git rev-parse --short HEAD) in $dist:"
cat "$dist/SHA256SUMS"
