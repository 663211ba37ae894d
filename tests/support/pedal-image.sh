# make_pedal_image FILE DATA_MESSAGES "ID1 ID2 ID3": writes an image in the pedal's layout (an
# opening message, DATA_MESSAGES data messages, a closing message, the three-byte manufacturer ID
# given in hex in each) to FILE, for tests of images from files (sourced, not run).
make_pedal_image()
{
    local file=$1 count=$2 id k
    id=$(printf '\\x%s' $3)
    {
        printf "\xf0${id}\x00\x68\x51\x01\xf7"
        for k in $(seq 1 "$count"); do
            printf "\xf0${id}\x00\x68\x52\x00"
            # 590 data bytes below 0x80, a little different in each message
            head -c 590 /dev/zero | tr '\0' "$(printf '\\%03o' $((k % 128)))"
            printf '\xf7'
        done
        printf "\xf0${id}\x00\x68\x52\x01\xf7"
    } > "$file"
}

# file_image_id CLI: a manufacturer ID the build takes in a file: the built-in image's when the
# build carries the real one, another maker's when it carries the placeholder.
file_image_id()
{
    local id
    id=$("$1" --info 2>/dev/null | sed -n 's/^Manufacturer ID: *//p')
    if [ "$id" = "00 00 00" ] || [ -z "$id" ]; then echo "00 21 09"; else echo "$id"; fi
}
