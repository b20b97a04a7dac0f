# Shared by the end-to-end scripts: a fresh X display with a window manager,
# a scratch folder and the timer's window (tools/lib/), a stub browser, and
# the tests' own helpers. Needs VANTOLI_EXE and CAPTURE_CLIPS; screenshots go
# to E2E_OUT.
set -euo pipefail

# A session bus of its own, as every desktop session has. Without one, Qt
# starts a bus of its own through dbus-launch on the X display at the first
# window, which no desktop user runs with.
if [ -z "${VANTOLI_E2E_DBUS:-}" ]; then
  export VANTOLI_E2E_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi

: "${VANTOLI_EXE:?}" "${CAPTURE_CLIPS:?}"
E2E_OUT=${E2E_OUT:-$PWD}
mkdir -p "$E2E_OUT"
E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib" && pwd)
source "$E2E_LIB/scratch.sh"
source "$E2E_LIB/display.sh"
source "$E2E_LIB/timer.sh"

start_display "$WORK" || fail "$DISPLAY_ERROR"
echo "window manager ready after $WM_READY_MS ms"

# A browser that only writes down what it was asked to open.
mkdir -p "$WORK/bin"
cat > "$WORK/bin/xdg-open" <<STUB
#!/bin/sh
echo "\$@" >> "$WORK/opened"
STUB
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"
export QT_QPA_PLATFORM=xcb
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION

# The seconds countdown's start button, as a picture in $WORK/NAME.png.
button_picture() { # window, name
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "75x25+$((X + 142))+$((Y + 199))" "$WORK/$2.png"
}
pictures_differ() { [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true)" != 0 ]; }
# Waits until the button's picture is (same) or is not (differs) a reference.
wait_button() { # window, same|differs, reference, name
  local end=$(( $(date +%s) + 20 ))
  while [ "$(date +%s)" -le "$end" ]; do
    button_picture "$1" "$4"
    if [ "$2" = same ]; then pictures_differ "$3" "$4" || return 0; else pictures_differ "$3" "$4" && return 0; fi
    sleep 0.05
  done
  return 1
}

# The process's small windows: its tray icon.
tray_icon() {
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    if [ "${WIDTH:-999}" -lt 100 ]; then echo "$w"; return 0; fi
  done
  return 1
}

screenshot() { import -window root "$E2E_OUT/$1"; }

# Waits for a process to end and checks its exit code.
expect_exit_zero() {
  local pid=$1 rc=0
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the timer did not end"
  wait "$pid" || rc=$?
  forget_pid "$pid"
  [ "$rc" -eq 0 ] || fail "exit code $rc"
}

opened_count() { [ -f "$WORK/opened" ] && wc -l < "$WORK/opened" || echo 0; }

# Starts the timer with a command, takes both pages as $WORK/PREFIX-1.png and
# -2.png (the mouse away from the controls), and closes it with exit code 0.
page_pictures() { # prefix, command...
  local prefix=$1 X Y WIDTH HEIGHT; shift
  SDL_AUDIODRIVER=dummy start_timer --wait "${WINDOW_WAIT:-20}" --what "$prefix" -- "$@"
  local pid=$TIMER_PID
  xdotool mousemove $((X + 5)) $((Y + 300))
  import -window root -crop "471x321+$X+$Y" "$WORK/$prefix-1.png"
  xdotool mousemove $((X + 160)) $((Y + 54)) click 1 mousemove $((X + 5)) $((Y + 300))
  for _ in $(seq 200); do
    import -window root -crop "471x321+$X+$Y" "$WORK/$prefix-2.png"
    [ "$(compare -metric AE "$WORK/$prefix-1.png" "$WORK/$prefix-2.png" null: 2>&1 || true)" -gt 10000 ] && break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null || fail "$prefix: the timer did not stay up"
  wmctrl -c "$TITLE"
  expect_exit_zero "$pid"
}
