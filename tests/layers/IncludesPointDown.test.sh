#!/usr/bin/env bash
# Every include between our folders points down the layers: the programs (app/ and any other
# front end) -> protocol/ -> transport/ -> firmware/ and style/. Names each include that points
# up or sideways.
#   IncludesPointDown.test.sh [binary] [build-dir]   (neither is used)
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)

# What each layer may include besides its own folder.
declare -A below=(
    [protocol]="transport firmware style"
    [transport]="firmware style"
    [firmware]=""
    [style]=""
)

# folder_of FILE INCLUDE: the top-level folder of what the include names, or nothing for a
# header that is not ours (the toolkit's, the system's).
folder_of()
{
    local from=$1 name=$2 path
    if [ -e "$top/$name" ]; then
        path="$top/$name"
    elif [ -e "$(dirname "$from")/$name" ]; then
        path=$(realpath -m "$(dirname "$from")/$name")
    else
        return 0
    fi
    path=${path#"$top"/}
    echo "${path%%/*}"
}

wrong=0
checked=0
for layer in "${!below[@]}"; do
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        name=$(sed -E 's/^[^"]*"([^"]+)".*/\1/' <<<"${rest#*:}")
        folder=$(folder_of "$file" "$name")
        [ -n "$folder" ] || continue
        checked=$((checked + 1))
        if [ "$folder" != "$layer" ] && ! [[ " ${below[$layer]} " == *" $folder "* ]]; then
            echo "FAIL: ${file#"$top"/}:$line includes $name, which is not below $layer/"
            wrong=$((wrong + 1))
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$top/$layer" --include='*.h' --include='*.cpp')
done

[ "$checked" -gt 0 ] || { echo "FAIL: no includes found under $top"; exit 1; }
[ "$wrong" -eq 0 ] || exit 1
echo "PASS: $checked includes, all pointing down"
