#!/usr/bin/env bash
# ruvudadud-cli.exe under Wine: each exit status that needs no device, with its message. Wine
# here has no MIDI devices (the machine's kernel has no sequencer).
#   CommandLine.wine.sh <ruvudadud-cli.exe>
set -u
exe=$1
. "$(dirname "$0")/wine.sh"
. "$(dirname "$0")/../support/pedal-image.sh"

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
check 3 "there is no MIDI output"    --write "No such device" --yes --allow-placeholder
check 3 "there is no MIDI output"    --write 1 --yes --allow-placeholder
# A build that carries the placeholder refuses to write it unless told to.
run_cli "$exe" --info
if grep -q "^Manufacturer ID:  00 00 00" <<<"$OUT"; then
    check 10 "placeholder image"         --write 1 --yes
fi

# Image files, named as a Windows program sees them: one it takes, one it refuses, one missing.
images=$(mktemp -d)
trap 'rm -rf "$images"' EXIT
make_pedal_image "$images/pedal 2.syx" 4 "00 21 09"
make_pedal_image "$images/stand-in.syx" 4 "00 00 00"
good=$(winepath -w "$images/pedal 2.syx")
refused=$(winepath -w "$images/stand-in.syx")
check 0 "Messages:         6"       --image "$good" --info
check 0 "Manufacturer ID:  00 21 09" --image "$good" --info
check 3 "there is no MIDI output"   --image "$good" --write 1 --yes
check 9 "at offset 1 (message 1)"   --image "$refused" --info
check 9 "nothing was sent"          --image "$refused" --write 1 --yes
check 8 "there is no such file"     --image "$(winepath -w "$images/absent.syx")" --info
echo "PASS"
