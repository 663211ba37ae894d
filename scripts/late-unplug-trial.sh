#!/usr/bin/env bash
# Pulls a USB MIDI device that reads at a DIN link's speed near the end of a pass of the
# command-line program, while the host side still holds bytes for it, and records what the
# program said and what the device received, with what the kernel showed meanwhile (sampled
# every 50 ms: the card in /proc/asound, its raw MIDI output, its sysfs folder, its sequencer
# client, the sequencer's announcements). Not part of the test command: a trial, whose output
# says whether a pass can end in success while the device lacks its last bytes.
#
#   scripts/late-unplug-trial.sh [BUILD-DIR] [OUT-DIR] [OFFSET...]
#
# Each OFFSET (default: a spread over the last data message) is how many bytes of that message
# the device has received when it is pulled; negative ones pull earlier, 599 and more in the
# closing message. Runs
# itself in tools/alsa-vm --usb; writes OUT-DIR/trial-N/ and prints a summary line a trial.
set -u

top=$(cd "$(dirname "$0")/.." && pwd -P)

if [ "${1:-}" != --in-vm ]; then
    build=$(cd "${1:-$top/build}" && pwd -P)
    out=${2:-$PWD/late-unplug}
    shift 2 2>/dev/null || shift $#
    mkdir -p "$out"
    out=$(cd "$out" && pwd -P)
    cd "$out" || exit 1
    mkdir -p home
    exec env -u DISPLAY HOME="$out/home" "$top/tools/alsa-vm/alsa-vm" --usb --timeout 900 -- \
        bash "$top/scripts/late-unplug-trial.sh" --in-vm "$build" "$out" "$@"
fi

build=$2 out=$3
shift 3
offsets=("$@")
[ ${#offsets[@]} -gt 0 ] || offsets=(-1200 0 100 200 300 400 500 598 603)

cli=$build/ruvudadud-cli
gadget=$top/tools/alsa-vm/usb-midi-gadget
export SLOW_USB_MIDI_DEVICE=$build/slow-usb-midi-device SLOW_USB_MIDI_DIR=$out/device
. "$top/tests/support/pedal-image.sh"

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

# A pause of SECONDS without a process: in the emulated guest each process start costs 0.15 s.
exec {pause}<> <(:)
nap() { read -r -t "$1" -u "$pause" _; }

# The image: an opening message (9 bytes), 30 data messages (599 bytes), a closing one (9 bytes).
make_pedal_image "$out/pedal.syx" 30 "$(file_image_id "$cli")"
image_bytes=$(( 9 + 30 * 599 + 9 ))
last_data_start=$(( 9 + 29 * 599 ))

# tx_bytes CARD: sets tx to what the card's raw MIDI output has taken from its buffer (-1 once
# gone). No command substitution in the loops: a fork in the emulated guest takes the processor
# from the device, which then reads slower than a DIN link.
tx_bytes()
{
    local a b c d
    tx=-1
    [ -r "$1/midi0" ] || return
    while read -r a b c d; do [ "$a $b" != "Tx bytes" ] || { tx=$d; return; }; done < "$1/midi0" 2>/dev/null
}

# sample CARD NAME: sets state to one line of what the kernel shows about the card.
sample()
{
    local card=$1 name=$2 n=${1##*card} line key value tx=- buffer=- avail=- listed=no seq=no subs=no
    while read -r line; do [[ $line != *"$name"* ]] || listed=yes; done < /proc/asound/cards
    if [ -r "$card/midi0" ]; then
        while IFS=: read -r key value; do
            key=${key// /}; value=${value// /}
            case $key in Txbytes) tx=$value ;; Buffersize) buffer=$value ;; Avail) avail=$value ;; esac
        done < "$card/midi0" 2>/dev/null
    else
        tx=gone
    fi
    local sysfs=no device=no
    [ -e "/sys/class/sound/card$n" ] && sysfs=yes
    [ -e "/sys/class/sound/card$n/device" ] && device=yes
    if [ -r /proc/asound/seq/clients ]; then
        local in_client=0
        while read -r line; do
            case $line in
                "Client "*"\"$name\""*) in_client=1; seq=yes ;;
                "Client "*) in_client=0 ;;
                *"Connected From"*) [ $in_client = 1 ] && subs=yes ;;
            esac
        done < /proc/asound/seq/clients
    fi
    state="cards=$listed tx=$tx buffer=$buffer avail=$avail sysfs=$sysfs device-link=$device seq-client=$seq subscribed=$subs"
}

# sampler CARD NAME FILE: a line whenever what the kernel shows changes (time in microseconds),
# every 50 ms, until killed.
sampler()
{
    local last= state
    while :; do
        sample "$1" "$2"
        [ "$state" = "$last" ] || echo "${EPOCHREALTIME/./} $state"
        last=$state
        nap 0.05
    done > "$3"
}

# second_opener CARD: whether another program may open the card's raw MIDI output now.
second_opener()
{
    local n=${1##*card} fd
    if { exec {fd}>>"/dev/snd/midiC${n}D0"; } 2> "$out/open-error.txt"; then
        exec {fd}>&-
        echo "opened"
    else
        echo "refused: $(cat "$out/open-error.txt")"
    fi
}

name="Slow Pedal"
port=$("$gadget" plug --slow "$name") || { echo "the slow device was not plugged in"; exit 1; }
received=$("$gadget" received)
echo "device port: $port"
cat /proc/asound/seq/clients > "$out/seq-clients-idle.txt" 2>&1

# The sequencer's announcements all along, each line with its time.
( aseqdump -p 0:1 2>&1 | while IFS= read -r line; do echo "$(now_ms) $line"; done ) > "$out/announce.txt" &
announcer=$!

k=0
for offset in "${offsets[@]}"; do
    k=$((k + 1))
    dir=$out/trial-$k
    mkdir -p "$dir"
    card=$("$gadget" host-card) || { echo "trial $k: no host card"; break; }
    start_bytes=$(stat -c %s "$received")
    log_lines=$(dmesg | wc -l)
    sampler "$card" "$name" "$dir/kernel-states.txt" &
    sampler_pid=$!

    ( "$cli" --image "$out/pedal.syx" --write "$port" --yes > "$dir/out.txt" 2> "$dir/err.txt"
      echo "$? $(now_ms)" > "$dir/ended.txt" ) &
    writer=$!

    # Pulled by the device itself once it has received OFFSET bytes of the last data message
    # (the rest is in the host side's buffer or on the way), to the packet; noticed here by the
    # controller's empty UDC file.
    udc_file=/sys/kernel/config/usb_gadget/pedal-slow/UDC
    echo "$(( start_bytes + last_data_start + offset )) $udc_file" > /run/usb-midi-gadget/unplug-when
    second="-"
    udc=x
    while [ -n "$udc" ] && [ ! -s "$dir/ended.txt" ]; do
        if [ "$second" = "-" ]; then tx_bytes "$card"; [ "$tx" -lt 3000 ] || second=$(second_opener "$card"); fi
        nap 0.01
        read -r udc < "$udc_file"
    done
    pulled=$(now_ms)
    [ -z "$udc" ] || { echo "$pulled not pulled: the pass ended first" > "$dir/pull.txt"; rm -f /run/usb-midi-gadget/unplug-when; }
    [ -n "$udc" ] || echo "$pulled pulled (seen by the script)" > "$dir/pull.txt"
    nap 0.05
    echo "$(now_ms) second opener after the pull: $(second_opener "$card")" >> "$dir/pull.txt"

    wait "$writer"
    read -r status ended < "$dir/ended.txt"
    # The sequencer port goes up to 10 s after the pull (the kernel's drain); wait for it.
    for _ in $(seq 1 150); do grep -q "\"$name\"" /proc/asound/seq/clients 2>/dev/null || break; nap 0.1; done
    nap 0.3
    kill "$sampler_pid" 2>/dev/null; wait "$sampler_pid" 2>/dev/null
    dmesg | tail -n +$((log_lines + 1)) > "$dir/kernel-log.txt"

    got=$(( $(stat -c %s "$received") - start_bytes ))
    tail -c +$((start_bytes + 1)) "$received" > "$dir/received.bin"
    if cmp -s "$dir/received.bin" "$out/pedal.syx"; then whole=whole; else whole="lacks $((image_bytes - got)) bytes"; fi
    second_during=$second
    overruns=$(grep -c 'output buffer overrun' "$dir/kernel-log.txt")
    summary="trial $k: offset $offset; status $status, $((ended - pulled)) ms after the pull; device got $got of $image_bytes bytes ($whole); buffer overruns $overruns; second opener during the pass: $second_during"
    [ "$status" -ne 0 ] || [ "$whole" = whole ] || summary="$summary; FAULT: status 0 while the device lacks bytes"
    echo "$summary" | tee "$dir/summary.txt"
    sed -n 's/^/    /p' "$dir/out.txt" "$dir/err.txt" | tail -n 3

    [ -n "$udc" ] || port=$("$gadget" plug "$name") || { echo "the device did not come back"; break; }
done

kill "$announcer" 2>/dev/null
cp "$SLOW_USB_MIDI_DIR/log.txt" "$out/device-log.txt"
