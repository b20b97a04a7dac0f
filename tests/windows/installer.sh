#!/usr/bin/env bash
# The installer as a user runs it, silently, in a Wine prefix of its own: the
# files, the Start-menu entry and the entry in the installed programs are
# there; the installed program starts, and its close opens the maker's page
# through Wine's browser hook (a stub here) and ends with 0; the uninstaller
# leaves nothing of it behind. Judged by the files and the registry, not by
# exit codes (a 32-bit installer on this Wine "succeeds" without a trace).
#   installer.sh SETUP.EXE
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export VANTOLI_EXE=$setup CAPTURE_CLIPS=true
source "$(dirname "$0")/../e2e/lib.sh"

source "$(dirname "$0")/../../tools/windows/wine-env.sh"
export WINEPREFIX=$WORK/wine
# Runs a Windows program and waits until every process it started has ended.
win() { wine64 "$@"; local rc=$?; wineserver -w; return $rc; }
win wineboot --init >/dev/null 2>&1
# Wine's browser hook is xdg-open: lib.sh's stub, which writes down the page.

win "$setup" /S >/dev/null 2>&1
home=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData | grep -v /Public/ | head -n 1)
dir="$home/Local/Programs/$TITLE"
link="$home/Roaming/Microsoft/Windows/Start Menu/Programs/$TITLE.lnk"
for f in vantoli-timer.exe uninstall.exe licenses/Qt-LGPL-3.0.txt licenses/SDL2-zlib.txt \
         licenses/libjpeg-turbo.txt licenses/VantoliSong-OFL.txt licenses/Qt-NOTICE.txt; do
  [ -f "$dir/$f" ] || fail "not installed: $f (in $(ls "$home/Local/Programs" 2>&1))"
done
[ -f "$link" ] || fail "no Start-menu entry"
grep -q 'Uninstall\\\\VantoliTimer\]' "$WINEPREFIX/user.reg" || fail "not in the installed programs"
grep -A12 'Uninstall\\\\VantoliTimer\]' "$WINEPREFIX/user.reg" | grep -q '"QuietUninstallString"' ||
  fail "no quiet uninstall entry"
echo "installed: $(cd "$dir" && find . -type f | sort | tr '\n' ' ')"

# The installed program, started from where it was installed.
SDL_AUDIODRIVER=dummy wine64 "$dir/vantoli-timer.exe" >"$WORK/timer.log" 2>&1 &
pid=$!
pids+=($pid)
wid=$(wait_window 60) || fail "the installed program showed no window"
wait_painted "$wid" || fail "the installed program's window was never painted"
screenshot windows-installed.png
wmctrl -c "$TITLE"
expect_exit_zero "$pid"
for _ in $(seq 200); do [ "$(opened_count)" -ge 1 ] && break; sleep 0.1; done
[ "$(opened_count)" -eq 1 ] || fail "the close opened the maker's page $(opened_count) times"
grep -q 'example.com' "$WORK/opened" || fail "the close opened $(cat "$WORK/opened")"
wineserver -w

win "$dir/uninstall.exe" /S >/dev/null 2>&1
# The uninstaller runs from a copy of itself, which has ended by now.
[ ! -e "$dir" ] || fail "left behind: $(cd "$dir" && find . | tr '\n' ' ')"
[ ! -e "$link" ] || fail "the Start-menu entry is left"
! grep -q 'Uninstall\\\\VantoliTimer\]' "$WINEPREFIX/user.reg" || fail "still in the installed programs"
echo "installer: ok"
