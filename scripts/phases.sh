# How long each phase of a long run took (sourced by the build and test scripts).
#
#   phase NAME COMMAND...   runs COMMAND (in a subshell), notes its time and whether it passed,
#                           returns its status
#   phases_begin            the outermost script keeps the notes; its children add to them
#   phases_print            (in that script's EXIT trap) prints them, one line each, also after
#                           a failure
# A script run on its own without phases_begin keeps no notes: `phase` only runs the command.

phases_begin()
{
    [ -z "${RUVUDADUD_PHASES:-}" ] || return 0
    RUVUDADUD_PHASES=$(mktemp)
    export RUVUDADUD_PHASES
    phases_owner=$$
}

phase()
{
    local name=$1 begun=$SECONDS status
    shift
    # A subshell with its own `set -e`: a shell function given as COMMAND stops at its first
    # failure, as it would when called directly (under `cmd || ...` bash would ignore -e in it).
    set +e
    (set -e; "$@")
    status=$?
    set -e
    if [ -n "${RUVUDADUD_PHASES:-}" ]; then
        printf '%s\t%d\t%d\n' "$name" $(( SECONDS - begun )) "$status" >> "$RUVUDADUD_PHASES"
    fi
    return "$status"
}

phases_print()
{
    [ "${phases_owner:-}" = $$ ] && [ -f "$RUVUDADUD_PHASES" ] || return 0
    local name seconds status
    echo "== time by phase"
    while IFS=$'\t' read -r name seconds status; do
        printf '   %-34s %3d:%02d%s\n' "$name" $(( seconds / 60 )) $(( seconds % 60 )) \
            "$([ "$status" -eq 0 ] || echo "   FAILED ($status)")"
    done < "$RUVUDADUD_PHASES"
    printf '   %-34s %3d:%02d\n' "whole run" $(( SECONDS / 60 )) $(( SECONDS % 60 ))
    rm -f "$RUVUDADUD_PHASES"
}
