#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and tests them under Wine, from
# Debian's packages, on a virtual display when there is none, in a Wine prefix made for the run
# under the build folder and removed after it:
#   - the unit and integration tests, cross-built (the two whole-image passes at the real pace
#     only with --long);
#   - ruvudadud-cli.exe: each exit status that needs no device;
#   - Ruvudadud.exe: its title, its 650 x 400 window, a second start, the close button and the
#     style's checks, with a screenshot in build/screenshots/wine-main-window.png;
#   - the installer: a silent install, the installed programs, a silent uninstall (last: it
#     changes the prefix);
#   - with --vm, ruvudadud-cli.exe under Wine on a real ALSA sequencer in tools/alsa-vm, writing
#     the image to Midi Through (needs the Linux build's midi-through-check; not run by
#     default: about 5 minutes a run, and Wine's process faults at its exit there, see README).
#
#   scripts/test-windows.sh [--long] [--vm]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-windows"
long=0 vm=0
for arg in "$@"; do
    case $arg in
        --long) long=1 ;;
        --vm) vm=1 ;;
        *) echo "usage: scripts/test-windows.sh [--long] [--vm]" >&2; exit 2 ;;
    esac
done

. "$top/scripts/phases.sh"
phases_begin
trap phases_print EXIT

"$top/scripts/build-windows.sh" "$build"

. "$top/scripts/install-packages.sh"
phase "Wine packages" install_packages wine wine64 xvfb xdotool x11-utils imagemagick

. "$top/scripts/xvfb.sh"

export WINEPREFIX="$build/wine-prefix"
export WINEARCH=win64 WINEDEBUG=-all
# No prompts to fetch .NET or the browser engine: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="

finish()
{
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    stop_xvfb
    phases_print
}
trap finish EXIT
start_xvfb_if_needed

rm -rf "$WINEPREFIX"
phase "Wine prefix" wineboot --init >/dev/null 2>&1

failed=()

step()
{
    local name=$1
    shift
    local begun
    begun=$(date +%s)
    echo "== $name"
    if phase "Wine: $name" "$@"; then
        echo "-- $name: passed ($(( $(date +%s) - begun )) s)"
    else
        echo "-- $name: FAILED ($(( $(date +%s) - begun )) s)"
        failed+=("$name")
    fi
}

filter="-FullPass*"
[ "$long" -eq 1 ] && filter="*"

# With no window manager on the virtual display, Wine's X11 driver waits 2 s for one each time
# it hides or destroys a window ("wait_for_withdrawn_state ... wait timed out"): about 10 s for
# each in-process test that closes a window, and a close that takes longer than a test allows.
# Unmanaged, Wine handles its windows itself, as Windows does. The window and installer steps
# below run with Wine's default, as a desktop would.
x11_key='HKCU\Software\Wine\X11 Driver'
wine reg add "$x11_key" /v Managed /d N /f >/dev/null 2>&1
# From the build folder, where the tests' own screenshots go.
step "unit and integration tests" env -C "$build" wine "$build/ruvudadud_tests.exe" --gtest_filter="$filter" --gtest_brief=1
wine reg delete "$x11_key" /v Managed /f >/dev/null 2>&1 || true
step "command-line program" bash "$top/tests/windows/CommandLine.wine.sh" "$build/ruvudadud-cli.exe"
step "window" bash "$top/tests/windows/Window.wine.sh" "$build/Ruvudadud_artefacts/RelWithDebInfo/Ruvudadud.exe" "$top/build/screenshots"
[ "$vm" -eq 0 ] || step "command-line program under Wine on a real sequencer" \
    bash "$top/tests/windows/CommandLineOverMidiThrough.wine.sh" "$build/ruvudadud-cli.exe" "$build" "$top/build"
step "installer" bash "$top/tests/windows/Installer.wine.sh" "$(ls "$build"/Ruvudadud-*-win64.exe)"

if [ ${#failed[@]} -gt 0 ]; then
    echo "test-windows: FAILED: ${failed[*]}"
    exit 1
fi
echo "test-windows: all passed"
