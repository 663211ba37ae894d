#!/usr/bin/env bash
# Runs inside the ALSA VM (see CommandLineOverMidiThrough.wine.sh): ruvudadud-cli.exe under Wine
# lists the sequencer's ports as Windows MIDI outputs and writes the whole image to Midi Through,
# where midi-through-check takes every message and its time. WINEPREFIX comes from the host.
#   cli-in-vm.wine.sh <ruvudadud-cli.exe> <midi-through-check>
set -u
exe=$1 check=$2
. "$(dirname "$0")/wine.sh"

# Each Wine program start in the emulated guest costs seconds; one server for both runs.
wineserver -p 600
# A whole pass takes about 83 s, and a Wine start here up to a minute and a half.
export RUN_CLI_SECONDS=400

started=$EPOCHREALTIME
run_cli "$exe" --list
echo "$OUT"
echo "wine-list-seconds $(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')"
[ "$STATUS" -eq 0 ] || fail "--list under Wine ended with status $STATUS ($ERR)"
grep -Eq '^[0-9]+  Midi Through Port-0$' <<<"$OUT" || fail "--list under Wine did not show Midi Through Port-0"

rm -f ready
# The same allowance for the guest's delivery delay as the Linux program's test.
"$check" --ready ready --timeout 400 --from-first --jitter-ms 25 > check.txt &
checker=$!
for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
[ -f ready ] || fail "the checker did not start listening"

run_cli "$exe" --write "Midi Through Port-0" --yes --allow-placeholder
echo "$OUT"
echo "$ERR"
[ "$STATUS" -eq 0 ] || fail "the write under Wine ended with status $STATUS, expected 0"
grep -q '^Update completed: 396 of 396 messages (236024 of 236024 bytes)' <<<"$OUT" || fail "no completion line"
wait "$checker"
checked=$?
cat check.txt
[ "$checked" -eq 0 ] || fail "Midi Through did not receive the whole image from Wine, whole, in order and paced"
grep -q '^messages 396$' check.txt || fail "expected 396 messages"
wineserver -k
echo "PASS"
