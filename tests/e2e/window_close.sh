#!/usr/bin/env bash
# Starts the real timer, sees its one window, closes it through the window
# manager: the maker's page opens once and the exit code is 0.
source "$(dirname "$0")/lib.sh"

# The program has no options, and Qt's are not offered either: a window
# title of its own, a bogus platform or a style sheet would show here. A C
# locale (a minimal system) must not garble the title older tools read.
# Painted: start-up, with the hidden frame window, is over.
start_timer -- env LANG= LANGUAGE= LC_ALL=C SDL_AUDIODRIVER=dummy "$VANTOLI_EXE" --ignored-argument \
  -qwindowtitle other -platform bogus -stylesheet "$WORK/none.qss" -reverse
pid=$TIMER_PID wid=$TIMER_WINDOW
[ -n "$wid" ] || fail "no window"
screenshot window.png
wm_name=$(LC_ALL=C.UTF-8 xprop -id "$wid" WM_NAME)
[ "${wm_name#*) = }" = "\"$TITLE\"" ] || fail "the title as older tools read it: $wm_name"
visible=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
[ "$visible" -eq 1 ] || fail "$visible visible windows; the hidden frame window must stay hidden"
# No maximise button: the window manager can neither maximise nor resize it.
# Each request is followed by a move, and the move seen means the manager
# has dealt with the request before it.
size_of() { xdotool getwindowgeometry --shell "$wid" | awk -F= '/WIDTH|HEIGHT/ {printf "%s ", $2}'; }
moved_to() { # x y: waits until the window is there
  wmctrl -r "$TITLE" -e "0,$1,$2,-1,-1"
  local X Y
  for _ in $(seq 200); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
size=$(size_of)
wmctrl -r "$TITLE" -b add,maximized_vert,maximized_horz
moved_to 100 120 || fail "the window manager did not move the window"
[ "$(size_of)" = "$size" ] || fail "maximised: $(size_of)instead of $size"
xprop -id "$wid" _NET_WM_STATE | grep -q MAXIMIZED && fail "the window manager holds it maximised"
wmctrl -r "$TITLE" -e 0,-1,-1,800,600
moved_to 140 160 || fail "the window manager did not move the window"
[ "$(size_of)" = "$size" ] || fail "resized: $(size_of)instead of $size"
echo "fixed size kept: $size"

wmctrl -c "$TITLE"
expect_exit_zero "$pid"
[ "$(opened_count)" -eq 1 ] || fail "maker's page opened $(opened_count) times"
grep -q 'example.com' "$WORK/opened" || fail "opened $(cat "$WORK/opened")"
echo "window_close: ok"
