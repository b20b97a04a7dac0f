#!/usr/bin/env bash
# The installer as a user runs it, silently, in a Wine prefix of its own: the
# files, the Start-menu entry (starting in the program's folder) and the entry
# in the installed programs (with its size) are there; the installer's
# version block is complete and it is aware of the screen's scale. While the
# installed program runs, neither the uninstaller (silent: code 2; shown: it
# asks to close the timer first) nor a second install changes anything. Then
# its close opens the maker's page through Wine's browser hook (a stub here)
# and ends with 0, and the uninstaller leaves nothing of it behind. Judged by
# the files and the registry, not by exit codes alone (a 32-bit installer on
# this Wine "succeeds" without a trace).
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

# What Windows shows of it: the shortcut's working folder, the size in the
# installed programs, the installer's version block and scale awareness.
facts() { /usr/bin/python3 "$(dirname "$0")/pe_facts.py" "$@"; }
windir=C:$(echo "${dir#"$WINEPREFIX"/drive_c}" | tr / '\\')
[ "$(facts workdir "$link")" = "$windir" ] || fail "the shortcut starts in '$(facts workdir "$link")', not $windir"
size=$(grep -A14 'Uninstall\\\\VantoliTimer\]' "$WINEPREFIX/user.reg" | sed -n 's/^"EstimatedSize"=dword:\([0-9a-f]*\)/\1/p')
[ -n "$size" ] && [ $((16#$size)) -gt 10000 ] || fail "no size in the installed programs: '$size'"
echo "installed size: $((16#$size)) KiB"
version=$(facts version "$setup")
for want in "ProductName=$TITLE" "CompanyName=Vantoli工作室" "ProductVersion=[0-9.]+" "FileVersion=[0-9.]+" "dpiAware=true"; do
  echo "$version" | grep -Eqx "$want" || fail "the installer's version block lacks $want: $(echo "$version" | tr '\n' ' ')"
done

# The installed program, started from where it was installed.
start_timer --wait 60 --output "$WORK/timer.log" --what "the installed program" -- \
  env SDL_AUDIODRIVER=dummy wine64 "$dir/vantoli-timer.exe"
pid=$TIMER_PID
screenshot windows-installed.png
before=$(cd "$dir" && find . -type f -exec md5sum {} + | sort)
unchanged() { # what was done
  [ "$(cd "$dir" && find . -type f -exec md5sum {} + | sort)" = "$before" ] || fail "$1 changed the installation"
  [ -f "$link" ] || fail "$1 removed the Start-menu entry"
  grep -q 'Uninstall\\\\VantoliTimer\]' "$WINEPREFIX/user.reg" || fail "$1 removed the installed programs' entry"
}
# Silent, in place (no copy of itself, so its code is its own): refused.
rc=0
wine64 "$dir/uninstall.exe" /S "_?=$windir" >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "the silent uninstall while the timer runs ended with $rc, not 2"
unchanged "a silent uninstall while the timer runs"
# Shown: it asks, in Chinese, to close the timer first; Cancel leaves all.
wine64 "$dir/uninstall.exe" "_?=$windir" >/dev/null 2>&1 &
uninstaller=$!
box=
for _ in $(seq 300); do
  box=$(xdotool search --onlyvisible --name '卸载' 2>/dev/null | head -n 1) && [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the uninstaller showed no question while the timer runs"
wait_painted "$box" || fail "the uninstaller's question was never painted"
screenshot windows-uninstall-running.png
# The question has the focus, as it opens.
xdotool key Escape
rc=0
wait "$uninstaller" || rc=$?
[ "$rc" -eq 2 ] || fail "the uninstall cancelled while the timer runs ended with $rc, not 2"
unchanged "a cancelled uninstall while the timer runs"
# An install over the running copy: refused, silent, with code 2.
rc=0
wine64 "$setup" /S >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "an install over the running timer ended with $rc, not 2"
unchanged "an install over the running timer"
kill -0 "$pid" 2>/dev/null || fail "the timer ended during the refused uninstalls"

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
