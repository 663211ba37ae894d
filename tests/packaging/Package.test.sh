#!/usr/bin/env bash
# Installing as a user does: `cmake --install` puts every file in its usual place; the .deb that
# CPack makes passes lintian and desktop-file-validate, installs with its dependencies, both
# programs start from their installed paths, and removing the package takes every file away.
# The package steps need root (they install into the system) and are skipped without it.
#   Package.test.sh <binary> <build-dir>
set -u
top=$(cd "$(dirname "$0")/../.." && pwd -P)
build=$(cd "$2" && pwd -P)
. "$top/tests/support/x11.sh"

work=$(mktemp -d)
app=""
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$work"' EXIT

expected=(
    bin/ruvudadud
    bin/ruvudadud-cli
    share/applications/ruvudadud.desktop
    share/icons/hicolor/scalable/apps/ruvudadud.svg
    share/man/man1/ruvudadud.1.gz
    share/man/man1/ruvudadud-cli.1.gz
    share/doc/ruvudadud/copyright
    share/doc/ruvudadud/changelog.Debian.gz
)

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
for file in "${expected[@]}"; do
    [ -f "$work/prefix/$file" ] || fail "cmake --install did not put $file in place"
done
desktop-file-validate "$work/prefix/share/applications/ruvudadud.desktop" || fail "the desktop entry is not valid"
zcat "$work/prefix/share/man/man1/ruvudadud-cli.1.gz" | man -l - >/dev/null 2>&1 || fail "the man page does not format"
echo "cmake --install: ${#expected[@]} files in place"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package into the system needs root"
    exit 77
fi

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/package/ruvudadud_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends

lintian --no-tag-display-limit "$deb" > "$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
! grep -q '^E: ' "$work/lintian.txt" || fail "lintian reports errors"

# A copy left by an earlier run would hide what this package installs.
dpkg -s ruvudadud >/dev/null 2>&1 && apt-get purge -y -qq ruvudadud >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null || fail "apt-get install of the .deb failed"
dpkg-query -L ruvudadud > "$work/installed.txt"

for file in "${expected[@]}"; do
    grep -qx "/usr/$file" "$work/installed.txt" || fail "the package lacks /usr/$file"
done

/usr/bin/ruvudadud-cli --help | grep -q -- '--write DEVICE' || fail "the installed ruvudadud-cli --help did not show its usage"
/usr/bin/ruvudadud-cli --info >/dev/null 2>&1 || fail "the installed ruvudadud-cli --info failed"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    # A home of its own: the single-instance lock must not meet another test's window.
    HOME="$work" /usr/bin/ruvudadud &
    app=$!
    title="Devov Ezediz version 1.0.03 - R1806( - placeholder image)?"  # a regular expression: a placeholder build says so
    wait_for_window "$title" 30 "$app" >/dev/null || fail "the installed ruvudadud showed no window titled \"$title\""
    kill "$app"
    wait "$app" 2>/dev/null
    app=""
    echo "installed window: \"$title\""
else
    fail "no X display to start the installed window on (run through scripts/test.sh)"
fi

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq ruvudadud >/dev/null || fail "removing the package failed"
left=0
while read -r path; do
    # Shared folders such as /usr/bin stay; every file and every folder of our own must go.
    if [ -f "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path"
        left=1
    fi
done < "$work/installed.txt"
[ -d /usr/share/doc/ruvudadud ] && { echo "left behind: /usr/share/doc/ruvudadud"; left=1; }
[ "$left" -eq 0 ] || fail "removing the package left files behind"

echo "PASS"
