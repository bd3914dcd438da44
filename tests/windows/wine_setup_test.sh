#!/usr/bin/env bash
# The Windows setup program and the installed game in real windows under Wine
# on Xvfb, in a Wine prefix made for this run:
# - setup.exe /S installs the program, its Start-menu entry and its Uninstall key
#   (publisher Vantorel), the licence, and the library versions with a warning
#   for each library built from an older source than apt's newest;
# - setup and uninstall.exe /S while the game runs end with their message and
#   code 2, change nothing, and the game goes on;
# - the game starts full screen, a click turns a card (its own screenshot), the
#   first start writes AppData\Roaming\Tilegrove\settings.db;
# - a setting survives the session's end (wineboot --end-session) and a restart;
#   a second start hands over to the first and ends with 3; taskkill (WM_CLOSE)
#   ends the game through its shutdown, settings saved;
# - with the keyboard Off Alt+F4 does not end the game, with it On it does;
# - bad input: setup run twice and over an older installation, a missing
#   Bin\BG.zip, a read-only store, a folder and a user profile with non-ASCII
#   letters, a folder with files of its own (they survive setup and uninstall);
# - uninstall.exe /S has removed the program, its entry and its key when it
#   returns, and keeps the user's settings.
# Every wait ends on a condition, with a minute as the limit.
# Usage: wine_setup_test.sh SETUP_EXE HOST_BUILD_DIR
#   HOST_BUILD_DIR: a Linux build with tests/screenshot_check and tools/tgstore.
# TG_KEEP_SCREENSHOTS=DIR keeps the screenshots looked at (BMP).
set -euo pipefail
setup=$(realpath "$1")
host=$(realpath "$2")
licence=$(realpath "$(dirname "$0")/../../COPYING")
checker=$host/tests/screenshot_check
host_tgstore=$host/tools/tgstore
width=1024
height=768

for tool in wine wineserver Xvfb xdotool wrestool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$checker" ] && [ -x "$host_tgstore" ] || { echo "FAIL: $checker or $host_tgstore is missing"; exit 1; }

USER_NAME=$(id -un)
. "$(dirname "$0")/wine_session.sh"
# The read-only store's immutable mark would keep the folder from going.
after_stop() {
  chattr -i "$work/prefix/drive_c/users/$USER_NAME/AppData/Roaming/Tilegrove/settings.db" 2>/dev/null || true
}
start_wine_session "$width" "$height" -fbdir "$work"

drive_c=$WINEPREFIX/drive_c
program_files=$drive_c/Program\ Files/Tilegrove
start_menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Tilegrove.lnk
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tilegrove'
settings_key='Software\Vantorel\Tilegrove'
roaming=$drive_c/users/$USER_NAME/AppData/Roaming
store=$roaming/Tilegrove/settings.db
shot=$work/shot.bmp
shot_windows="Z:${shot//\//\\}"

windows_path() { local path=$1; path=${path#"$drive_c"}; echo "C:${path//\//\\}"; }
# A text value of the Uninstall key, exactly (reg query prints in the console's code page).
key_value() {
  "$wine" reg export "$uninstall_key" "Z:${work//\//\\}\\key.reg" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16LE -t UTF-8 "$work/key.reg" | tr -d '\r' | sed -n "s/^\"$1\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g'
}
# tgstore.exe of the installation, under Wine, on the user's store.
tgstore() { "$wine" "$(windows_path "$install")\\tgstore.exe" "$@" | tr -d '\r'; }
stored() { tgstore get "$settings_key" "$1"; }

run_setup() {
  local code=0
  "$wine" "$setup" /S "$@" >"$work/setup.log" 2>&1 || code=$?
  [ "$code" -eq 0 ] || fail "setup.exe /S $* ended with $code: $(cat "$work/setup.log")"
}
check_installed() {
  local file
  for file in tilegrove.exe tgstore.exe uninstall.exe SDL2.dll Bin/BG.zip Bin/Set18.zip Help/tghelp.html; do
    [ -f "$install/$file" ] || fail "setup did not install $file in $install"
  done
  [ "$(key_value DisplayVersion)" = "1.1" ] || fail "the Uninstall key says DisplayVersion '$(key_value DisplayVersion)', not 1.1"
}

# The headless twin of screenshot_check reads the store from XDG_CONFIG_HOME:
# a copy of the Windows store, its installation folder given as the Linux path.
twin_store() {
  mkdir -p "$work/xdg/tilegrove"
  cp "$store" "$work/xdg/tilegrove/settings.db"
  XDG_CONFIG_HOME=$work/xdg "$host_tgstore" set "$settings_key" InstallPath sz "$install"
}
check() { XDG_CONFIG_HOME=$work/xdg "$checker" "$@"; }

# start_game LOG: the installed game with its output in LOG (no terminal);
# game_pid is set, and its first frame has been written.
start_game() {
  rm -f "$shot"
  TILEGROVE_SCREENSHOT=$shot_windows "$wine" "$(windows_path "$install")\\tilegrove.exe" >"$1" 2>&1 &
  game_pid=$!
  wait_for "the game's first frame" test -e "$shot"
  wait_for "the game's window" window_shows
}
window_shows() { window=$(xdotool search --onlyvisible --name '^Tilegrove$' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
# end_code: waits for the game to end and sets code to its exit code.
end_code() {
  wait_for "the game's end" eval '! kill -0 "$game_pid" 2>/dev/null'
  code=0
  wait "$game_pid" || code=$?
}
click() {
  local x y
  read -r x y < <(check --where "$1" "$width" "$height")
  xdotool mousemove "$x" "$y" click 1
}
# click_and_see CONTROL: a click that changes what the screen shows.
click_and_see() {
  local before
  before=$(md5sum <"$shot")
  click "$1"
  wait_for "the screen's change after a click on $1" eval '[ "$(md5sum <"$shot" 2>/dev/null)" != "$before" ]'
}
keep_shot() { if [ -n "${TG_KEEP_SCREENSHOTS:-}" ]; then mkdir -p "$TG_KEEP_SCREENSHOTS"; cp "$shot" "$TG_KEEP_SCREENSHOTS/$1.bmp"; fi; }
cards_are() { state=$(check --cards "$shot" "$width" "$height" 2>/dev/null) && [[ "$state" =~ $1 ]]; }
taskkill_game() {
  "$wine" taskkill /IM tilegrove.exe >"$work/taskkill.log" 2>&1 || fail "taskkill failed: $(cat "$work/taskkill.log")"
  end_code
  [ "$code" -eq 0 ] || fail "taskkill ended the game with $code, not 0: $(cat "$work/game.log")"
}

# --- install ------------------------------------------------------------------
install=$program_files
started=$SECONDS
run_setup
echo "setup.exe /S took $((SECONDS - started)) s"
check_installed
[ -f "$start_menu" ] || fail "setup made no Start-menu entry"
[ "$(key_value InstallLocation)" = "$(windows_path "$install")" ] || fail "the Uninstall key's InstallLocation is '$(key_value InstallLocation)'"
[ ! -e "$store" ] || fail "setup wrote settings"
[ "$(key_value Publisher)" = Vantorel ] || fail "the Uninstall key's Publisher is '$(key_value Publisher)', not Vantorel"
for program in tilegrove.exe tgstore.exe uninstall.exe; do
  resource=$(wrestool -x --raw -t 16 "$install/$program" 2>/dev/null | strings -el)
  grep -qx Vantorel <<<"$resource" && grep -qx "$program" <<<"$resource" ||
    fail "$program has no version resource naming its publisher Vantorel and its file name: $(echo $resource)"
done
cmp -s "$install/Licenses/COPYING.txt" "$licence" || fail "Licenses\\COPYING.txt is not the project's licence $licence"
echo "PASS: setup.exe /S installed the program, its Start-menu entry and Uninstall key (publisher Vantorel), the licence, and no settings"

# --version and --help typed in a console (Wine's own, on the terminal script
# gives it): the windowed program prints there. The console draws spaces as
# cursor movements: those and all white space are left out of the comparison.
in_console() {
  script -qec "$(printf '%q ' "$wine" cmd /c "$(windows_path "$install")\\tilegrove.exe" "$@")" /dev/null </dev/null 2>&1 |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d ' \r\t'
}
if command -v script >/dev/null; then
  in_console --version | grep -qx "Tilegrove1.1" || fail "tilegrove.exe --version printed no version in a console: $(in_console --version)"
  in_console --help | grep -qF "Usage:tilegrove[--help|--version]" || fail "tilegrove.exe --help printed no usage in a console: $(in_console --help)"
  echo "PASS: tilegrove.exe --version and --help print in the console they were typed in"
fi

# Each library's source against the newest apt offers: an older one is warned about.
versions=$install/Licenses/versions.txt
[ -f "$versions" ] || fail "setup installed no Licenses\\versions.txt"
if apt-cache showsrc --only-source zlib 2>/dev/null | grep '^Version:' >/dev/null; then
  older=0
  while read -r package version; do
    newest=$version
    while read -r offered; do
      if dpkg --compare-versions "$offered" gt "$newest"; then newest=$offered; fi
    done < <(apt-cache showsrc --only-source "$package" | sed -n 's/^Version: //p')
    if [ "$newest" != "$version" ]; then
      grep -q "^WARNING: $package $version .*$newest" "$versions" ||
        fail "$package was built from $version, older than apt's $newest, and versions.txt does not warn of it: $(cat "$versions")"
      older=$((older + 1))
    elif grep -q "^WARNING: $package " "$versions"; then
      fail "versions.txt warns of $package, built from the newest source $version"
    fi
  done < <(grep -v '^WARNING' "$versions")
  echo "PASS: versions.txt names each library's source and warns of the $older built from an older one"
else
  echo "note: apt has no deb-src entries; the versions' warnings were not checked"
fi

# --- first start: full screen, a card turned, settings written -------------------
start_game "$work/game.log"
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "${width}x${height}" ] || fail "the game's window is $geometry, not full screen ${width}x${height}"
wait_for "the first start's settings.db" test -s "$store"
twin_store
wait_for "a screenshot matching what the toolkit drew" check "$shot" "$width" "$height" >/dev/null
wait_for "four cards face down" cards_are '^img4_1=back img4_2=back img4_3=back img4_4=back$'
click img4_1
wait_for "the clicked card's face" cards_are '^img4_1=face img4_2=back img4_3=back img4_4=back$'
keep_shot card-turned
echo "PASS: full screen ${geometry}, screenshot matches, a click turned a card ($state), settings.db written"

# --- setup and uninstall while the game runs ------------------------------------
# installation_state: every file of the installation with its checksum.
installation_state() { (cd "$install" && find . -type f -exec md5sum {} + | sort); }
before=$(installation_state)
code=0
"$wine" "$setup" /S >"$work/setup.log" 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "setup while the game runs ended with $code, not 2: $(cat "$work/setup.log")"
grep -q "Tilegrove is running: C:.* is in use" "$work/setup.log" || fail "setup while the game runs said: $(cat "$work/setup.log")"
[ "$(installation_state)" = "$before" ] || fail "setup while the game runs changed the installation"
code=0
"$wine" "$(windows_path "$install")\\uninstall.exe" /S >"$work/uninstall.log" 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "uninstall.exe /S while the game runs ended with $code, not 2: $(cat "$work/uninstall.log")"
grep -q "Tilegrove is running: C:.* is in use" "$work/uninstall.log" || fail "the uninstaller while the game runs said: $(cat "$work/uninstall.log")"
[ "$(installation_state)" = "$before" ] || fail "uninstall.exe /S while the game runs changed the installation"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the setup"
click_and_see img4_2
echo "PASS: setup and uninstall.exe /S while the game runs ended with 2 and their message ($(tr -d '\r' <"$work/setup.log")), changed nothing, and the game went on"

# --- a setting through the session's end and a restart ---------------------------
click_and_see rbSix
"$wine" wineboot --end-session >"$work/end-session.log" 2>&1 || true
end_code
[ "$code" -eq 0 ] || fail "the session's end ended the game with $code: $(cat "$work/game.log")"
[ "$(stored 36)" = 1 ] || fail "the 6 x 6 board chosen before the session's end was not saved: 36 = '$(stored 36)'"
start_game "$work/game.log"
# The restart shows what was saved, and saves it again on the way out.
second=0
"$wine" "$(windows_path "$install")\\tilegrove.exe" >"$work/second.log" 2>&1 || second=$?
[ "$second" -eq 3 ] || fail "a second start ended with $second, not 3: $(cat "$work/second.log")"
grep -q "already running; bringing it to the front" "$work/second.log" || fail "the second start said: $(cat "$work/second.log")"
kill -0 "$game_pid" 2>/dev/null || fail "the first copy ended when the second started"
window_shows || fail "the first copy's window is gone after the second start"
taskkill_game
[ "$(stored 36)" = 1 ] && [ "$(stored 4)" = 0 ] || fail "the restart did not keep the 6 x 6 board: 36 = $(stored 36), 4 = $(stored 4)"
echo "PASS: the board chosen survived wineboot --end-session and a restart; a second start ended with 3 and the first copy went on; taskkill ended it with 0"
start_game "$work/game.log"
twin_store
click_and_see rbTwo
taskkill_game
[ "$(stored 4)" = 1 ] || fail "the board chosen before taskkill was not saved: 4 = '$(stored 4)'"
echo "PASS: taskkill's WM_CLOSE saved the board chosen"

# --- keyboard lockdown: Alt+F4 ------------------------------------------------------
[ "$(stored Keyboard)" = 1 ] || fail "the keyboard is not Off by default: Keyboard = '$(stored Keyboard)'"
start_game "$work/game.log"
twin_store
xdotool windowfocus --sync "$window"
# Wine has no task switcher or Start menu of its own here: these keys reach the
# game (or nothing), and leave it in front, full screen, with the focus.
xdotool key alt+F4 alt+Tab super alt+Escape ctrl+Escape
# The game still takes input after them, in order: a card turns.
click img4_2
wait_for "a card turned after Alt+F4" cards_are '^img4_1=back img4_2=face '
kill -0 "$game_pid" 2>/dev/null || fail "Alt+F4 ended the game with the keyboard Off"
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] || fail "the game lost the focus to the system keys"
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "${width}x${height}" ] || fail "the game's window is $geometry after the system keys"
taskkill_game
tgstore set "$settings_key" Keyboard dword 0
start_game "$work/game.log"
xdotool windowfocus --sync "$window"
xdotool key alt+F4
end_code
[ "$code" -eq 0 ] || fail "Alt+F4 with the keyboard On ended the game with $code"
[ "$(stored Keyboard)" = 0 ] || fail "the keyboard On was not kept"
tgstore set "$settings_key" Keyboard dword 1
echo "PASS: Alt+F4 reaches the game: held with the keyboard Off (Alt+Tab, Windows, Alt+Esc, Ctrl+Esc left it in front, focused), a normal end (0) with it On"

# --- setup run twice, and over an older version ----------------------------------
store_before=$(md5sum <"$store")
run_setup
check_installed
[ "$(md5sum <"$store")" = "$store_before" ] || fail "a second setup changed the user's settings"
# An older version: a file this one no longer has, in the older version's list.
"$wine" reg add "$uninstall_key" /v DisplayVersion /t REG_SZ /d 1.0 /f >/dev/null
printf 'stale\n' >"$install/Bin/Old.zip"
printf 'Bin\\Old.zip\r\n' >>"$install/tilegrove-files.txt"
# A file someone put there: no installation's.
printf 'mine\n' >"$install/Bin/readme.txt"
run_setup
check_installed
[ ! -e "$install/Bin/Old.zip" ] || fail "setup over an older version left its stale Bin\\Old.zip"
[ "$(cat "$install/Bin/readme.txt" 2>/dev/null)" = mine ] || fail "setup over an older version removed Bin\\readme.txt, which no installation put there"
rm "$install/Bin/readme.txt"
[ ! -e "$install/.tilegrove-setup" ] || fail "setup left its work folder .tilegrove-setup"
[ "$(md5sum <"$store")" = "$store_before" ] || fail "setup over an older version changed the user's settings"
start_game "$work/game.log"
taskkill_game
echo "PASS: setup run twice and over an older version (1.0, a stale Bin\\Old.zip): one installation of 1.1, another's Bin\\readme.txt kept, settings untouched, the game starts"

# --- a setup that fails halfway ---------------------------------------------------
# An earlier version without Help\, and a file named Help where the new
# version's folder must go: the new files cannot all move in. The setup puts
# everything back: the earlier installation is whole, and the game starts.
mv "$install/Help" "$work/Help"
printf 'not a folder\n' >"$install/Help"
grep -v '^Help\\' "$install/tilegrove-files.txt" >"$work/list" && mv "$work/list" "$install/tilegrove-files.txt"
before=$(installation_state)
code=0
"$wine" "$setup" /S >"$work/setup.log" 2>&1 || code=$?
[ "$code" -eq 1 ] || fail "a setup that cannot move its files in ended with $code, not 1: $(cat "$work/setup.log")"
grep -q "Cannot move .*Help.tghelp.html. The earlier installation in .* was left as it was" "$work/setup.log" || fail "the failed setup said: $(cat "$work/setup.log")"
[ "$(installation_state)" = "$before" ] || fail "a setup that failed halfway left a changed installation: $(diff <(echo "$before") <(installation_state))"
[ ! -e "$install/.tilegrove-setup" ] || fail "the failed setup left its work folder .tilegrove-setup"
# This version's game needs its Help: the earlier installation with it back starts.
rm "$install/Help"
mv "$work/Help" "$install/Help"
start_game "$work/game.log"
taskkill_game
run_setup
check_installed
echo "PASS: a setup that failed halfway ended with 1 ($(tr -d '\r' <"$work/setup.log")) and left the earlier installation whole; its game started"

# --- a missing Bin\BG.zip ------------------------------------------------------------
# answer_box_and_end LOG: the game's SDL message box is answered with Return; code is set.
answer_box_and_end() {
  local deadline=$((SECONDS + 60)) box
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the start with a missing file did not end: $(cat "$1")"
    for box in $(xdotool search --onlyvisible --name '^Tilegrove$' 2>/dev/null); do
      xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
    done
    sleep 0.2
  done
  code=0
  wait "$game_pid" || code=$?
}
missing_bg_zip() {
  mv "$install/Bin/BG.zip" "$work/BG.zip"
  "$wine" "$(windows_path "$install")\\tilegrove.exe" >"$work/missing.log" 2>&1 &
  game_pid=$!
  wait_for "the message box" eval 'window_shows || ! kill -0 "$game_pid" 2>/dev/null'
  if [ -f "$work/Xvfb_screen0" ] && command -v xwdtopnm >/dev/null && [ -n "${TG_KEEP_SCREENSHOTS:-}" ]; then
    xwdtopnm "$work/Xvfb_screen0" 2>/dev/null | pnmtopng >"$TG_KEEP_SCREENSHOTS/$1.png" 2>/dev/null || true
  fi
  answer_box_and_end "$work/missing.log"
  mv "$work/BG.zip" "$install/Bin/BG.zip"
  [ "$code" -eq 1 ] || fail "the start with a missing BG.zip ended with $code, not 1: $(cat "$work/missing.log")"
  grep -qF "$(windows_path "$install")\\Bin\\BG.zip is missing" "$work/missing.log" ||
    fail "the start did not name the missing $(windows_path "$install")\\Bin\\BG.zip: $(cat "$work/missing.log")"
  echo "PASS: a missing BG.zip: exit code 1, $(cat "$work/missing.log")"
}
missing_bg_zip missing-bg-zip

# --- a read-only store -----------------------------------------------------------------
"$wine" attrib +R "$(windows_path "$store")" >/dev/null
# Wine run by root writes read-only files as root may: the immutable flag stops it too.
if [ "$(id -u)" = 0 ]; then chattr +i "$store" || echo "note: chattr +i failed; the store is read-only for Windows only"; fi
store_before=$(md5sum <"$store")
start_game "$work/game.log"
twin_store
click_and_see rbSix
"$wine" taskkill /IM tilegrove.exe >/dev/null 2>&1
end_code
[ "$code" -eq 0 ] || fail "the game on a read-only store ended with $code, not 0 as on Linux: $(cat "$work/game.log")"
grep -q "The choices of this session were not saved; the next start uses those saved before. The settings store .*settings.db cannot be written" "$work/game.log" ||
  fail "no clear message for the read-only store: $(cat "$work/game.log")"
[ "$(md5sum <"$store")" = "$store_before" ] || fail "the read-only store changed"
[ -f "$store.not-saved.txt" ] || fail "no note for the next start beside the read-only store"
if [ "$(id -u)" = 0 ]; then chattr -i "$store" 2>/dev/null || true; fi
"$wine" attrib -R "$(windows_path "$store")" >/dev/null
echo "PASS: a read-only store: exit code 0, '$(cat "$work/game.log")', the store unchanged"
start_game "$work/game.log"
wait_for "the note taken by the next start" eval '! test -e "$store.not-saved.txt"'
taskkill_game
[ "$(stored 4)" = 1 ] || fail "the settings saved before the read-only session were lost"
echo "PASS: the next start told of the unsaved session once; the settings saved before it are kept"

# --- uninstall ----------------------------------------------------------------------
# uninstall: uninstall.exe /S has removed every file its list names, the
# list, the entry and the key when it returns: nothing is waited for.
uninstall() {
  local listed entry
  listed=$(tr -d '\r' <"$install/tilegrove-files.txt")
  "$wine" "$(windows_path "$install")\\uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "uninstall.exe /S failed: $(cat "$work/uninstall.log")"
  while read -r entry; do
    [[ "$entry" == *\\ ]] && continue
    [ ! -e "$install/${entry//\\//}" ] || fail "uninstall.exe /S returned before $entry was removed"
  done <<<"$listed"
  [ ! -e "$install/tilegrove-files.txt" ] || fail "uninstall.exe /S returned before its list was removed"
  ! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "uninstall.exe /S returned before the Uninstall key was removed"
  [ ! -e "$start_menu" ] || fail "the uninstaller left the Start-menu entry"
  [ -s "$store" ] || fail "the uninstaller removed the user's settings.db"
}
uninstall
[ ! -e "$install" ] || fail "uninstall.exe /S left $install: $(find "$install")"
echo "PASS: uninstall.exe /S removed the program, the Start-menu entry and the Uninstall key, and kept settings.db"

# --- a folder with non-ASCII letters -----------------------------------------------------
# /D must be last and unquoted: cmd passes the line as it stands.
install=$drive_c/Spiele/Zoë\ Łódź
"$wine" cmd /c "Z:${setup//\//\\} /S /D=$(windows_path "$install")" >"$work/setup.log" 2>&1 || fail "setup into $install failed: $(cat "$work/setup.log")"
check_installed
[ "$(key_value InstallLocation)" = 'C:\Spiele\Zoë Łódź' ] || fail "the Uninstall key's InstallLocation is '$(key_value InstallLocation)'"
start_game "$work/game.log"
[ "$(stored InstallPath)" = "$(windows_path "$install")" ] || fail "the store's InstallPath is '$(stored InstallPath)', not $(windows_path "$install")"
twin_store
wait_for "a screenshot matching what the toolkit drew" check "$shot" "$width" "$height" >/dev/null
click img4_3
wait_for "the clicked card's face" cards_are '^img4_1=back img4_2=back img4_3=face img4_4=back$'
keep_shot non-ascii-folder
taskkill_game
missing_bg_zip missing-bg-zip-non-ascii
uninstall
[ ! -e "$install" ] || fail "uninstall.exe /S left $install: $(find "$install")"
echo "PASS: installed into $(windows_path "$install"), played and uninstalled from there"

# --- a folder with files of its own ------------------------------------------------------
# A teacher's notes in folders named as the installation's: no installation's
# files, so neither the setup nor the uninstaller touches them.
install=$drive_c/Kids
mkdir -p "$install/Help" "$install/Bin"
printf 'class notes\n' >"$install/Help/class-notes.txt"
printf 'list\n' >"$install/Bin/pupils.txt"
printf 'plan\n' >"$install/plan.txt"
own_files() { (cd "$install" && md5sum Help/class-notes.txt Bin/pupils.txt plan.txt 2>&1); }
own_before=$(own_files)
"$wine" cmd /c "Z:${setup//\//\\} /S /D=$(windows_path "$install")" >"$work/setup.log" 2>&1 || fail "setup into $install failed: $(cat "$work/setup.log")"
check_installed
[ "$(own_files)" = "$own_before" ] || fail "setup into $(windows_path "$install") changed the folder's own files: $(own_files)"
start_game "$work/game.log"
taskkill_game
uninstall
[ "$(own_files)" = "$own_before" ] || fail "the uninstaller changed the folder's own files: $(own_files)"
left=$(cd "$install" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./Bin ./Bin/pupils.txt ./Help ./Help/class-notes.txt ./plan.txt " ] || fail "the uninstaller left more than the folder's own files: $left"
echo "PASS: $(windows_path "$install") with files of its own: they survived setup and uninstall, and nothing else is left"

# --- a user profile with non-ASCII letters ----------------------------------------------
# Wine takes the known folder from the user's shell folders, as Windows does.
roaming=$drive_c/users/Zoë/AppData/Roaming
store=$roaming/Tilegrove/settings.db
mkdir -p "$roaming"
"$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' /v AppData /t REG_EXPAND_SZ /d "$(windows_path "$roaming")" /f >/dev/null
install=$program_files
run_setup
start_game "$work/game.log"
wait_for "settings.db in $(windows_path "$roaming")" test -s "$store"
twin_store
click_and_see rbSix
taskkill_game
[ "$(stored 36)" = 1 ] || fail "the board chosen was not saved in $(windows_path "$store")"
echo "PASS: a profile folder Zoë: settings.db in $(windows_path "$store"), a choice saved there"
echo "PASS: all"
