#!/usr/bin/env bash
# Runs the tests that need the ALSA VM again and again, each round a ctest run of its own, and
# counts each test's passes: a test that passes only most of the time shows here, not in CI.
# Run it from a clean clone on a quiet machine, as root (the VM needs it).
#   scripts/vm-steady.sh [rounds [regex]]   (default 10 rounds of every such test; with a regex,
#                                            only the tests whose names it matches, as ctest -R;
#                                            the table also lands in build/vm-steady/)
set -uo pipefail

top=$(cd "$(dirname "$0")/.." && pwd -P)
build="$top/build"
rounds=${1:-10}
only=${2:-}
out="$build/vm-steady"

"$top/scripts/setup.sh" "$build" || { echo "vm-steady: the build failed"; exit 1; }

. "$top/scripts/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb_if_needed

# The tests labelled vm (cmake/Tests.cmake labels those that run in the ALSA VM).
mapfile -t tests < <(cd "$build" && ctest -N -L vm ${only:+-R "$only"} | sed -n 's/^ *Test *#[0-9]*: //p')
[ ${#tests[@]} -gt 0 ] || { echo "vm-steady: no test is labelled vm"; exit 1; }

rm -rf "$out"
mkdir -p "$out"

for round in $(seq 1 "$rounds"); do
    echo "vm-steady: round $round of $rounds ($(date -u +%H:%M:%S), load $(cut -d' ' -f1 /proc/loadavg))"
    # Verbose, so that what a passing test had to do again (a click that brought no list) shows.
    (cd "$build" && ctest -V --timeout 600 -L vm ${only:+-R "$only"}) > "$out/round-$round.txt" 2>&1
    # The next round clears the tests' folders: keep this round's screens, a stall's among them.
    mkdir -p "$out/round-$round"
    for shot in "$build"/alsa-vm-*/vm-*.png; do
        [ -f "$shot" ] && cp "$shot" "$out/round-$round/$(basename "$(dirname "$shot")")-$(basename "$shot")"
    done
    for t in "${tests[@]}"; do
        if grep -q -E "Test +#[0-9]+: $t \.+ +Passed" "$out/round-$round.txt"; then
            echo "$round $t passed"
        elif grep -q -E "Test +#[0-9]+: $t \.+\*+Skipped" "$out/round-$round.txt"; then
            echo "$round $t skipped"
        else
            echo "$round $t failed"
        fi
    done >> "$out/results.txt"
    grep " failed$" <(grep "^$round " "$out/results.txt") && echo "vm-steady: round $round had a failure, see $out/round-$round.txt"
done

{
    echo "| Test | Passed | Failed | Skipped |"
    echo "|---|---|---|---|"
    for t in "${tests[@]}"; do
        printf '| %s | %d | %d | %d |\n' "$t" \
            "$(grep -c " $t passed$" "$out/results.txt")" \
            "$(grep -c " $t failed$" "$out/results.txt")" \
            "$(grep -c " $t skipped$" "$out/results.txt")"
    done
    echo
    echo "Clicks made again in $rounds rounds: on the selector, with no list 10 s after: $(cat "$out"/round-*.txt | grep -c "no list 10 s after click");" \
         "on the update button, with no message 5 s after: $(cat "$out"/round-*.txt | grep -c "no message 5 s after click");" \
         "on the close button, with the program still running 10 s after: $(cat "$out"/round-*.txt | grep -c "still runs 10 s after click")."
} | tee "$out/table.md"

! grep -q " failed$" "$out/results.txt"
