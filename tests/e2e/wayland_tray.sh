#!/usr/bin/env bash
# Wayland: the timer on weston (its X11 backend, nested in this display, takes
# xdotool's pointer), its tray icon shown by a StatusNotifierItem host
# (status-notifier-watcher and gtk-sni-tray-standalone on a private D-Bus
# session) that starts after the timer, as a late panel does: it gets the
# icon. Minimised by the frame's own button, the window comes back when the
# icon is clicked: the host sends Activate, and the program maps the window
# afresh, since xdg-shell has no request to un-minimise.
source "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR=$WORK/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

watcher() { # property
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher "string:$1" 2>/dev/null
}
until_true() { # deadline in s, command...: polls until the command succeeds
  local end=$(( $(date +%s) + $1 )); shift
  until "$@"; do [ "$(date +%s)" -le "$end" ] || return 1; sleep 0.1; done
}

status-notifier-watcher >"$WORK/watcher.log" 2>&1 &
pids+=($!)
until_true 20 watcher IsStatusNotifierHostRegistered >/dev/null || fail "no StatusNotifierWatcher: $(cat "$WORK/watcher.log")"

weston --backend=x11-backend.so --width=800 --height=600 --socket=wayland-e2e --idle-time=0 \
  >"$WORK/weston.log" 2>&1 &
pids+=($!)
weston_window() { sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$WORK/weston.log" | head -n 1 | grep .; }
until_true 30 weston_window >/dev/null || fail "weston did not start: $(tail -n 5 "$WORK/weston.log")"
wwin=$(weston_window)

# The timer on weston's output is found by its red displays, the only pure
# red there (weston's background fades in from another tint, and weston draws
# its own pointer, so a picture of the bare desktop is no reference).
outside() { xdotool mousemove 5 1020; }
red_pixels() { # prints the count and the box of the red pixels on weston's output
  import -window "$wwin" "$WORK/output.png"
  convert "$WORK/output.png" -fuzz 10% -fill black +opaque red -fill white -opaque red \
    -format '%[fx:round(mean*w*h)] %@' info:
}
shown() { [ "$(red_pixels | awk '{print $1}')" -gt 200 ]; }
minimised() { [ "$(red_pixels | awk '{print $1}')" = 0 ]; }
outside

log=$WORK/timer.log
QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-e2e QT_LOGGING_RULES="vantoli.ui.debug=true" \
  SDL_AUDIODRIVER=dummy "$VANTOLI_EXE" 2>"$log" &
pid=$!
until_true 20 shown || fail "the window did not appear on weston: $(tail -n 5 "$log")"

# The host comes now, and gets the icon.
until_true 20 grep -q "waits for a StatusNotifierItem host" "$log" || fail "the timer did not wait for a host: $(tail -n 5 "$log")"
gtk-sni-tray-standalone >"$WORK/host.log" 2>&1 &
pids+=($!)
item_registered() { watcher RegisteredStatusNotifierItems | grep -q 'string "'; }
until_true 20 item_registered || fail "the host that came later got no icon: $(tail -n 5 "$log")"
cp "$WORK/output.png" "$E2E_OUT/wayland.png"
# The displays start 154,90 into the window.
read -r _ box <<< "$(red_pixels)"
read -r _ _ rx ry <<< "${box//[x+]/ }"
wx=$((rx - 154)) wy=$((ry - 90))

# The frame's minimise button, clicked as a user does: the pointer enters
# weston's window next to it (weston takes the entry point as absolute, later
# moves as relative ones), moves onto it, and clicks. Weston's window on the
# root, from the X server itself (xdotool's geometry of a framed window can be
# off by the frame):
X=$(xwininfo -id "$wwin" | awk '/Absolute upper-left X/ {print $NF}')
Y=$(xwininfo -id "$wwin" | awk '/Absolute upper-left Y/ {print $NF}')
outside
bx=$((X + wx + 422)) by=$((Y + wy + 12))
xdotool mousemove $((bx - 2)) $((by - 2)) mousemove $bx $by click 1
outside
until_true 20 minimised || fail "the frame's minimise button did not minimise the window"

# A left click on the icon in the host's panel.
panel=""
for w in $(xdotool search --onlyvisible --class gtk-sni-tray-standalone 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  [ "$WIDTH" -ge 200 ] && panel=$w
done
[ -n "$panel" ] || fail "no panel from the tray host"
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + 14)) $((Y + HEIGHT / 2)) click 1
outside
until_true 20 shown || fail "the window did not come back from the tray; the timer said: $(tail -n 3 "$log")"
grep -q "restored from the tray" "$log" || fail "restored without the tray's Activate"

# A logout ends it as a close does.
kill -TERM "$pid"
expect_exit_zero "$pid"
echo "wayland_tray: ok"
