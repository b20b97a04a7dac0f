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

source "$(dirname "$0")/../lib/scratch.sh"
source "$(dirname "$0")/../lib/display.sh"
# Wine's processes first, while the display they draw on is still there.
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; cleanup' EXIT

if [ -z "${DISPLAY:-}" ]; then
  start_display "$WORK" || { echo "wine.sh: $DISPLAY_ERROR" >&2; exit 1; }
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
