# On the host, around tools/alsa-vm (sourced, not run): the tests and the benchmark that run
# something in the VM share these.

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

# vm_app_test_start BINARY BUILD-DIR WORK-NAME: what a VM test of the application does first:
# sets binary, build, check (midi-through-check) and work, skips the test (status 77) where the
# VM cannot run, and enters a fresh work folder under the build folder. Needs top set.
vm_app_test_start()
{
    binary=$(realpath "$1")
    build=$(cd "$2" && pwd -P)
    check="$build/midi-through-check"

    local reason
    reason=$(vm_unusable_reason "$build")
    [ -z "$reason" ] || { echo "SKIP: $reason"; exit 77; }

    work="$build/$3"
    vm_workdir "$work"
    mkdir -p "$build/screenshots"
    cd "$work" || exit 1
}

# vm_app_scenario SCRIPT SCENARIO: runs "bash SCRIPT binary check SCENARIO" in the VM, the work
# folder as its home and screenshot folder; ends the test unless it passed (77: skipped).
vm_app_scenario()
{
    echo "== $2"
    env -u DISPLAY HOME="$work/home" SCREENSHOTS="$work" "$top/tools/alsa-vm/alsa-vm" --timeout 420 -- \
        bash "$1" "$binary" "$check" "$2"
    local status=$?
    case $status in
        0) ;;
        125) echo "SKIP: the ALSA VM could not start (see above)"; exit 77 ;;
        124) echo "FAIL: $2 did not finish in the VM in time"; exit 1 ;;
        *) echo "FAIL: $2 (status $status)"; exit 1 ;;
    esac
}
