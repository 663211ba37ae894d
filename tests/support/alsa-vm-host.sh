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

# vm_verdict NAME STATUS: after one run in the VM, goes on when it passed, and otherwise ends the
# test: skipped when the VM could not start, failed for a timeout or any other status.
vm_verdict()
{
    case $2 in
        0) return 0 ;;
        125) echo "SKIP: the ALSA VM could not start (see above)"; exit 77 ;;
        124) echo "FAIL: $1 did not finish in the VM in time"; exit 1 ;;
        *) echo "FAIL: $1 (status $2)"; exit 1 ;;
    esac
}
