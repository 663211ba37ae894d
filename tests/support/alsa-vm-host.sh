# On the host, around tools/alsa-vm (sourced, not run): the tests and the benchmark that run
# something in the VM share these.

# The crops of the window that the tests read.
. "$(dirname "${BASH_SOURCE[0]}")/window-points.sh"

# vm_unusable_reason BUILD-DIR: prints why the VM cannot be used here, or nothing.
vm_unusable_reason()
{
    if [ "$(id -u)" -ne 0 ]; then
        echo "the ALSA VM must run as root (qemu reads the whole host filesystem)"
        return
    fi
    case "$1/" in
        /tmp/*) echo "the build is under /tmp, which the VM does not see" ;;
    esac
}

# vm_workdir DIR: empties DIR and gives it a home folder; the guest may write only there.
vm_workdir()
{
    rm -rf "$1"
    mkdir -p "$1/home"
}

# vm_test_enter BUILD-DIR WORK-NAME: skips the test (status 77) where the VM cannot run, and
# enters a fresh work folder under the build folder (sets work).
vm_test_enter()
{
    local reason
    reason=$(vm_unusable_reason "$1")
    [ -z "$reason" ] || { echo "SKIP: $reason"; exit 77; }

    work="$1/$2"
    vm_workdir "$work"
    cd "$work" || exit 1
}

# vm_app_test_start BINARY BUILD-DIR WORK-NAME: what a VM test of the application does first:
# sets binary, build, check (midi-through-check) and work, skips the test (status 77) where the
# VM cannot run, and enters a fresh work folder under the build folder. Needs top set.
vm_app_test_start()
{
    binary=$(realpath "$1")
    build=$(cd "$2" && pwd -P)
    check="$build/midi-through-check"

    mkdir -p "$build/screenshots"
    vm_test_enter "$build" "$3"
}

# vm_app_scenario SCRIPT SCENARIO: runs "bash SCRIPT binary check SCENARIO" in the VM (started
# with the options in the array vm_options, when set), the work folder as its home and screenshot
# folder; ends the test unless it passed (77: skipped).
vm_app_scenario()
{
    echo "== $2"
    env -u DISPLAY HOME="$work/home" SCREENSHOTS="$work" "$top/tools/alsa-vm/alsa-vm" ${vm_options[@]+"${vm_options[@]}"} --timeout 420 -- \
        bash "$1" "$binary" "$check" "${@:2}"
    local status=$?
    case $status in
        0) ;;
        125) echo "SKIP: the ALSA VM could not start (see above)"; exit 77 ;;
        124) echo "FAIL: $2 did not finish in the VM in time"; exit 1 ;;
        *) echo "FAIL: $2 (status $status)"; exit 1 ;;
    esac
}

# read_text PNG CROP: the words in a part of a picture (ImageMagick geometry, empty for all of
# it), read three times enlarged.
read_text()
{
    local png=$1 crop=$2 large="$1.large.png"
    if [ -n "$crop" ]; then
        convert "$png" -crop "$crop" +repage -colorspace Gray -resize 300% "$large"
    else
        convert "$png" -colorspace Gray -resize 300% "$large"
    fi
    tesseract "$large" - 2>/dev/null | tr '\n' ' '
    rm -f "$large"
}

# expect_status PNG TEXT: the window's status line (STATUS_CROP) says TEXT; ends the test
# otherwise.
expect_status()
{
    local seen
    seen=$(read_text "$1" "$STATUS_CROP")
    echo "status-read $1: $seen"
    case $seen in
        *"$2"*) ;;
        *) echo "FAIL: the window's status line does not say \"$2\" ($1)"; exit 1 ;;
    esac
}

# expect_failed_status PNG: the window's status line says that the update failed.
expect_failed_status()
{
    expect_status "$1" "Update failed: the device was disconnected"
}

# expect_selector_disconnected PNG: the output selector (SELECTOR_WIDE_CROP) shows that no device
# is open; ends the test otherwise.
expect_selector_disconnected()
{
    local seen
    seen=$(read_text "$1" "$SELECTOR_WIDE_CROP")
    echo "selector-read $1: $seen"
    case $seen in
        *Disconnected*) ;;
        *) echo "FAIL: the selector does not show the device as gone ($1)"; exit 1 ;;
    esac
}

# keep_host_busy N: N busy loops on the host (as an owner's other programs), until
# stop_keeping_host_busy or the test's end; only the loops started here are stopped.
keep_host_busy()
{
    busy_pids=()
    for _ in $(seq 1 "$1"); do
        ( while :; do :; done ) &
        busy_pids+=($!)
    done
    trap stop_keeping_host_busy EXIT
    echo "host kept busy by ${#busy_pids[@]} loops; load average $(cut -d' ' -f1-3 /proc/loadavg)"
}

stop_keeping_host_busy()
{
    [ ${#busy_pids[@]} -eq 0 ] || kill "${busy_pids[@]}" 2>/dev/null
    busy_pids=()
}
busy_pids=()
