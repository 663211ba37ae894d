#!/usr/bin/env bash
# Runs inside the ALSA VM (see winmm-minimal.wine.sh): each variant of winmm-minimal.exe under
# Wine RUNS times, with each run's exit status and Wine's last words (all of them kept in
# err-LABEL.txt); then one run of the
# command-line program for comparison, when given, and the guest kernel's segfault lines.
#   [VARIANTS="list ..."] winmm-minimal-in-vm.wine.sh <winmm-minimal.exe> <runs> [ruvudadud-cli.exe]
# (VARIANTS set: only those, without the traced runs.)
set -u
exe=$1 runs=$2 cli=${3:-}
. "$(dirname "$0")/wine.sh"

# One server for every run, as the command-line program's test has it.
wineserver -p 1800

run()
{
    local label=$1 started=$EPOCHREALTIME status
    shift
    local err="err-${label// /-}.txt"
    timeout 300 wine "$@" >out.txt 2>"$err" </dev/null
    status=$?
    echo "== $label status $status seconds $(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')"
    tr -d '\r' <out.txt | tail -n 4
    tr -d '\r' <"$err" | grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' \
                                  -e 'apt-get install wine32' | tail -n 25
}

for variant in ${VARIANTS:-list open send}; do
    for i in $(seq 1 "$runs"); do
        run "$variant $i" "$exe" "$variant"
    done
done
if [ -z "${VARIANTS:-}" ]; then
    WINEDEBUG=+seh,+midi run "send +seh,+midi" "$exe" send
    for i in $(seq 1 "$runs"); do
        WINEDEBUG=+seh,+module run "list +seh,+module $i" "$exe" list
    done
fi
[ -n "$cli" ] && run "ruvudadud-cli --list" "$cli" --list
wineserver -k
echo "== kernel"
dmesg | grep -i -e segfault -e 'trap' -e 'general protection' | tail -n 20
