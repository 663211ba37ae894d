#!/usr/bin/env bash
# The installer under Wine, as a script would use it: a silent install (/S) puts both programs,
# the licence, the Start-menu entry, the uninstaller with its entry in the system's programs
# list and bin\ on PATH in place; the installed programs start (ruvudadud-cli --help and
# --info, from a command prompt by name; the window with its title); a silent uninstall
# leaves none of it behind.
#   Installer.wine.sh <installer.exe>
set -u
installer=$1
. "$(dirname "$0")/wine.sh"
require_display

drive_c="$WINEPREFIX/drive_c"
folder="$drive_c/Program Files/Ruvudadud"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ruvudadud'
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
title="Devov Ezediz version 1.0.03 - R1806( - placeholder image)?"  # a regular expression: a placeholder build says so

start_menu_entries()
{
    find "$drive_c" -path '*Start Menu*' -iname '*Ruvudadud*' 2>/dev/null
}

system_path()
{
    wine reg query "$environment_key" /v PATH 2>/dev/null | tr -d '\r' | grep -i 'PATH'
}

wine "$installer" /S
wineserver -w
for file in bin/Ruvudadud.exe bin/ruvudadud-cli.exe LICENSE.txt Uninstall.exe; do
    [ -f "$folder/$file" ] || fail "the silent install did not put $file in place"
done
[ -n "$(start_menu_entries)" ] || fail "the silent install made no Start-menu entry"
wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "no entry in the system's programs list"
system_path | grep -qi 'Ruvudadud\\bin' || fail "bin\\ is not on PATH: $(system_path)"
echo "ok: installed"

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

wine "$folder/Uninstall.exe" /S
wineserver -w
[ ! -e "$folder" ] || fail "the silent uninstall left: $(find "$folder" | head -n 5)"
[ -z "$(start_menu_entries)" ] || fail "the silent uninstall left: $(start_menu_entries)"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the programs list still has the entry"
! system_path | grep -qi 'Ruvudadud' || fail "PATH still names the folder: $(system_path)"
echo "ok: uninstalled, nothing left"
echo "PASS"
