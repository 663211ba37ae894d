#!/usr/bin/env bash
# Installing as a user does: `cmake --install` puts every file in its usual place; the menu entry,
# the file type and the AppStream metadata name one type and the package's programs; the .deb
# that CPack makes passes lintian, desktop-file-validate and appstreamcli validate, installs with
# its dependencies, makes .syx files its type with the window among their handlers, both programs
# start from their installed paths, and removing the package takes every file and the type away.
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
    share/mime/packages/ruvudadud.xml
    share/metainfo/invalid.zavuded.ruvudadud.metainfo.xml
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
metainfo="$work/prefix/share/metainfo/invalid.zavuded.ruvudadud.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "the AppStream metadata is not valid"

# One type in all three files, and the metadata's programs are the ones installed.
mime_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$work/prefix/share/mime/packages/ruvudadud.xml")
[ "$mime_type" = audio/x-syx ] || fail "the file type is \"$mime_type\", not the type file(1) gives SysEx, audio/x-syx"
grep -qx "MimeType=$mime_type;" "$work/prefix/share/applications/ruvudadud.desktop" \
    || fail "the desktop entry's MimeType is not $mime_type: $(grep MimeType "$work/prefix/share/applications/ruvudadud.desktop")"
[ "$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo")" = "$mime_type" ] || fail "the metadata does not provide $mime_type"
[ "$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")" = ruvudadud.desktop ] \
    || fail "the metadata does not launch ruvudadud.desktop"
binaries=$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo" | sort | tr '\n' ' ')
[ "$binaries" = "ruvudadud ruvudadud-cli " ] || fail "the metadata provides the programs \"$binaries\""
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
# Each Debian release gets its own package, named for it.
release=$(. /etc/os-release && [ "${ID:-}" = debian ] && echo "${VERSION_ID:-}")
if [ -n "$release" ]; then
    [ "$(basename "$deb")" = "ruvudadud_1.0-1+deb${release}_$(dpkg --print-architecture).deb" ] \
        || fail "the package's name does not say it is for Debian $release: $(basename "$deb")"
fi
dpkg-deb -f "$deb" Depends

lintian --no-tag-display-limit "$deb" > "$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
! grep -q '^E: ' "$work/lintian.txt" || fail "lintian reports errors"

# SysEx files as a file manager sees them: by the name alone (SysEx written as hex text, named
# .syx), by the first byte alone (no .syx name) and by both. What file(1) says (generic desktops'
# xdg-mime) does not come from the package: GLib's answer (GNOME's xdg-mime, file managers) is
# the MIME database's. A home of its own keeps the user's own choices out.
mkdir -p "$work/home"
printf '\xf0\x7e\x7f\x06\x01\xf7' > "$work/pedal.syx"
cp "$work/pedal.syx" "$work/FIRMWARE"
printf 'F0 7E 7F 06 01 F7\n' > "$work/hex.syx"
file_type()
{
    HOME="$work/home" XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1" 2>/dev/null
}
handlers()
{
    HOME="$work/home" gio mime "$1" 2>/dev/null
}

# A copy left by an earlier run would hide what this package installs.
dpkg -s ruvudadud >/dev/null 2>&1 && apt-get purge -y -qq ruvudadud >/dev/null
[ "$(file_type "$work/pedal.syx")" != "$mime_type" ] || fail "$mime_type is known before the package is installed: the checks below would prove nothing"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null || fail "apt-get install of the .deb failed"
dpkg-query -L ruvudadud > "$work/installed.txt"

appstreamcli validate --no-net "/usr/share/metainfo/$(basename "$metainfo")" || fail "the installed AppStream metadata is not valid"
for file in "$work/pedal.syx" "$work/hex.syx" "$work/FIRMWARE"; do
    type=$(file_type "$file")
    [ "$type" = "$mime_type" ] || fail "xdg-mime (GNOME) takes $(basename "$file") for \"$type\", not $mime_type"
done
type=$(HOME="$work/home" xdg-mime query filetype "$work/pedal.syx")
[ "$type" = "$mime_type" ] || fail "xdg-mime (generic) takes pedal.syx for \"$type\", not $mime_type"
handlers "$mime_type" | grep -q 'ruvudadud\.desktop' || fail "gio lists no ruvudadud.desktop for $mime_type: $(handlers "$mime_type")"
grep -q "^$mime_type=.*ruvudadud\.desktop" /usr/share/applications/mimeinfo.cache \
    || fail "the handlers' cache names no ruvudadud.desktop for $mime_type: $(grep "^$mime_type=" /usr/share/applications/mimeinfo.cache)"
default=$(HOME="$work/home" xdg-mime query default "$mime_type")
[ "$default" = ruvudadud.desktop ] || fail "xdg-mime query default $mime_type gave \"$default\""
echo "installed file type: pedal.syx, hex.syx and FIRMWARE are $mime_type, opened by $default"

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
[ "$(file_type "$work/pedal.syx")" != "$mime_type" ] || fail "$mime_type is still known after the package was removed"
! handlers "$mime_type" | grep -q 'ruvudadud\.desktop' || fail "gio still lists ruvudadud.desktop for $mime_type"

echo "PASS"
