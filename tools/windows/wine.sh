#!/usr/bin/env bash
# Runs a Windows program under Wine as a test runs it: in the project's own
# Wine prefix (made once, under ~/.cache/vantoli-timer/), on the X display
# given, or on a private Xvfb with a window manager when there is none; Wine's
# own chatter off.
# Ends the prefix's Wine processes afterwards and exits with the program's
# code. Used as CMake's cross-compiling emulator.
#   tools/windows/wine.sh program.exe [arguments...]
#   tools/windows/wine.sh --prefix     makes the prefix if need be, prints it
set -uo pipefail
source "$(dirname "$0")/wine-env.sh"
export WINEPREFIX=${WINEPREFIX:-${VANTOLI_CACHE:-$HOME/.cache/vantoli-timer}/wine-$(wine64 --version | tr -c 'a-zA-Z0-9.\n-' _)}

xvfb=
wm=
cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "${fdfile:-}" ] && rm -f "$fdfile"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do [ "$(wc -l < "$fdfile")" -ge 1 ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$fdfile")"
  # Wine waits for a window manager's word whenever it takes a window down
  # (2 s each without one: every tray icon removed), as no desktop makes it.
  : > "$fdfile"
  openbox --sm-disable --startup "sh -c 'echo >> $fdfile'" >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 300); do [ -s "$fdfile" ] && break; kill -0 "$wm" 2>/dev/null || break; sleep 0.1; done
fi

# The prefix is made once; a second run waits for the first.
mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.made" ]; then
    rm -rf "$WINEPREFIX"
    wine64 wineboot --init >/dev/null 2>&1
    # A crash ends the program with its backtrace on stderr instead of a
    # dialog that waits for a click.
    wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.made"
  fi
) 9>"$WINEPREFIX.lock"

if [ "${1:-}" = --prefix ]; then
  echo "$WINEPREFIX"
  exit 0
fi
wine64 "$@"
