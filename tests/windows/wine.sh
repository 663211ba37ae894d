# Helpers for the Windows build's tests under Wine (sourced, not run). The caller provides the
# display and WINEPREFIX (scripts/test-windows.sh).

. "$(dirname "${BASH_SOURCE[0]}")/../support/x11.sh"

# Set by scripts/test-windows.sh; a test run by hand gets the same.
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# run_cli EXE ARGS...: runs the command-line program, sets STATUS, OUT and ERR (CR removed);
# it gets RUN_CLI_SECONDS (60) to finish.
run_cli()
{
    local exe=$1 out err
    shift
    out=$(mktemp) err=$(mktemp)
    timeout "${RUN_CLI_SECONDS:-60}" wine "$exe" "$@" >"$out" 2>"$err" </dev/null
    STATUS=$?
    OUT=$(tr -d '\r' <"$out")
    # Wine's own complaints (no 32-bit half, no sound card) are not the program's.
    ERR=$(tr -d '\r' <"$err" | grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' \
                                      -e 'apt-get install wine32' -e '^ALSA lib ')
    rm -f "$out" "$err"
}
