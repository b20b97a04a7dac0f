# The timer's window on the run's display (display.sh), found and waited for
# in one way by the tests and the benchmarks. Needs scratch.sh (fail, $pids).
#   start_timer [OPTIONS] [--] [COMMAND...]
#       starts COMMAND ("$VANTOLI_EXE" when none; an environment of its own
#       through env) in the background, waits for its window to be mapped and
#       then painted, and sets TIMER_PID, TIMER_WINDOW, X, Y, WIDTH, HEIGHT
#       and TIMER_SHOWN_AT (ms, when the window was seen). Fails the run when
#       the window does not come. The process joins $pids until
#       forget_pid. Options:
#         --wait S        the deadline for the window (20 s)
#         --stderr FILE   the program's stderr into FILE
#         --output FILE   its stdout and stderr into FILE
#         --mapped        no wait for the first paint
#         --by-pid        the window is any of the process's, not the one
#                         with the timer's title (for other programs)
#         --new           a window not shown before the start (a second copy)
#         --what TEXT     what a failure message starts with
#   main_window, main_windows   the timer's main window shown (the first, all)
#   wait_window [S]             waits for the main window (20 s); prints its id
#   wait_painted WINDOW         waits until the window has been painted
#   start_countdown WINDOW N    types N into the seconds countdown and starts it

TITLE='Vantoli语音定时器'

# The windows shown, by the timer's title or of a process; those narrower
# than 200 pixels (the tray icon carries the same name) do not count.
main_windows() { # [pid]
  local w found X Y WIDTH HEIGHT SCREEN WINDOW
  if [ -n "${1:-}" ]; then
    found=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true)
  else
    found=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null || true)
  fi
  for w in $found; do
    WIDTH=0
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    if [ "${WIDTH:-0}" -ge 200 ]; then echo "$w"; fi
  done
  return 0
}
main_window() {
  local w
  for w in $(main_windows); do echo "$w"; return 0; done
  return 1
}

# What there is instead of a window that did not come: the processes, the
# windows of the title, the window manager, and where each is stuck.
window_report() {
  echo "no main window on $DISPLAY; timer processes: $(pgrep -a vantoli-timer | tr '\n' ' ')"
  for w in $(xdotool search --name "$TITLE" 2>/dev/null); do
    echo "window $w: $(xwininfo -id "$w" 2>&1 | grep -E 'Absolute|Width|Height|Map State|Override' | tr -s ' \n' ' ') $(xprop -id "$w" WM_STATE 2>&1 | tr '\n' ' ')"
  done
  if [ -n "${WM_PID:-}" ]; then
    echo "window manager (pid $WM_PID): $(kill -0 "$WM_PID" 2>/dev/null && echo running || echo gone); wmctrl -m: $(wmctrl -m 2>&1 | tr '\n' ' ')"
    echo "openbox said: $(tr '\n' ' ' < "$WM_LOG")"
  fi
  if command -v gdb >/dev/null; then
    for p in ${WM_PID:-} $(pgrep -P $$ -x vantoli-timer); do
      echo "--- stacks of $p ($(cat /proc/"$p"/comm 2>/dev/null)):"
      timeout 60 gdb -p "$p" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(#|Thread)' | head -n 80
    done
  fi
}

# Waits for the main window to be mapped; prints its id. When it does not
# come, says what there is instead.
wait_window() {
  local end=$(( $(date +%s) + ${1:-20} ))
  while [ "$(date +%s)" -le "$end" ]; do
    main_window && return 0
    sleep 0.1
  done
  window_report >&2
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

# The end of a program's log, for a failure message (none for no log).
last_words() { # log
  if [ -f "$1" ]; then echo "; the program said: $(tail -n 5 "$1" | tr '\n' ' ')"; fi
}

start_timer() {
  local wait=20 paint=1 by_pid='' new='' what='' log='' output='' known='' end w rc
  while [ $# -gt 0 ]; do
    case $1 in
      --wait) wait=$2; shift 2 ;;
      --stderr) log=$2; output=stderr; shift 2 ;;
      --output) log=$2; output=all; shift 2 ;;
      --mapped) paint=; shift ;;
      --by-pid) by_pid=1; shift ;;
      --new) new=1; shift ;;
      --what) what="$2: "; shift 2 ;;
      --) shift; break ;;
      *) break ;;
    esac
  done
  [ $# -gt 0 ] || set -- "$VANTOLI_EXE"
  [ -z "$new" ] || known=$(main_windows)
  case $output in
    stderr) "$@" 2>"$log" & ;;
    all) "$@" >"$log" 2>&1 & ;;
    *) "$@" & ;;
  esac
  TIMER_PID=$!
  pids+=("$TIMER_PID")
  TIMER_WINDOW=
  end=$(( $(date +%s) + wait ))
  while :; do
    for w in $(main_windows ${by_pid:+"$TIMER_PID"}); do
      grep -qx "$w" <<<"$known" || { TIMER_WINDOW=$w; break; }
    done
    [ -z "$TIMER_WINDOW" ] || break
    if ! kill -0 "$TIMER_PID" 2>/dev/null; then
      rc=0
      wait "$TIMER_PID" || rc=$?
      fail "${what}the program ended (exit code $rc) before its window showed$(last_words "$log")"
    fi
    if [ "$(date +%s)" -gt "$end" ]; then
      [ -n "$by_pid" ] || window_report >&2
      fail "${what}no window$(last_words "$log")"
    fi
    sleep 0.1
  done
  TIMER_SHOWN_AT=$(date +%s%3N)
  if [ -n "$paint" ]; then
    wait_painted "$TIMER_WINDOW" || fail "${what}the window was never painted$(last_words "$log")"
  fi
  eval "$(xdotool getwindowgeometry --shell "$TIMER_WINDOW")"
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
