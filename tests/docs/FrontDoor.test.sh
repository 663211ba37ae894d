#!/usr/bin/env bash
# The front door names nothing that is not there: every repository path, script, man page and
# option that README.md and docs/*.md name exists. Whether what they say of those is true, it
# does not read (README's tables of the command-line program are held by Readme.* in the test
# program). It reads what is written as code: spans in backticks, command lines
# (indented by four spaces, or fenced) and link targets. Prose and italics are not read, so a
# file that does not exist yet (a plan) is written in italics.
#   - A path under one of our folders (scripts/, tools/, docs/, tests/, app/, ...) must exist; one
#     with * must match a file. A link is taken from its document's folder.
#   - After ruvudadud-cli, each option must be in its option table: <build-dir>/ruvudadud-cli
#     --help when that program runs, else the table in cli/CommandLine.cpp.
#   - After a script of ours, each option must be one the script reads: a case pattern or a test
#     of its arguments.
#   - An option in backticks on its own must be ruvudadud-cli's or that of a script under scripts/
#     or tools/ named in the same section (from one heading to the next).
#   - `man NAME` needs packaging/NAME.1; a RUVUDADUD_* setting must appear in scripts/ or cmake/.
#   FrontDoor.test.sh [binary] [build-dir]   (the binary is not used)
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-}

folders='\.ci|scripts|tools|docs|tests|packaging|cmake|app|cli|firmware|transport|protocol|style'
# A path of ours, not inside another path or a placeholder such as <build-dir>/...
path_pattern="(^|[^[:alnum:]_./\$<>-])(($folders)/[^][:space:]\`'\"()<>,;:|[]*)"
problems=0
paths=0
options=0

fail() { echo "FAIL: $*"; problems=$((problems + 1)); }

# --- ruvudadud-cli's options ----------------------------------------------------------------
cli_options=""
if [ -n "$build" ] && [ -x "$build/ruvudadud-cli" ] && help=$(timeout 30 "$build/ruvudadud-cli" --help 2>/dev/null); then
    cli_options=$(grep -oE -- '(^|[[:space:],[])--?[a-z][a-z0-9-]*' <<<"$help" | grep -oE -- '--?[a-z0-9-]+' | sort -u)
    cli_source="$build/ruvudadud-cli --help"
else
    cli_options=$(sed -nE 's/^[[:space:]]*\{ *"(-[a-z])?", *"(--[a-z][a-z0-9-]*)".*/\1 \2/p' "$top/cli/CommandLine.cpp" | tr ' ' '\n' | grep . | sort -u)
    cli_source="the option table in cli/CommandLine.cpp"
fi
[ -n "$cli_options" ] || { echo "FAIL: no options of ruvudadud-cli found in $cli_source"; exit 1; }

# --- what the documents write as code -------------------------------------------------------
# One record a line: KIND <tab> FILE:LINE <tab> SECTION <tab> TEXT, where KIND is S (a span in
# backticks), C (a command line), L (a link target) or U (a paragraph whose backticks do not pair).
records()
{
    awk -v name="$2" '
        BEGIN { section = 0 }
        # The paragraph is kept with its line breaks, so that each span is told with its line.
        function flush(    n, parts, i, line, piece, rest) {
            if (para == "") return
            n = split(para, parts, "`")
            line = start
            if (n % 2 == 0) print "U\t" name ":" start "\t" section "\t"
            else for (i = 1; i < n; i++) {
                piece = parts[i]
                if (i % 2 == 0) { gsub(/\n/, " ", piece); print "S\t" name ":" line "\t" section "\t" piece }
                line += gsub(/\n/, "", parts[i])
            }
            rest = para
            gsub(/\n/, " ", rest)
            while (match(rest, /\]\([^) ]+\)/)) {
                print "L\t" name ":" start "\t" section "\t" substr(rest, RSTART + 2, RLENGTH - 3)
                rest = substr(rest, RSTART + RLENGTH)
            }
            para = ""
        }
        /^[[:space:]]*```/ { flush(); fenced = ! fenced; next }
        fenced { print "C\t" name ":" FNR "\t" section "\t" $0; next }
        /^    / && para == "" { print "C\t" name ":" FNR "\t" section "\t" substr($0, 5); next }
        /^#/ { flush(); section++; next }
        /^[[:space:]]*$/ { flush(); next }
        { if (para == "") { start = FNR; para = $0 } else para = para "\n" $0 }
        END { flush() }
    ' "$1"
}

# command_of WORD: sets command to "cli", "man", "file:PATH" for a script or program of ours,
# or nothing.
command_of()
{
    command=""
    case $1 in
        ruvudadud-cli|ruvudadud-cli.exe) command=cli ;;
        man) command="man" ;;
        *) [[ $1 =~ ^($folders)/ ]] && [ -f "$top/$1" ] && command="file:$1" ;;
    esac
}

# shown COMMANDS: the commands as a person names them.
shown()
{
    local words joined
    read -ra words <<<"$*"
    words=("${words[@]/#cli/ruvudadud-cli}")
    words=("${words[@]#file:}")
    joined=$(IFS='|'; echo "${words[*]}")
    echo "${joined//|/ or }"
}

# has_option COMMAND OPTION
has_option()
{
    case $1 in
        cli) grep -qxF -- "$2" <<<"$cli_options" ;;
        # Where a script reads its arguments: a case pattern that starts a line ("--long)",
        # "-h|--help)") or a test ("= --windows").
        file:*) grep -qE -- "^[[:space:]]*\(?([^)#]*\|)?$2(\)|\|)|==? *[\"']?$2[\"']?([[:space:]]|\]|;|\$)" "$top/${1#file:}" ;;
        *) return 1 ;;
    esac
}

check_path()
{
    local where=$1 path=$2
    paths=$((paths + 1))
    if [[ $path == *'*'* ]]; then
        compgen -G "$top/$path" >/dev/null || fail "$where: nothing matches $path"
    else
        [ -e "$top/$path" ] || fail "$where: $path does not exist"
    fi
}

# check_code WHERE SECTION-COMMANDS IS-SPAN TEXT: the paths, commands and options in one span or
# command line.
check_code()
{
    local where=$1 around=$2 is_span=$3 text=$4 path word option command="" first=1

    local rest=$text
    while [[ $rest =~ $path_pattern ]]; do
        rest=${rest#*"${BASH_REMATCH[0]}"}
        path=${BASH_REMATCH[2]}
        while [[ $path == *. ]]; do path=${path%.}; done  # the end of a sentence
        check_path "$where" "$path"
    done

    if [[ $text == *RUVUDADUD_* ]]; then
        while read -r name; do
            grep -rqw -- "$name" "$top/scripts" "$top/cmake" "$top/CMakeLists.txt" \
                || fail "$where: $name is not a setting of scripts/ or cmake/"
        done < <(grep -oE 'RUVUDADUD_[A-Z0-9_]+' <<<"$text" | sort -u)
    fi

    read -ra words <<<"$text"
    for word in "${words[@]}"; do
        case $word in
            '#'*) break ;;
            '&&'|'||'|';') first=1; command=""; continue ;;
        esac
        if [ "$first" -eq 1 ]; then
            first=0
            command_of "$word"
            if [ -z "$command" ] && [ "$is_span" -eq 1 ] && [[ $word == -* ]]; then
                command=alone  # and this word is the option
            else
                command=${command:-other}
                continue
            fi
        fi
        if [ "$command" = man ]; then
            [ -f "$top/packaging/$word.1" ] || fail "$where: no man page packaging/$word.1"
            command=other
            continue
        fi
        [ "$command" = other ] && continue
        option=${word#"${word%%[!([]*}"}  # without the brackets of a usage line
        option=${option%%[]=)|,.;:]*}
        [[ $option =~ ^--?[A-Za-z][A-Za-z0-9_-]*$ ]] || continue
        options=$((options + 1))
        if [ "$command" = alone ]; then
            local owner found=0
            for owner in cli $around; do
                has_option "$owner" "$option" && found=1
            done
            [ "$found" -eq 1 ] || fail "$where: $option is not an option of $(shown "cli $around") (ruvudadud-cli's from $cli_source)"
        elif ! has_option "$command" "$option"; then
            case $command in
                cli) fail "$where: ruvudadud-cli has no option $option (its options from $cli_source)" ;;
                *) fail "$where: ${command#file:} has no option $option" ;;
            esac
        fi
    done
}

documents=("$top/README.md" "$top"/docs/*.md)
for doc in "${documents[@]}"; do
    [ -f "$doc" ] || { fail "${doc#"$top"/} is missing"; continue; }
    name=${doc#"$top"/}
    mapfile -t lines < <(records "$doc" "$name")

    # The scripts and tools each section names, for the options written on their own.
    declare -A named=()
    for line in "${lines[@]}"; do
        IFS=$'\t' read -r kind where section text <<<"$line"
        [ "$kind" = S ] || [ "$kind" = C ] || continue
        read -r first _ <<<"$text"
        command_of "${first:-}"
        case $command in
            file:scripts/*|file:tools/*) [[ " ${named[$section]:-} " == *" $command "* ]] || named[$section]="${named[$section]:-} $command" ;;
        esac
    done

    for line in "${lines[@]}"; do
        IFS=$'\t' read -r kind where section text <<<"$line"
        case $kind in
            U) fail "$where: a paragraph whose backticks do not pair" ;;
            S) check_code "$where" "${named[$section]:-}" 1 "$text" ;;
            C) check_code "$where" "${named[$section]:-}" 0 "$text" ;;
            L)
                target=${text%%#*}
                [[ $text =~ ^[a-z]+: ]] || [ -z "$target" ] && continue
                paths=$((paths + 1))
                [ -e "$(dirname "$doc")/$target" ] || fail "$where: the link to $target leads nowhere"
                ;;
        esac
    done
    unset named
done

if [ "$paths" -eq 0 ] || [ "$options" -eq 0 ]; then
    echo "FAIL: no paths or options found in ${documents[*]#"$top"/}"
    exit 1
fi
[ "$problems" -eq 0 ] || exit 1
echo "PASS: $paths paths and links, $options options, in ${#documents[@]} documents (ruvudadud-cli's options from $cli_source)"
