# Shared by the end-to-end scripts: a fresh X display with a window manager
# and a scratch folder (tools/lib/), a stub browser, and helpers. Needs
# VANTOLI_EXE and CAPTURE_CLIPS; screenshots go to E2E_OUT.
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
TITLE='Vantoli语音定时器'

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

# The timer's main window, if shown (the tray icon carries the same name).
main_window() {
  for w in $(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    if [ "${WIDTH:-0}" -ge 200 ]; then echo "$w"; return 0; fi
  done
  return 1
}

# Waits for the main window to be mapped; prints its id. When it does not
# come, says what there is instead.
wait_window() {
  local end=$(( $(date +%s) + ${1:-20} ))
  while [ "$(date +%s)" -le "$end" ]; do
    main_window && return 0
    sleep 0.1
  done
  {
    echo "no main window on $DISPLAY; timer processes: $(pgrep -a vantoli-timer | tr '\n' ' ')"
    for w in $(xdotool search --name "$TITLE" 2>/dev/null); do
      echo "window $w: $(xwininfo -id "$w" 2>&1 | grep -E 'Absolute|Width|Height|Map State|Override' | tr -s ' \n' ' ') $(xprop -id "$w" WM_STATE 2>&1 | tr '\n' ' ')"
    done
    echo "window manager (pid $WM_PID): $(kill -0 "$WM_PID" 2>/dev/null && echo running || echo gone); wmctrl -m: $(wmctrl -m 2>&1 | tr '\n' ' ')"
    echo "openbox said: $(tr '\n' ' ' < "$WM_LOG")"
    # Where each is: a window manager or a timer stuck somewhere shows here.
    if command -v gdb >/dev/null; then
      for p in $WM_PID $(pgrep -P $$ -x vantoli-timer); do
        echo "--- stacks of $p ($(cat /proc/"$p"/comm 2>/dev/null)):"
        timeout 60 gdb -p "$p" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(#|Thread)' | head -n 80
      done
    fi
  } >&2
  return 1
}

# Waits until the window shows more than one colour: it has been painted.
wait_painted() {
  local end=$(( $(date +%s) + 20 ))
  while [ "$(date +%s)" -le "$end" ]; do
    if [ "$(import -window "$1" -format '%k' info: 2>/dev/null || echo 0)" -gt 1 ]; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Types a count into the seconds countdown and clicks its start button; the
# mouse then leaves, so that the button shows no hover.
start_countdown() { # window, count
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # Double-click selects the edit's "40"; typing replaces it.
  xdotool mousemove $((X + 185)) $((Y + 133)) click --repeat 2 --delay 80 1
  xdotool type "$2"
  xdotool mousemove $((X + 179)) $((Y + 211)) click 1
  xdotool mousemove $((X + 5)) $((Y + 300))
}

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
  [ "$rc" -eq 0 ] || fail "exit code $rc"
}

opened_count() { [ -f "$WORK/opened" ] && wc -l < "$WORK/opened" || echo 0; }

# Starts the timer with a command, takes both pages as $WORK/PREFIX-1.png and
# -2.png (the mouse away from the controls), and closes it with exit code 0.
page_pictures() { # prefix, command...
  local prefix=$1; shift
  SDL_AUDIODRIVER=dummy "$@" &
  local pid=$! wid X Y
  wid=$(wait_window "${WINDOW_WAIT:-20}") || fail "$prefix: no window"
  wait_painted "$wid" || fail "$prefix: the window was never painted"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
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
