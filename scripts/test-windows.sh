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
#     changes the prefix).
#
#   scripts/test-windows.sh [--long]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-windows"
long=0
[ "${1:-}" = --long ] && long=1

"$top/scripts/build-windows.sh" "$build"

. "$top/scripts/install-packages.sh"
install_packages wine wine64 xvfb xdotool x11-utils imagemagick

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
}
trap finish EXIT
start_xvfb_if_needed

rm -rf "$WINEPREFIX"
started=$(date +%s)
wineboot --init >/dev/null 2>&1
echo "test-windows: Wine prefix ready in $(( $(date +%s) - started )) s"

failed=()

step()
{
    local name=$1
    shift
    local begun
    begun=$(date +%s)
    echo "== $name"
    if "$@"; then
        echo "-- $name: passed ($(( $(date +%s) - begun )) s)"
    else
        echo "-- $name: FAILED ($(( $(date +%s) - begun )) s)"
        failed+=("$name")
    fi
}

# Left out under Wine: destroying a window waits about 10 s in Wine's ole32 (RevokeDragDrop,
# called by the toolkit's window), where the test allows 0.7 s for the worker to stop.
wine_only_slow="ContentPanel.DestroyingTheWindowInTheMiddleOfAPassStopsTheWorkerFirst"
filter="-FullPass*:$wine_only_slow"
[ "$long" -eq 1 ] && filter="*-$wine_only_slow"

# From the build folder, where the tests' own screenshots go.
step "unit and integration tests" env -C "$build" wine "$build/ruvudadud_tests.exe" --gtest_filter="$filter" --gtest_brief=1
step "command-line program" bash "$top/tests/windows/CommandLine.wine.sh" "$build/ruvudadud-cli.exe"
step "window" bash "$top/tests/windows/Window.wine.sh" "$build/Ruvudadud_artefacts/RelWithDebInfo/Ruvudadud.exe" "$top/build/screenshots"
step "installer" bash "$top/tests/windows/Installer.wine.sh" "$(ls "$build"/Ruvudadud-*-win64.exe)"

if [ ${#failed[@]} -gt 0 ]; then
    echo "test-windows: FAILED: ${failed[*]}"
    exit 1
fi
echo "test-windows: all passed"
