# Shared by the end-to-end scripts: a fresh X display with a window manager,
# a scratch folder, a stub browser, and helpers. Needs VANTOLI_EXE and
# CAPTURE_CLIPS; screenshots go to E2E_OUT.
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
WORK=$(mktemp -d)
TITLE='Vantoli语音定时器'
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # Waited for: an X server still on its way out removes its socket, which
  # may by then belong to the next run's server of the same number. A
  # process that does not end on SIGTERM (a hung program under test) is
  # killed after 10 s.
  local end=$(( $(date +%s) + 10 ))
  for p in "${pids[@]}"; do
    while kill -0 "$p" 2>/dev/null && [ "$(date +%s)" -le "$end" ]; do sleep 0.1; done
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf --one-file-system "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A display of its own: Xvfb picks a free number itself and writes it out,
# so that runs side by side never share one. No reset when the last client
# leaves: a reset turns the next clients away while it lasts.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
pids+=($!)
# The number is whole once its line has ended.
for _ in $(seq 200); do [ "$(wc -l < "$WORK/display")" -ge 1 ] && break; sleep 0.1; done
[ "$(wc -l < "$WORK/display")" -ge 1 ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(head -n 1 "$WORK/display")"
# Answering before the window manager comes, which would give up at once.
for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer: $(cat "$WORK/xvfb.log")"

# Openbox answers wmctrl as soon as it owns the display, but takes map
# requests only after loading its theme and fonts, which can take many
# seconds on a busy machine; a window shown in between stays unmapped. Its
# start-up command runs once it manages windows.
wm_start=$(date +%s%3N)
openbox --sm-disable --startup "touch $WORK/wm-ready" >"$WORK/openbox.log" 2>&1 &
openbox_pid=$!
pids+=($openbox_pid)
for _ in $(seq 600); do [ -e "$WORK/wm-ready" ] && break; kill -0 "$openbox_pid" 2>/dev/null || break; sleep 0.1; done
[ -e "$WORK/wm-ready" ] || fail "no window manager on $DISPLAY: $(cat "$WORK/openbox.log")"
echo "window manager ready after $(( $(date +%s%3N) - wm_start )) ms"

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
    echo "window manager (pid $openbox_pid): $(kill -0 "$openbox_pid" 2>/dev/null && echo running || echo gone); wmctrl -m: $(wmctrl -m 2>&1 | tr '\n' ' ')"
    echo "openbox said: $(tr '\n' ' ' < "$WORK/openbox.log")"
    # Where each is: a window manager or a timer stuck somewhere shows here.
    if command -v gdb >/dev/null; then
      for p in $openbox_pid $(pgrep -P $$ -x vantoli-timer); do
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
