#!/usr/bin/env bash
# Start-up time (process start to its window shown) and peak resident memory of a program,
# measured the same way for ours and for the minimal JUCE application.
#   startup.sh <binary> <window-name-regex> <runs>
# Prints: median start-up ms, median peak RSS kB
set -u
binary=$1 name=$2 runs=${3:-5}
times=() rss=()

for _ in $(seq 1 "$runs"); do
    home=$(mktemp -d)
    start=$(date +%s%N)
    HOME=$home "$binary" >/dev/null 2>&1 &
    pid=$!
    shown=""
    for _ in $(seq 1 4000); do
        if xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; then
            shown=$(date +%s%N)
            break
        fi
        sleep 0.005
    done
    sleep 1  # let it settle: paint, fonts, MIDI scan
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -rf "$home"
    [ -n "$shown" ] || { echo "startup: $binary showed no window" >&2; exit 1; }
    times+=($(( (shown - start) / 1000000 )))
    rss+=("$peak")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
echo "$(median "${times[@]}") $(median "${rss[@]}")"
