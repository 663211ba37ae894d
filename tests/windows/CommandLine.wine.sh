#!/usr/bin/env bash
# ruvudadud-cli.exe under Wine: each exit status that needs no device, with its message. Wine
# here has no MIDI devices (the machine's kernel has no sequencer).
#   CommandLine.wine.sh <ruvudadud-cli.exe>
set -u
exe=$1
. "$(dirname "$0")/wine.sh"

check()
{
    local expected=$1 text=$2
    shift 2
    run_cli "$exe" "$@"
    [ "$STATUS" -eq "$expected" ] || fail "ruvudadud-cli $* ended with $STATUS, expected $expected (out: $OUT; err: $ERR)"
    grep -qF -- "$text" <<<"$OUT$ERR" || fail "ruvudadud-cli $*: no \"$text\" in: $OUT$ERR"
    echo "ok: ruvudadud-cli $* -> $STATUS"
}

check 0 "Usage"                     --help
check 0 "ruvudadud-cli 1.0"         --version
check 0 "Revision:         1806"    --info
check 0 "No MIDI outputs found."    --list
check 2 "see ruvudadud-cli --help"  --no-such-option
check 2 "see ruvudadud-cli --help"
check 3 "there is no MIDI output"    --write "No such device" --yes
check 3 "there is no MIDI output"    --write 1 --yes
echo "PASS"
