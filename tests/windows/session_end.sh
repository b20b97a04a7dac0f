#!/usr/bin/env bash
# The end of a Windows session is not a user's close: with the program
# running (a countdown speaking, hidden to the tray or not), Wine's log-off
# (`wineboot --end-session`, WM_QUERYENDSESSION and WM_ENDSESSION to every
# window) and shut-down end it, and no page of the maker is asked for.
#   session_end.sh PROGRAM.EXE
VANTOLI_EXE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); export VANTOLI_EXE
CAPTURE_CLIPS=unused
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../../tools/windows/wine-env.sh"
use_project_prefix

for round in shown tray; do
  start_timer --wait 60 --output "$WORK/timer.log" --what "$round" -- env SDL_AUDIODRIVER=dummy wine64 "$VANTOLI_EXE"
  pid=$TIMER_PID wid=$TIMER_WINDOW
  start_countdown "$wid" 30
  if [ "$round" = tray ]; then
    # A minimise from outside, as the taskbar's: hidden to the tray.
    xdotool windowminimize "$wid"
    for _ in $(seq 200); do main_window >/dev/null || break; sleep 0.1; done
    main_window >/dev/null && fail "tray: the window did not hide"
  fi
  wine64 wineboot --end-session >/dev/null 2>&1
  wine64 wineboot --shutdown >/dev/null 2>&1
  # Every Wine process has ended, the browser hook's included, had the
  # program asked for a page.
  wineserver -w
  kill -0 "$pid" 2>/dev/null && fail "$round: the program outlived the session"
  [ "$(opened_count)" -eq 0 ] || fail "$round: the session's end opened $(cat "$WORK/opened")"
  echo "$round: ended with the session, no page asked for"
done
echo "windows session end: ok"
