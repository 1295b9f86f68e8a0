#!/usr/bin/env bash
# The Windows installer under Wine, silent as operators deploy it:
#   installer.sh WINE_ROOT SETUP ARTIFACTS
# 1. /S /CurrentUser installs into the user's programs folder: the program, the Start-menu
#    entry and the uninstall registration are there, the registration and the installer file
#    carry the program's own version label, and the installed program shows its window.
# 2. The registered quiet uninstall removes every file and registry value of the
#    installation and the shortcuts the program wrote to itself, and keeps the player's data.
# 3. /S alone (Wine runs everything elevated, so: for all users) installs under Program Files
#    with the machine's registration; /S /RemovePlayerData removes this channel's player data
#    too, and no other channel's.
# 4. /D= puts the program into a folder of the operator's choosing, which uninstalling removes.
# Runs in the build's shared prefix and leaves it as it found it.
set -euo pipefail
root=$1 setup=$2 artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
prefix=$root/prefix
mkdir -p "$artifacts"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
wine_run() { "$here/wine-run.sh" "$root" "$@"; }

user=$(ls "$prefix/drive_c/users" | grep -vx Public | head -1)
[ -n "$user" ] || fail "the prefix has no user folder"
profile=$prefix/drive_c/users/$user
local_data=$profile/AppData/Local
user_programs=$profile/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
common_programs=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
desktop=$profile/Desktop
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The Linux path of a path in the prefix's C: drive.
unix_path() {
  local p=${1#[Cc]:\\}
  echo "$prefix/drive_c/${p//\\//}"
}

# The whole registry as text, one line per value, each led by its key, so that a value is
# found by its key's name as well as by its own.
registry() {
  local hive out=$root/registry
  rm -f "$out".*.reg
  # Both hives in one Wine session: each session costs seconds.
  wine_run cmd /c regedit /E "Z:${out//\//\\}.user.reg" HKEY_CURRENT_USER '&' \
    regedit /E "Z:${out//\//\\}.machine.reg" HKEY_LOCAL_MACHINE >/dev/null 2>&1 || true
  for hive in user machine; do
    [ -s "$out.$hive.reg" ] || fail "regedit exported nothing of the $hive hive"
    iconv -f UTF-16 -t UTF-8 "$out.$hive.reg" | tr -d '\r' |
      awk '/^\[/ { key = $0; print key; next } NF { print key " " $0 }'
  done
}

# One value of a key in the last snapshot, as regedit writes it ("text" for strings).
snapshot=
reg_value() { # key name
  echo "$snapshot" | grep -F "[$1] \"$2\"=" | sed 's/^[^]]*] "[^"]*"=//' | head -1
}

# What of ours is on disk: every path that names the game, with the desktop (outside the
# prefix under Wine).
our_files() {
  find -L "$prefix/drive_c" "$desktop" -ipath '*tarvessa*' 2>/dev/null | sort || true
}
# Every key and value that names the game, read from the prefix's registry files (Wine
# writes them out when the session ends, which wine-run.sh waits for): a whole export
# through regedit takes several seconds.
our_registry() {
  cat "$prefix/user.reg" "$prefix/system.reg" |
    awk '/^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print key; next }
         /^"/ || /^@/ { print key " " $0 }' | { grep -i 'tarvessa' || true; } | sort
}

# Shortcuts left by earlier tests' runs of the build's program would hide ours.
rm -f "$desktop/tarvessa-launcher.lnk" "$user_programs/tarvessa-launcher.lnk"
files_before=$(our_files)
registry_before=$(our_registry)

# The program's version label, kept readable in its file: "tarvessa-launcher V, channel N".
label_of() {
  grep -ao 'tarvessa-launcher [0-9][^,]*, channel [0-9]*' "$1" | head -1
}

# --- 1. A per-user install ------------------------------------------------------------------
echo "== /S /CurrentUser"
wine_run "$setup" /S /CurrentUser || fail "the installer ended with status $?"

key="HKEY_CURRENT_USER\\$uninstall_key\\Tarvessa-ch"
snapshot=$(registry)
registration=$(echo "$snapshot" | grep -F "[$key" || true)
echo "$registration"
[ -n "$registration" ] || fail "no uninstall registration under HKEY_CURRENT_USER"
key=$(echo "$registration" | head -1 | sed 's/^\[\([^]]*\)].*/\1/')

location=$(reg_value "$key" InstallLocation | tr -d '"' | sed 's/\\\\/\\/g')
echo "installed in $location"
case "$location" in
  *\\AppData\\Local\\Programs\\Tarvessa\\ch*) ;;
  *) fail "a per-user install went to $location, not the user's programs folder" ;;
esac
program=$(unix_path "$location")/tarvessa-launcher.exe
[ -f "$program" ] || fail "the program is not at $program"
[ -f "$(unix_path "$location")/uninstall.exe" ] || fail "no uninstaller beside the program"
[ -f "$user_programs/tarvessa-launcher.lnk" ] || fail "no Start-menu entry in $user_programs"
# The entry starts the installed program (the link keeps its target's path as wide text).
iconv -f UTF-16LE -t UTF-8 -c "$user_programs/tarvessa-launcher.lnk" | tr -d '\0' |
  grep -qiF "$location" || fail "the Start-menu entry does not lead to $location"

# The version label of the installed program, and what the installer says of itself.
label=$(label_of "$program")
echo "version label: $label"
[ -n "$label" ] || fail "the installed program carries no version label"
version=$(echo "$label" | sed 's/^tarvessa-launcher \([^,]*\),.*/\1/')
channel=${label##* }
[ "$version" = "${version%+ch*}+ch$channel" ] || fail "label $label: version and channel differ"
[ "$(basename "$setup")" = "tarvessa-launcher-$version-setup.exe" ] ||
  fail "the installer is named $(basename "$setup"), its program is $version"
[ "$key" = "HKEY_CURRENT_USER\\$uninstall_key\\Tarvessa-ch$channel" ] ||
  fail "registered as $key for a program of channel $channel"
shown=$(reg_value "$key" DisplayVersion)
[ "$shown" = "\"$version\"" ] || fail "the registration shows version $shown, the program $version"
name=$(reg_value "$key" DisplayName)
echo "DisplayName: $name"
[[ "$name" == *"Tarvessa 启动器"*" $channel)"* ]] || [[ "$name" == *"Tarvessa 啟動器"*" $channel)"* ]] ||
  fail "the registration's name $name does not name channel $channel in Chinese"
[ -n "$(reg_value "$key" Publisher)" ] || fail "the registration names no publisher"
[[ "$(reg_value "$key" DisplayIcon)" == *tarvessa-launcher.exe,0\" ]] ||
  fail "the registration shows no icon of the program"
# The installer file's own version resource: product version and the label.
resource=$(strings -el "$setup")
echo "$resource" | grep -A1 -x ProductVersion | grep -qx "$version" ||
  fail "the installer's product version is not $version"
echo "$resource" | grep -qxF "$label" || fail "the installer's resource does not carry \"$label\""

# The installed program starts and shows the launcher window (its close button ends it),
# started by its Windows path as the Start-menu entry starts it.
"$here/launcher-window.sh" "$root" "$location\\tarvessa-launcher.exe" "$artifacts/installed" ||
  fail "the installed program did not show its launcher window"
# The program puts a shortcut of the entry's name and target on the desktop.
cp "$user_programs/tarvessa-launcher.lnk" "$desktop/tarvessa-launcher.lnk"
cp "$user_programs/tarvessa-launcher.lnk" "$root/elsewhere.lnk"

# --- 2. Uninstall, keeping the player's data ------------------------------------------------
# What the program keeps for this channel (the web engine's profile), and another channel's.
mkdir -p "$local_data/Tarvessa/ch$channel/WebView2/Default" "$local_data/Tarvessa/ch17/WebView2"
echo cookie >"$local_data/Tarvessa/ch$channel/WebView2/Default/Cookies"
echo cookie >"$local_data/Tarvessa/ch17/WebView2/Cookies"
player_data=$(find "$local_data/Tarvessa" | sort)

echo "== the registered quiet uninstall"
quiet=$(reg_value "$key" QuietUninstallString | sed 's/^"//; s/"$//; s/\\"/"/g; s/\\\\/\\/g')
echo "$quiet"
[[ "$quiet" == *" /S" ]] || fail "the quiet uninstall command $quiet has no /S"
eval "set -- $(printf '%s' "$quiet" | sed 's/\\/\\\\/g')"
wine_run "$@" || fail "the uninstaller ended with status $?"

left=$(comm -13 <(echo "$files_before") <(our_files) | grep -vxF "$player_data" || true)
[ -z "$left" ] || fail "files left after uninstalling: $left"
[ -f "$local_data/Tarvessa/ch$channel/WebView2/Default/Cookies" ] ||
  fail "uninstalling removed the player's data without being asked"
left=$(comm -13 <(echo "$registry_before") <(our_registry) || true)
[ -z "$left" ] || fail "registry values left after uninstalling: $left"

# --- 3. For all users, and the player's data removed on request -------------------------------
echo "== /S (elevated: for all users)"
wine_run "$setup" /S || fail "the installer ended with status $?"
key="HKEY_LOCAL_MACHINE\\$uninstall_key\\Tarvessa-ch$channel"
snapshot=$(registry)
location=$(reg_value "$key" InstallLocation | tr -d '"' | sed 's/\\\\/\\/g')
echo "installed in $location"
[ "$location" = "C:\\Program Files\\Tarvessa\\ch$channel" ] ||
  fail "an elevated install went to \"$location\", not Program Files"
[ -f "$(unix_path "$location")/tarvessa-launcher.exe" ] || fail "the program is not in $location"
[ -f "$common_programs/tarvessa-launcher.lnk" ] || fail "no Start-menu entry for all users"
echo "$snapshot" | grep -qF "[HKEY_CURRENT_USER\\$uninstall_key\\Tarvessa-ch" &&
  fail "an install for all users registered itself for the user"

# A desktop shortcut of the same name that starts another installation stays.
cp "$root/elsewhere.lnk" "$desktop/tarvessa-launcher.lnk"

echo "== /S /RemovePlayerData"
wine_run "$(unix_path "$location")/uninstall.exe" /S /RemovePlayerData ||
  fail "the uninstaller ended with status $?"
[ ! -e "$local_data/Tarvessa/ch$channel" ] || fail "the player's data of channel $channel is left"
[ -f "$local_data/Tarvessa/ch17/WebView2/Cookies" ] || fail "another channel's data was removed"
cmp -s "$root/elsewhere.lnk" "$desktop/tarvessa-launcher.lnk" ||
  fail "the desktop shortcut to another installation was removed"
rm -rf "$local_data/Tarvessa" "$desktop/tarvessa-launcher.lnk" "$root/elsewhere.lnk"
left=$(comm -13 <(echo "$files_before") <(our_files) || true)
[ -z "$left" ] || fail "files left after uninstalling: $left"
left=$(comm -13 <(echo "$registry_before") <(our_registry) || true)
[ -z "$left" ] || fail "registry values left after uninstalling: $left"
# --- 4. A folder of the operator's choosing -----------------------------------------------
echo "== /S /CurrentUser /D="
wine_run "$setup" /S /CurrentUser '/D=C:\Games\Tarvessa' || fail "the installer ended with status $?"
[ -f "$prefix/drive_c/Games/Tarvessa/tarvessa-launcher.exe" ] || fail "/D= did not choose the folder"
wine_run 'C:\Games\Tarvessa\uninstall.exe' /S || fail "the uninstaller ended with status $?"
[ ! -e "$prefix/drive_c/Games/Tarvessa" ] || fail "the chosen folder is left"
rmdir "$prefix/drive_c/Games"
left=$(comm -13 <(echo "$files_before") <(our_files) || true)
[ -z "$left" ] || fail "files left after uninstalling: $left"
left=$(comm -13 <(echo "$registry_before") <(our_registry) || true)
[ -z "$left" ] || fail "registry values left after uninstalling: $left"
echo "PASS"
