#!/usr/bin/env bash
# The installer under Wine, as a script would use it: a silent install (/S) puts both programs,
# the licence, the Start-menu entry, the uninstaller with its entry in the system's programs
# list, bin\ on PATH and the .syx file type's "Open with" entry in place, tells the shell, and
# leaves the extension's default to the program that had it; the installed programs start
# (ruvudadud-cli --help and --info, from a command prompt by name; the window with its title;
# the window with a .syx file opened through the shell); a silent uninstall leaves none of it
# behind, tells the shell, and leaves the other program's registration as it was.
#   Installer.wine.sh <installer.exe>
set -u
installer=$1
. "$(dirname "$0")/wine.sh"
. "$(dirname "$0")/../support/pedal-image.sh"
require_display

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

drive_c="$WINEPREFIX/drive_c"
folder="$drive_c/Program Files/Ruvudadud"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ruvudadud'
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
title="Devov Ezediz version 1.0.03 - R1806( - placeholder image)?"  # a regular expression: a placeholder build says so

classes='HKLM\Software\Classes'
progid=Ruvudadud.SysEx.1
other_progid=Other.SysEx.1  # another program's, there before the install
progid_key="$classes\\$progid"
syx_key="$classes\\.syx"

start_menu_entries()
{
    find "$drive_c" -path '*Start Menu*' -iname '*Ruvudadud*' 2>/dev/null
}

system_path()
{
    wine reg query "$environment_key" /v PATH 2>/dev/null | tr -d '\r' | grep -i 'PATH'
}

# reg_data KEY [NAME]: the data of the value NAME, or of the key's default without NAME; fails
# when there is none.
reg_data()
{
    local out
    if [ $# -gt 1 ]; then
        out=$(wine reg query "$1" /v "$2" 2>/dev/null) || return 1
    else
        out=$(wine reg query "$1" /ve 2>/dev/null) || return 1
    fi
    tr -d '\r' <<<"$out" | sed -n 's/^    [^ ].*    REG_[A-Z_]*    \{0,1\}//p' | head -n 1
}

# reg_type KEY NAME: the type of the value NAME (REG_SZ, REG_NONE...).
reg_type()
{
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { print $2 }'
}

# Another program already offers itself for .syx files and is their default.
wine reg add "$syx_key" /ve /d "$other_progid" /f >/dev/null 2>&1 || fail "could not register the other program"
wine reg add "$syx_key\OpenWithProgids" /v "$other_progid" /d "" /f >/dev/null 2>&1 || fail "could not register the other program"

# Wine's shell traces each change notification: the installer and the uninstaller must say that
# associations changed, so that Explorer shows the new "Open with" entry at once.
assoc_changed='SHChangeNotify (0x08000000,'

WINEDEBUG=trace+shell wine "$installer" /S 2>"$work/install-trace.txt"
wineserver -w
for file in bin/Ruvudadud.exe bin/ruvudadud-cli.exe LICENSE.txt Uninstall.exe; do
    [ -f "$folder/$file" ] || fail "the silent install did not put $file in place"
done
[ -n "$(start_menu_entries)" ] || fail "the silent install made no Start-menu entry"
wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "no entry in the system's programs list"
system_path | grep -qi 'Ruvudadud\\bin' || fail "bin\\ is not on PATH: $(system_path)"
echo "ok: installed"

exe='C:\Program Files\Ruvudadud\bin\Ruvudadud.exe'
[ "$(reg_data "$progid_key\shell\open\command")" = "\"$exe\" \"%1\"" ] \
    || fail "the ProgID's open command is \"$(reg_data "$progid_key\shell\open\command")\""
[ "$(reg_data "$progid_key\DefaultIcon")" = "$exe,0" ] || fail "the ProgID's icon is \"$(reg_data "$progid_key\DefaultIcon")\""
[ -n "$(reg_data "$progid_key")" ] || fail "the ProgID has no name for the file type"
[ "$(reg_type "$syx_key\OpenWithProgids" "$progid")" = REG_NONE ] || fail ".syx's OpenWithProgids has no REG_NONE $progid"
reg_data "$syx_key\OpenWithProgids" "$other_progid" >/dev/null || fail "the install took the other program's ProgID from OpenWithProgids"
[ "$(reg_data "$syx_key")" = "$other_progid" ] || fail "the install changed .syx's default to \"$(reg_data "$syx_key")\""
grep -qF "$assoc_changed" "$work/install-trace.txt" || fail "the install did not tell the shell that associations changed"
echo "ok: $progid registered for .syx under OpenWithProgids, the default left to $other_progid, the shell told"

run_cli "$folder/bin/ruvudadud-cli.exe" --info
[ "$STATUS" -eq 0 ] && grep -q "Revision:         1806" <<<"$OUT" || fail "the installed ruvudadud-cli --info ended with $STATUS: $OUT $ERR"

# By name alone, as a person types it at a command prompt.
out=$(timeout 60 wine cmd /c "ruvudadud-cli --help" 2>/dev/null | tr -d '\r')
grep -q "^Usage:" <<<"$out" || fail "ruvudadud-cli --help by name from cmd gave: $out"
echo "ok: the installed ruvudadud-cli runs by name"

wine "$folder/bin/Ruvudadud.exe" &
app=$!
wait_for_window "$title" 60 >/dev/null || fail "the installed window program showed no window titled \"$title\""
wineserver -k
wait "$app" 2>/dev/null
echo "ok: the installed window program shows its title"

# A double-click once a person has made the program the default for .syx files. Wine's shell
# opens a file by its extension's default alone (it reads no OpenWithProgids: ShellExecute ends
# with SE_ERR_NOASSOC, and start shows an error), so the person's choice is made here where Wine
# looks for it, in the extension's default. The shell then runs the ProgID's open command with
# the file in place of "%1": a name with a blank tells whether it arrives whole.
installed_cli() { wine "$folder/bin/ruvudadud-cli.exe" "$@" 2>/dev/null | tr -d '\r'; }
make_pedal_image "$work/pedal b.syx" 3 "$(file_image_id installed_cli)"
wine reg add "$syx_key" /ve /d "$progid" /f >/dev/null 2>&1 || fail "could not make $progid the default"
timeout 60 wine start /unix "$work/pedal b.syx" || fail "wine start on a .syx file ended with $?"
wait_for_window "pedal b - image from a file, 5 messages" 60 >/dev/null \
    || fail "opening pedal b.syx through the shell showed no window with the file's facts"
wineserver -k
wine reg add "$syx_key" /ve /d "$other_progid" /f >/dev/null 2>&1
echo "ok: a .syx file opened through the shell starts the window with that file"

WINEDEBUG=trace+shell wine "$folder/Uninstall.exe" /S 2>"$work/uninstall-trace.txt"
wineserver -w
grep -qF "$assoc_changed" "$work/uninstall-trace.txt" || fail "the uninstall did not tell the shell that associations changed"
[ ! -e "$folder" ] || fail "the silent uninstall left: $(find "$folder" | head -n 5)"
[ -z "$(start_menu_entries)" ] || fail "the silent uninstall left: $(start_menu_entries)"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the programs list still has the entry"
! system_path | grep -qi 'Ruvudadud' || fail "PATH still names the folder: $(system_path)"
! wine reg query "$progid_key" >/dev/null 2>&1 || fail "the ProgID is still registered"
! reg_data "$syx_key\OpenWithProgids" "$progid" >/dev/null || fail ".syx's OpenWithProgids still names $progid"
reg_data "$syx_key\OpenWithProgids" "$other_progid" >/dev/null || fail "the uninstall took the other program's ProgID away"
[ "$(reg_data "$syx_key")" = "$other_progid" ] || fail "the uninstall changed .syx's default to \"$(reg_data "$syx_key")\""
echo "ok: uninstalled, nothing left"
echo "PASS"
