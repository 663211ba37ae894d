#!/usr/bin/env bash
# Builds the project (scripts/setup.sh, ./build), runs the benchmarks and prints one table:
#   1. the upload's pacing on in-memory ports, and its CPU time
#   2. the same pass over a real ALSA sequencer (Midi Through, in tools/alsa-vm)
#   3. start-up (exec to first frame drawn) and peak memory against a minimal JUCE application
#   4. stop latency: closing the window in the middle of a pass (in tools/alsa-vm)
#   5. a click on the output selector to its list on screen (in tools/alsa-vm)
#   6. how often the idle window's threads wake, nothing open and a device open (in tools/alsa-vm)
#   7. the Windows build under Wine: row 1's pass and figures, and the installer's size
# Takes about 5 minutes once built: two whole passes of about 83 s each, plus the VM's boot and
# three starts of the application in it; row 7 adds one more pass.
# Rows 2, 4, 5 and 6 need root (the VM); without it they say why they were skipped. Row 7 needs
# the Windows build (build-windows/, from scripts/build-windows.sh; --windows makes it first).
# The table is also written to build/bench/table.md.
#   scripts/bench.sh [--windows]
set -uo pipefail

top=$(cd "$(dirname "$0")/.." && pwd -P)
build="$top/build"
out="$build/bench"
stop_runs=3
list_clicks=20
startup_runs=7

note() { echo "bench: $*" >&2; }

windows_build="$top/build-windows"
if [ "${1:-}" = --windows ]; then
    "$top/scripts/build-windows.sh" "$windows_build" >&2 || { note "the Windows build failed"; exit 1; }
fi

"$top/scripts/setup.sh" >&2 || { note "the build failed"; exit 1; }
binary="$build/Ruvudadud_artefacts/RelWithDebInfo/Ruvudadud"
[ -x "$binary" ] || binary=$(find "$build/Ruvudadud_artefacts" -type f -name Ruvudadud -perm -u+x | head -n 1)
[ -x "$binary" ] || { note "no application binary under $build/Ruvudadud_artefacts"; exit 1; }

rm -rf "$out"
mkdir -p "$out"

# Other work on the machine moves every figure here: the table says how loaded it was.
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)

# value KEY FILE: the value of a "key value" line.
value() { awk -v k="$1" '$1 == k { print $2; exit }' "$2"; }
# calc EXPRESSION: awk arithmetic, printed with the given format.
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
# met TEST: "yes" when the awk condition holds.
met() { awk "BEGIN { exit !($1) }" && echo yes || echo no; }

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }

# --- 1. pacing on in-memory ports -----------------------------------------------------------
note "1/4: a whole pass on in-memory ports (about 83 s)"
timeout 300 "$build/upload-bench" | tee "$out/pacing.txt" >&2
pacing_status=${PIPESTATUS[0]}

# pacing_rows ROW WHERE FILE STATUS: rows ROWa to ROWe from one upload-bench pass's output.
pacing_rows()
{
    local n=$1 where=$2 file=$3 status=$4
    if [ "$(value result "$file")" != ok ]; then
        row "$n" "Pacing, $where" "FAILED (status $status, see $file)" "≤ 1.002" "no"
        return
    fi
    local f t ratio smallest mean largest cpu
    f=$(value floor-ms "$file")
    t=$(value pass-ms "$file")
    ratio=$(value pass-over-floor "$file")
    smallest=$(value smallest-gap-excess-ms "$file")
    mean=$(value mean-gap-excess-ms "$file")
    largest=$(value largest-gap-excess-ms "$file")
    cpu=$(value cpu-s "$file")
    row "${n}a" "Pacing, $where: T / F" "$(calc %.5f "$ratio") (T $(calc %.1f "$t") ms, F $(calc %.0f "$f") ms)" "≤ 1.002" "$(met "$ratio <= 1.002")"
    row "${n}b" "Pacing, $where: smallest gap minus its required wait" "$(calc %.3f "$smallest") ms" "≥ 0 ms" "$(met "$smallest >= 0")"
    row "${n}c" "Pacing, $where: excess per message, mean / largest" "$(calc %.3f "$mean") / $(calc %.3f "$largest") ms" "(none)" "-"
    row "${n}d" "CPU time of the process during the pass, $where" "$(calc %.3f "$cpu") s" "≤ 0.1 s" "$(met "$cpu <= 0.1")"
    row "${n}e" "Presence checks of one pass ($(value presence-checks-per-pass "$file")), $where" "$(calc %.3f "$(value presence-checks-ms "$file")") ms" "(none)" "-"
}

pacing_rows 1 "in-memory ports" "$out/pacing.txt" "$pacing_status"

# --- 3. start-up and footprint --------------------------------------------------------------
note "3/4: start-up to first frame and memory against the minimal application ($startup_runs runs each, alternating)"
. "$top/scripts/xvfb.sh"
trap stop_xvfb EXIT

if start_xvfb_if_needed; then
    startup_ok=yes
    : > "$out/startup.txt"
    for _ in $(seq 1 "$startup_runs"); do
        for program in "$binary" "$build/minimal-window-app"; do
            home=$(mktemp -d)
            result=$(HOME=$home "$build/first-frame" "$program") || startup_ok=no
            rm -rf "$home"
            echo "$(basename "$program") $result" >> "$out/startup.txt"
        done
    done
    cat "$out/startup.txt" >&2

    if [ "$startup_ok" = yes ]; then
        median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
        ours_ms=$(awk '$1 == "Ruvudadud" { print $2 }' "$out/startup.txt" | median)
        ours_kb=$(awk '$1 == "Ruvudadud" { print $3 }' "$out/startup.txt" | median)
        min_ms=$(awk '$1 == "minimal-window-app" { print $2 }' "$out/startup.txt" | median)
        min_kb=$(awk '$1 == "minimal-window-app" { print $3 }' "$out/startup.txt" | median)
        r_ms=$(calc %.2f "$ours_ms / $min_ms")
        r_kb=$(calc %.2f "$ours_kb / $min_kb")
        row 3a "Start-up, exec to first frame drawn, ours / minimal app" "${r_ms}× ($ours_ms ms / $min_ms ms)" "≤ 1.2×" "$(met "$r_ms <= 1.2")"
        row 3b "Peak resident memory, ours / minimal app" "${r_kb}× ($ours_kb kB / $min_kb kB)" "≤ 1.3×" "$(met "$r_kb <= 1.3")"
    else
        row 3 "Start-up and memory" "FAILED (a window was not drawn, see above)" "≤ 1.2× / ≤ 1.3×" "no"
    fi
else
    row 3 "Start-up and memory" "skipped (no display and Xvfb would not start)" "≤ 1.2× / ≤ 1.3×" "-"
fi

# --- 7. the Windows build under Wine --------------------------------------------------------
if [ ! -f "$windows_build/upload-bench.exe" ]; then
    row 7 "Windows build under Wine" "skipped (no $windows_build/upload-bench.exe: scripts/bench.sh --windows)" "(reported)" "-"
elif ! command -v wine >/dev/null; then
    row 7 "Windows build under Wine" "skipped (no Wine: scripts/test-windows.sh installs it)" "(reported)" "-"
else
    note "7: a whole pass of the Windows build under Wine, on in-memory ports (about 83 s)"
    (
        export WINEPREFIX="$out/wine-prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        wineboot --init >/dev/null 2>&1
        timeout 300 wine "$windows_build/upload-bench.exe" </dev/null | tr -d '\r' > "$out/pacing-wine.txt"
        status=${PIPESTATUS[0]}
        wineserver -k 2>/dev/null
        rm -rf "$WINEPREFIX"
        exit "$status"
    )
    pacing_wine_status=$?
    cat "$out/pacing-wine.txt" >&2
    pacing_rows 7 "Windows build under Wine, in-memory ports" "$out/pacing-wine.txt" "$pacing_wine_status"
fi
installer=$(ls "$windows_build"/Ruvudadud-*-win64.exe 2>/dev/null | head -n 1)
if [ -n "$installer" ]; then
    row 7f "Windows installer's size ($(basename "$installer"))" "$(calc %.2f "$(stat -c %s "$installer") / 1048576") MiB" "(reported)" "-"
fi

# --- 2 and 4. in the ALSA VM ----------------------------------------------------------------
. "$top/tests/support/alsa-vm-host.sh"
skip=$(vm_unusable_reason "$build")

if [ -z "$skip" ]; then
    note "2/5, 4/5 and 5/5: a whole pass over Midi Through, $stop_runs closes mid-pass and $list_clicks clicks on the selector twice, in the ALSA VM (about 3 to 4 minutes)"
    vm_workdir "$out/vm"
    (cd "$out/vm" && env -u DISPLAY HOME="$out/vm/home" "$top/tools/alsa-vm/alsa-vm" --timeout 900 -- \
        bash "$top/tools/bench/bench-in-vm.sh" "$build" "$binary" "$stop_runs" "$list_clicks") | tee "$out/vm.txt" >&2
    vm_status=${PIPESTATUS[0]}
    case $vm_status in
        0) ;;
        125) skip="the ALSA VM could not start (status 125)" ;;
        124) note "the VM timed out; rows use what it printed" ;;
        *) note "the VM's script ended with status $vm_status; rows use what it printed" ;;
    esac
fi

if [ -n "$skip" ]; then
    row 2 "Pass over ALSA Midi Through (VM)" "skipped ($skip)" "(reported)" "-"
    row 4 "Stop latency: close mid-pass to exit (VM)" "skipped ($skip)" "≤ 259 ms" "-"
    row 5 "Click on the selector to its list on screen (VM)" "skipped ($skip)" "(reported)" "-"
    row 6 "Idle window: wake-ups per second (VM)" "skipped ($skip)" "(reported)" "-"
else
    sed -n 's/^through //p' "$out/vm.txt" > "$out/through.txt"
    sed -n 's/^sender //p' "$out/vm.txt" > "$out/sender.txt"
    span=$(value span-ms "$out/through.txt")

    if [ "$(value messages "$out/through.txt")" = 396 ] && [ -n "$span" ]; then
        # Same T and F as row 1: first to last message, plus the last one's 13 ms pause.
        f=$(value floor-ms "$out/through.txt")
        ratio=$(calc %.5f "($span + 13) / ($f + 13)")
        smallest=$(value smallest-gap-excess-ms "$out/through.txt")
        row 2a "Pass over ALSA Midi Through (emulated VM), as received: T / F" "$ratio (T $(calc %.1f "$span + 13") ms)" "(reported)" "-"
        row 2b "Same pass: smallest received gap minus its required wait" "$(calc %.3f "$smallest") ms" "(reported)" "-"
        checks_ms=$(value presence-checks-ms "$out/sender.txt")
        [ -z "$checks_ms" ] || row 2c "Presence checks of one pass ($(value presence-checks-per-pass "$out/sender.txt")), real ALSA sequencer (emulated VM)" "$(calc %.1f "$checks_ms") ms" "(none)" "-"
    else
        row 2 "Pass over ALSA Midi Through (VM)" "FAILED (not all 396 messages arrived, see $out/vm.txt)" "(reported)" "no"
    fi

    runs=$(awk '$1 == "stop-run" && $3 > 0 && $3 < 396 && $4 == 0 { print $2 }' "$out/vm.txt" | sort -n)
    count=$(echo "$runs" | grep -c .)

    if [ "$count" -gt 0 ]; then
        median_ms=$(echo "$runs" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
        row 4 "Stop latency: close clicked mid-pass to process exit (emulated VM: includes its slowness)" \
            "$median_ms ms (median of $count: $(echo "$runs" | paste -sd, | sed 's/,/, /g') ms)" "≤ 259 ms (209 + 50)" "$(met "$median_ms <= 259")"
    else
        row 4 "Stop latency: close mid-pass to exit (VM)" "FAILED (no run closed a running pass cleanly, see $out/vm.txt)" "≤ 259 ms" "no"
    fi

    # Row 5: medians of the clicks, with nothing open and with Midi Through open.
    for phase in idle open; do
        clicks=$(awk -v k="list-$phase" '$1 == k && $2 != "none" { print $2 }' "$out/vm.txt" | sort -n)
        missed=$(awk -v k="list-$phase" '$1 == k && $2 == "none"' "$out/vm.txt" | grep -c .)
        count=$(echo "$clicks" | grep -c .)
        [ "$phase" = idle ] && label="5a" what="nothing open" || label="5b" what="Midi Through open"
        if [ "$count" -gt 0 ]; then
            median=$(echo "$clicks" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
            row "$label" "Click on the selector to its list on screen, $what (emulated VM)" \
                "$median ms (median of $count; $(echo "$clicks" | head -n 1) to $(echo "$clicks" | tail -n 1) ms; $missed without a list)" "(reported)" "-"
        else
            row "$label" "Click on the selector to its list on screen, $what (VM)" "FAILED (no list seen, see $out/vm.txt)" "(reported)" "no"
        fi
    done

    # Row 6: how often the idle window's threads wake, nothing open and Midi Through open.
    for phase in idle open; do
        rate=$(value "wakeups-$phase" "$out/vm.txt")
        [ "$phase" = idle ] && label="6a" what="nothing open" || label="6b" what="Midi Through open"
        if [ -n "$rate" ]; then
            row "$label" "Idle window, $what: wake-ups per second, all threads (emulated VM)" "$rate" "(reported)" "-"
        else
            row "$label" "Idle window, $what: wake-ups per second (VM)" "FAILED (not measured, see $out/vm.txt)" "(reported)" "no"
        fi
    done
fi

# --- the table ------------------------------------------------------------------------------
cpu_model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
{
    echo "Machine: ${cpu_model:-unknown CPU}, $(nproc) cores, Linux $(uname -r) ($(uname -m)); $(date -u +%Y-%m-%d)"
    echo "Load average (1, 5, 15 min) at the start: $load_at_start; at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    echo "| Row | Measurement | Value | Goal | Met |"
    echo "|---|---|---|---|---|"
    printf '%s\n' "${rows[@]}" | sort -s -k2,2
    echo
    echo "T: first message handed over (row 1) or received (row 2) to the last, plus the last message's"
    echo "13 ms pause. F = sum of n / 3 + 10 ms over the 396 messages = 82372 ms."
} > "$out/table.md"

cat "$out/table.md"
