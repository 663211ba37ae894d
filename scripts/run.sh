#!/usr/bin/env bash
# Sets up the project (Debian packages, configure, build) and starts the application.
# With no display it says so, starts it on a virtual one, saves a screenshot and keeps it
# running until interrupted.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

"$top/scripts/setup.sh" "$build"
binary="$build/Ruvudadud_artefacts/RelWithDebInfo/Ruvudadud"
[ -x "$binary" ] || binary=$(find "$build/Ruvudadud_artefacts" -type f -name Ruvudadud -perm -u+x | head -n 1)

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$binary" "$@"
fi

echo "run: no display found; starting the application on a virtual display (Xvfb)."
. "$top/scripts/xvfb.sh"
start_xvfb_if_needed

"$binary" "$@" &
app=$!
trap 'kill $app 2>/dev/null; stop_xvfb' EXIT INT TERM

shot="$build/screenshots/run.png"
mkdir -p "$(dirname "$shot")"
for _ in $(seq 1 100); do
    xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
import -window root "$shot"
echo "run: the application is running on $DISPLAY; screenshot saved to $shot"
echo "run: press Ctrl+C to stop it."
wait "$app"
