#!/usr/bin/env bash
# Builds the project (scripts/setup.sh, ./build), runs the benchmarks and prints one table:
#   1. the upload's pacing on in-memory ports, and its CPU time
#   2. the same pass over a real ALSA sequencer (Midi Through, in tools/alsa-vm)
#   3. start-up (exec to first frame drawn) and peak memory against a minimal JUCE application,
#      and how often the idle window wakes against it
#   4. stop latency: closing the window in the middle of a pass (in tools/alsa-vm)
#   5. a click on the output selector to its list on screen (in tools/alsa-vm)
#   6. how often the idle window's threads wake, nothing open and a device open (in tools/alsa-vm)
#   7. the Windows build under Wine: row 1's pass and figures, and the installer's size
#   8. a USB MIDI device (tools/alsa-vm --usb): the whole image as the device received it from
#      the command-line program, and how long each program takes to notice that it was pulled
#   9. the same notice, timed from the kernel's log of the disconnect (tools/alsa-vm --usb)
# Takes about 9 to 11 minutes once built: two whole passes of about 83 s each, seven start-ups
# and three idle spells of 25 s of each program, the VM's boot, three starts of the application
# in it and forty clicks on its selector; row 8 about 7 minutes more (a third pass and a second
# boot), row 9 about 3 minutes (a third boot); row 7 adds one more pass. While it runs it says
# which rows it is measuring.
# Rows 2, 4, 5, 6, 8 and 9 need root (the VM); without it they say why they were skipped. Row 7 needs
# the Windows build (build-windows/, from scripts/build-windows.sh; --windows makes it first).
# The table is also written to build/bench/table.md.
#   scripts/bench.sh [--windows | --vm]
set -uo pipefail

top=$(cd "$(dirname "$0")/.." && pwd -P)
build="$top/build"
out="$build/bench"
stop_runs=3
list_clicks=20
usb_runs=3
startup_runs=7
idle_runs=3
idle_seconds=20

# What a pass is: its messages, and the pause after the last one (a closing message's).
pass_messages=396
last_pause_ms=13

# The goals, each compared and printed from here.
goal_pace_ratio=1.002     # T / F (rows 1a, 7a)
goal_gap_ms=0             # smallest gap minus its required wait, at least (rows 1b, 7b)
goal_cpu_s=0.1            # CPU time of a pass (rows 1d, 7d)
goal_startup_ratio=1.2    # start-up, ours / minimal app (row 3a)
goal_memory_ratio=1.3     # peak memory, ours / minimal app (row 3b)
goal_wakeup_ratio=1.2     # idle wake-ups, ours / minimal app (row 3c)
data_pause_ms=209         # row 4: a data message's pause, which the worker finishes, plus
stop_allowance_ms=50      #   an allowance for the rest
goal_stop_ms=$((data_pause_ms + stop_allowance_ms))

note() { echo "bench: $*" >&2; }

windows_build="$top/build-windows"
# --vm: only the rows measured in the ALSA VM (2, 4, 5, 6 and 8).
vm_only=0
[ "${1:-}" != --vm ] || vm_only=1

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
# median: the middle one of the numbers on standard input, the lower middle one of an even count.
median() { sort -n | awk '{ a[NR] = $1 } END { if (NR > 0) print a[int((NR + 1) / 2)] }'; }

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }

if [ "$vm_only" = 0 ]; then

# --- row 1: pacing on in-memory ports -------------------------------------------------------
note "row 1: a whole pass on in-memory ports (about 83 s)"
timeout 300 "$build/upload-bench" | tee "$out/pacing.txt" >&2
pacing_status=${PIPESTATUS[0]}

# pacing_rows ROW WHERE FILE STATUS: rows ROWa to ROWe from one upload-bench pass's output.
pacing_rows()
{
    local n=$1 where=$2 file=$3 status=$4
    if [ "$(value result "$file")" != ok ]; then
        row "$n" "Pacing, $where" "FAILED (status $status, see $file)" "≤ $goal_pace_ratio" "no"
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
    row "${n}a" "Pacing, $where: T / F" "$(calc %.5f "$ratio") (T $(calc %.1f "$t") ms, F $(calc %.0f "$f") ms)" "≤ $goal_pace_ratio" "$(met "$ratio <= $goal_pace_ratio")"
    row "${n}b" "Pacing, $where: smallest gap minus its required wait" "$(calc %.3f "$smallest") ms" "≥ $goal_gap_ms ms" "$(met "$smallest >= $goal_gap_ms")"
    row "${n}c" "Pacing, $where: excess per message, mean / largest" "$(calc %.3f "$mean") / $(calc %.3f "$largest") ms" "(none)" "-"
    row "${n}d" "CPU time of the process during the pass, $where" "$(calc %.3f "$cpu") s" "≤ $goal_cpu_s s" "$(met "$cpu <= $goal_cpu_s")"
    row "${n}e" "Presence checks of one pass ($(value presence-checks-per-pass "$file")), $where" "$(calc %.3f "$(value presence-checks-ms "$file")") ms" "(none)" "-"
}

pacing_rows 1 "in-memory ports" "$out/pacing.txt" "$pacing_status"

# --- row 3: start-up and footprint ----------------------------------------------------------
note "row 3: start-up to first frame and memory against the minimal application ($startup_runs runs each, alternating)"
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
        # startup_median PROGRAM FIELD: the median of that field (2: ms, 3: kB) of the program's runs.
        startup_median() { awk -v p="$1" -v f="$2" '$1 == p { print $f }' "$out/startup.txt" | median; }
        ours_ms=$(startup_median Ruvudadud 2)
        ours_kb=$(startup_median Ruvudadud 3)
        min_ms=$(startup_median minimal-window-app 2)
        min_kb=$(startup_median minimal-window-app 3)
        r_ms=$(calc %.2f "$ours_ms / $min_ms")
        r_kb=$(calc %.2f "$ours_kb / $min_kb")
        row 3a "Start-up, exec to first frame drawn, ours / minimal app" "${r_ms}× ($ours_ms ms / $min_ms ms)" "≤ ${goal_startup_ratio}×" "$(met "$r_ms <= $goal_startup_ratio")"
        row 3b "Peak resident memory, ours / minimal app" "${r_kb}× ($ours_kb kB / $min_kb kB)" "≤ ${goal_memory_ratio}×" "$(met "$r_kb <= $goal_memory_ratio")"
    else
        row 3 "Start-up and memory" "FAILED (a window was not drawn, see above)" "≤ ${goal_startup_ratio}× / ≤ ${goal_memory_ratio}×" "no"
    fi

    # Row 3c: wake-ups of the idle window, nothing open, against the minimal application's,
    # alternating. A thread's voluntary context switch is one sleep ended by a wake-up; the
    # involuntary ones count the machine's other work, not ours.
    note "row 3c: idle wake-ups against the minimal application ($idle_runs runs of $idle_seconds s each, alternating)"
    sleeps_ended() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
    : > "$out/wakeups.txt"
    for _ in $(seq 1 "$idle_runs"); do
        for program in "$binary" "$build/minimal-window-app"; do
            home=$(mktemp -d)
            HOME=$home "$program" >/dev/null 2>&1 &
            pid=$!
            sleep 5
            before=$(sleeps_ended "$pid")
            sleep "$idle_seconds"
            after=$(sleeps_ended "$pid")
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            rm -rf "$home"
            echo "$(basename "$program") $(calc %.1f "($after - $before) / $idle_seconds")" >> "$out/wakeups.txt"
        done
    done
    cat "$out/wakeups.txt" >&2
    ours_w=$(awk '$1 == "Ruvudadud" { print $2 }' "$out/wakeups.txt" | median)
    min_w=$(awk '$1 == "minimal-window-app" { print $2 }' "$out/wakeups.txt" | median)
    r_w=$(calc %.2f "$ours_w / $min_w")
    row 3c "Idle window, nothing open: wake-ups per second, ours / minimal app" "${r_w}× ($ours_w / $min_w)" "≤ ${goal_wakeup_ratio}×" "$(met "$r_w <= $goal_wakeup_ratio")"
else
    row 3 "Start-up and memory" "skipped (no display and Xvfb would not start)" "≤ ${goal_startup_ratio}× / ≤ ${goal_memory_ratio}×" "-"
fi

# --- row 7: the Windows build under Wine ----------------------------------------------------
if [ ! -f "$windows_build/upload-bench.exe" ]; then
    row 7 "Windows build under Wine" "skipped (no $windows_build/upload-bench.exe: scripts/bench.sh --windows)" "(reported)" "-"
elif ! command -v wine >/dev/null; then
    row 7 "Windows build under Wine" "skipped (no Wine: scripts/test-windows.sh installs it)" "(reported)" "-"
else
    note "row 7: a whole pass of the Windows build under Wine, on in-memory ports (about 83 s)"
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

fi

# --- rows 2, 4, 5 and 6: in the ALSA VM ----------------------------------------------------
. "$top/tests/support/alsa-vm-host.sh"
skip=$(vm_unusable_reason "$build")

if [ -z "$skip" ]; then
    note "rows 2, 4, 5 and 6: a whole pass over Midi Through, $stop_runs closes mid-pass, and twice $list_clicks clicks on the selector after watching the idle window, in the ALSA VM (about 3 to 4 minutes)"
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
    note "rows 2, 4, 5 and 6: skipped ($skip)"
    row 2 "Pass over ALSA Midi Through (VM)" "skipped ($skip)" "(reported)" "-"
    row 4 "Stop latency: close mid-pass to exit (VM)" "skipped ($skip)" "≤ $goal_stop_ms ms" "-"
    row 5 "Click on the selector to its list on screen (VM)" "skipped ($skip)" "(reported)" "-"
    row 6 "Idle window: wake-ups per second (VM)" "skipped ($skip)" "(reported)" "-"
else
    sed -n 's/^through //p' "$out/vm.txt" > "$out/through.txt"
    sed -n 's/^sender //p' "$out/vm.txt" > "$out/sender.txt"
    span=$(value span-ms "$out/through.txt")

    if [ "$(value messages "$out/through.txt")" = "$pass_messages" ] && [ -n "$span" ]; then
        # Same T and F as row 1: first to last message, plus the last one's pause.
        f=$(value floor-ms "$out/through.txt")
        ratio=$(calc %.5f "($span + $last_pause_ms) / ($f + $last_pause_ms)")
        smallest=$(value smallest-gap-excess-ms "$out/through.txt")
        row 2a "Pass over ALSA Midi Through (emulated VM), as received: T / F" "$ratio (T $(calc %.1f "$span + $last_pause_ms") ms)" "(reported)" "-"
        row 2b "Same pass: smallest received gap minus its required wait" "$(calc %.3f "$smallest") ms" "(reported)" "-"
        checks_ms=$(value presence-checks-ms "$out/sender.txt")
        [ -z "$checks_ms" ] || row 2c "Presence checks of one pass ($(value presence-checks-per-pass "$out/sender.txt")), real ALSA sequencer (emulated VM)" "$(calc %.1f "$checks_ms") ms" "(none)" "-"
    else
        row 2 "Pass over ALSA Midi Through (VM)" "FAILED (not all $pass_messages messages arrived, see $out/vm.txt)" "(reported)" "no"
    fi

    # A close counts when it stopped a running pass: some messages arrived, not all.
    runs=$(awk -v all="$pass_messages" '$1 == "stop-run" && $3 > 0 && $3 < all && $4 == 0 { print $2 }' "$out/vm.txt" | sort -n)
    count=$(echo "$runs" | grep -c .)

    if [ "$count" -gt 0 ]; then
        median_ms=$(echo "$runs" | median)
        row 4 "Stop latency: close clicked mid-pass to process exit (emulated VM: includes its slowness)" \
            "$median_ms ms (median of $count: $(echo "$runs" | paste -sd, | sed 's/,/, /g') ms)" \
            "≤ $goal_stop_ms ms ($data_pause_ms + $stop_allowance_ms)" "$(met "$median_ms <= $goal_stop_ms")"
    else
        row 4 "Stop latency: close mid-pass to exit (VM)" "FAILED (no run closed a running pass cleanly, see $out/vm.txt)" "≤ $goal_stop_ms ms" "no"
    fi

    # Rows 5 and 6, each a (nothing open) and b (Midi Through open): the medians of the clicks,
    # and how often the idle window's threads wake.
    for phase in idle open; do
        if [ "$phase" = idle ]; then half=a what="nothing open"; else half=b what="Midi Through open"; fi

        clicks=$(awk -v k="list-$phase" '$1 == k && $2 != "none" { print $2 }' "$out/vm.txt" | sort -n)
        missed=$(awk -v k="list-$phase" '$1 == k && $2 == "none"' "$out/vm.txt" | grep -c .)
        count=$(echo "$clicks" | grep -c .)
        if [ "$count" -gt 0 ]; then
            row "5$half" "Click on the selector to its list on screen, $what (emulated VM)" \
                "$(echo "$clicks" | median) ms (median of $count; $(echo "$clicks" | head -n 1) to $(echo "$clicks" | tail -n 1) ms; $missed without a list)" "(reported)" "-"
        else
            row "5$half" "Click on the selector to its list on screen, $what (VM)" "FAILED (no list seen, see $out/vm.txt)" "(reported)" "no"
        fi

        rate=$(value "wakeups-$phase" "$out/vm.txt")
        if [ -n "$rate" ]; then
            row "6$half" "Idle window, $what: wake-ups per second, all threads (emulated VM)" "$rate" "(reported)" "-"
        else
            row "6$half" "Idle window, $what: wake-ups per second (VM)" "FAILED (not measured, see $out/vm.txt)" "(reported)" "no"
        fi
    done
fi

# --- row 8: a USB MIDI device, in the ALSA VM ----------------------------------------------
if [ -z "$skip" ]; then
    note "row 8: a whole pass to a USB MIDI device, and the device pulled under each program, in the ALSA VM with --usb (about 7 minutes)"
    vm_workdir "$out/usb"
    # The slow device is a gadget of its own, and one kind of device goes with one boot.
    : > "$out/usb.txt"
    for part in fast slow; do
        (cd "$out/usb" && env -u DISPLAY HOME="$out/usb/home" "$top/tools/alsa-vm/alsa-vm" --usb --timeout 900 -- \
            bash "$top/tools/bench/usb-bench-in-vm.sh" "$build" "$binary" "$usb_runs" "$part") | tee -a "$out/usb.txt" >&2
        usb_status=${PIPESTATUS[0]}
        [ "$usb_status" -eq 0 ] || note "the USB VM's script ($part) ended with status $usb_status; rows use what it printed"
    done
fi

# spread: "median (a, b, c ms)" of the numbers on standard input, or nothing.
spread()
{
    local all
    all=$(sort -n)
    [ -n "$all" ] || return 0
    echo "$(echo "$all" | median) ms (median of $(echo "$all" | grep -c .): $(echo "$all" | paste -sd, | sed 's/,/, /g') ms)"
}

if [ -n "$skip" ]; then
    row 8 "USB MIDI device (VM)" "skipped ($skip)" "(reported)" "-"
else
    sed -n 's/^cli-whole-image //p' "$out/usb.txt" > "$out/usb-whole.txt"
    span=$(value span-ms "$out/usb-whole.txt")
    if [ "$(value messages "$out/usb-whole.txt")" = "$pass_messages" ] && [ -n "$span" ]; then
        f=$(value floor-ms "$out/usb-whole.txt")
        row 8a "Pass to a USB MIDI device (emulated VM), as the device received it: T / F" \
            "$(calc %.5f "($span + $last_pause_ms) / ($f + $last_pause_ms)") (T $(calc %.1f "$span + $last_pause_ms") ms)" "(reported)" "-"
        row 8b "Same pass: smallest received gap minus its required wait / smallest time since the first arrival minus the pauses since" \
            "$(calc %.3f "$(value smallest-gap-excess-ms "$out/usb-whole.txt")") / $(calc %.3f "$(value smallest-since-first-excess-ms "$out/usb-whole.txt")") ms" "(reported)" "-"
    else
        row 8a "Pass to a USB MIDI device (VM)" "FAILED (not all $pass_messages messages arrived, see $out/usb.txt)" "(reported)" "no"
    fi

    # The pulled scenario pulls mid-pass, restarts mid-pass, then pulls five times in the last
    # second of a pass, in that order.
    exits=$(awk '$1 == "cli-pulled" && $2 == "pull-to-exit-ms" { print $3 }' "$out/usb.txt")
    row 8c "Command-line program, device pulled / restarted mid-pass: pull to exit (emulated VM)" \
        "$(echo "$exits" | sed -n 1p) / $(echo "$exits" | sed -n 2p) ms" "(reported)" "-"
    row 8d "Command-line program, device pulled in the last second of a pass: pull to exit (emulated VM)" \
        "$(echo "$exits" | sed -n '3,$p' | spread)" "(reported)" "-"
    row 8e "Command-line program, slow device pulled with bytes still buffered: pull to its words (emulated VM)" \
        "$(awk '$1 == "cli-slow-pulled" && $2 == "pull-to-words-ms" { print $3 }' "$out/usb.txt" | spread)" "(reported)" "-"
    row 8f "Same pulls: pull to exit (the kernel's drain of the buffer on close, up to 10 s)" \
        "$(awk '$1 == "cli-slow-pulled" && $4 == "pull-to-exit-ms" { print $5 }' "$out/usb.txt" | spread)" "(reported)" "-"
    for phase in idle mid-pass; do
        if [ "$phase" = idle ]; then half=g what="picked and idle"; else half=h what="mid-pass"; fi
        latest=$(awk -v k="window-$phase" '$1 == k && $2 != "none" { print $2 }' "$out/usb.txt")
        earliest=$(awk -v k="window-$phase" '$1 == k && $2 != "none" { print $3 }' "$out/usb.txt" | median)
        row "8$half" "Window, device pulled $what: pull to the device shown gone, at the latest / at the earliest (emulated VM; a look at the screen takes about 1 s there)" \
            "$(echo "$latest" | spread) / ${earliest:-?} ms (median)$(awk -v k="window-$phase" '$1 == k && $2 == "none"' "$out/usb.txt" | grep -q . && echo "; some never")" "(reported)" "-"
    done
fi

# --- row 9: how soon a pulled USB device is noticed, from the kernel's log, in the ALSA VM --------
if [ -n "$skip" ]; then
    row 9 "Notice of a pulled USB device (VM)" "skipped ($skip)" "(reported)" "-"
else
    note "row 9: a USB MIDI device pulled under each program, timed from the kernel's log of the disconnect, in the ALSA VM with --usb (about 3 minutes)"
    vm_workdir "$out/notice"
    (cd "$out/notice" && env -u DISPLAY HOME="$out/notice/home" "$top/tools/alsa-vm/alsa-vm" --usb --timeout 900 -- \
        bash "$top/tools/bench/notice-bench-in-vm.sh" "$build" "$binary" "$usb_runs") | tee "$out/notice.txt" >&2
    [ "${PIPESTATUS[0]}" -eq 0 ] || note "the notice VM's script ended with status ${PIPESTATUS[0]}; rows use what it printed"
    notice() { awk -v k="notice-$1" '$1 == k && $2 != "none" { print $2 }' "$out/notice.txt" | spread; }
    row 9a "Command-line program, USB device pulled mid-pass: the kernel's disconnect to exit (emulated VM)" "$(notice cli-mid-pass)" "(reported)" "-"
    row 9b "Window, device picked and idle: the kernel's disconnect to its output closed, shown gone (emulated VM)" "$(notice window-idle)" "(reported)" "-"
    row 9c "Window, device pulled mid-pass: the kernel's disconnect to its output closed, shown gone (emulated VM)" "$(notice window-mid-pass)" "(reported)" "-"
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
    echo "$last_pause_ms ms pause. F = sum of n / 3 + 10 ms over the $pass_messages messages = 82372 ms."
} > "$out/table.md"

cat "$out/table.md"
