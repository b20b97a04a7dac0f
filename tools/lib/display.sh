# An X display of the run's own with a window manager, for the end-to-end
# tests, the benchmarks and Wine (tools/windows/wine.sh). Needs scratch.sh:
# the display's processes join $pids and end with the run.
#   start_display DIR   starts Xvfb and openbox (their logs and files in
#                       DIR), exports DISPLAY; sets WM_PID, WM_LOG and
#                       WM_READY_MS (how long openbox took). Returns 1 with
#                       the reason in DISPLAY_ERROR when either does not
#                       come up.

start_display() { # dir
  local dir=$1 end start xvfb
  DISPLAY_ERROR=
  # Xvfb picks a free number itself and writes it out, so that runs side by
  # side never share one. No reset when the last client leaves: a reset
  # turns the next clients away while it lasts.
  : > "$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  # The number is whole once its line has ended.
  end=$(( $(date +%s) + 20 ))
  until [ "$(wc -l < "$dir/display")" -ge 1 ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$(date +%s)" -gt "$end" ]; then
      DISPLAY_ERROR="Xvfb did not start: $(cat "$dir/xvfb.log")"
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$dir/display")"
  # Answering before the window manager comes, which would give up at once.
  end=$(( $(date +%s) + 20 ))
  until xdpyinfo >/dev/null 2>&1; do
    if [ "$(date +%s)" -gt "$end" ]; then
      DISPLAY_ERROR="the X server on $DISPLAY does not answer: $(cat "$dir/xvfb.log")"
      return 1
    fi
    sleep 0.1
  done

  # Openbox answers wmctrl as soon as it owns the display, but takes map
  # requests only after loading its theme and fonts, which can take many
  # seconds on a busy machine; a window shown in between stays unmapped. Its
  # start-up command runs once it manages windows. Wine needs one too: it
  # waits for a window manager's word whenever it takes a window down (2 s
  # each without one).
  WM_LOG=$dir/openbox.log
  start=$(date +%s%3N)
  openbox --sm-disable --startup "touch $dir/wm-ready" >"$WM_LOG" 2>&1 &
  WM_PID=$!
  pids+=("$WM_PID")
  end=$(( $(date +%s) + 60 ))
  until [ -e "$dir/wm-ready" ]; do
    if ! kill -0 "$WM_PID" 2>/dev/null || [ "$(date +%s)" -gt "$end" ]; then
      DISPLAY_ERROR="no window manager on $DISPLAY: $(cat "$WM_LOG")"
      return 1
    fi
    sleep 0.1
  done
  WM_READY_MS=$(( $(date +%s%3N) - start ))
}
