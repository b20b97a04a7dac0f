#!/usr/bin/env bash
# The Windows program's UI Automation tree under Wine, as a Windows screen
# reader reads it: the window named by its title, its own buttons, the start
# buttons, the chime and loop boxes and the tabs, each named as a user hears
# it. Read by a probe (uia_names.cpp) in a Wine prefix of its own. What Wine
# cannot do (no COM client in Wine 8; a hang reaching a child there) is told
# apart from the program's faults: the run is then skipped (77), after what
# could be read was checked.
#   uia.sh PROGRAM.EXE PROBE.EXE
VANTOLI_EXE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); export VANTOLI_EXE
PROBE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
CAPTURE_CLIPS=unused
source "$(dirname "$0")/../e2e/lib.sh"

source "$(dirname "$0")/../../tools/windows/wine-env.sh"
export WINEPREFIX=$WORK/wine
# The prefix's processes end with the run, a timer hung by Wine's UI
# Automation included, before lib.sh removes the prefix.
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
started=$(date +%s%3N)
wine64 wineboot --init >/dev/null 2>&1
wineserver -w
wine=$(wine64 --version)

start_timer --wait 60 --output "$WORK/timer.log" -- env SDL_AUDIODRIVER=dummy wine64 "$VANTOLI_EXE"
echo "window shown after $(( TIMER_SHOWN_AT - started )) ms"

# The probe waits for the window itself and reports a call that does not
# return (code 4); the timeout only catches a probe hung otherwise.
rc=0
timeout 180 wine64 "$PROBE" 60 >"$WORK/tree" 2>"$WORK/probe.log" || rc=$?
echo "--- what the probe read ($wine, exit $rc, $(( $(date +%s%3N) - started )) ms since the start):"
cat "$WORK/tree"
echo "---"
calls_failed=$(grep '^fail: ' "$WORK/tree" || true)

case $rc in
  0 | 4) ;;
  2) fail "the probe found no window titled $TITLE (FindWindowW), though X shows it" ;;
  3)
    # Wine 8 has no UIA client object and no provider of its own for a
    # window: a node refused for the window is the program's not answering,
    # unless Wine said it does not implement the call.
    if grep -q '^fail: UiaNodeFromHandle ' <<<"$calls_failed" &&
       ! grep -q '^fail: UiaNodeFromHandle hr=0x80004001' <<<"$calls_failed"; then
      fail "the window gives no UI Automation element: $calls_failed"
    fi
    echo "skipped: $wine gives no UI Automation client: $(tr '\n' ' ' <<<"$calls_failed")"
    exit 77 ;;
  124) fail "the probe hung outside any UI Automation call (see $(tail -n 3 "$WORK/probe.log"))" ;;
  *) fail "the probe ended with $rc: $(tail -n 5 "$WORK/probe.log")" ;;
esac

# One line an element: depth by indentation, then type id, type and name.
elements=$(grep -E '^ *[0-9]+ [a-z?]+ "' "$WORK/tree" | sed 's/^ *//')
[ "$(head -n 1 <<<"$elements")" = "50032 window \"$TITLE\"" ] ||
  fail "the window's element is '$(head -n 1 <<<"$elements")', not a window named $TITLE"
echo "the window: a window named $TITLE"

if [ "$rc" -eq 4 ] && [ "$(wc -l <<<"$elements")" -eq 1 ]; then
  hang=$(sed -n 's/^hang: \(.*\) did not return$/\1/p' "$WORK/tree")
  # Wine 8 deadlocks when a child element is made for a provider on the
  # program's GUI thread (its provider thread calls back into that thread,
  # which waits for it): a Wine fault, for which the program is not judged.
  # With another Wine, the hang is the program's.
  case "$wine:$hang" in
    wine-8.*:UiaNavigate* | wine-8.*:IUIAutomationTreeWalker::*)
      echo "skipped: $wine hangs in $hang; only the window's element was read"
      exit 77 ;;
  esac
  fail "no answer from the program: $hang"
fi
[ "$rc" -eq 0 ] || fail "no answer from the program: $(sed -n 's/^hang: //p' "$WORK/tree")"
# A Wine that does not implement the way down to the children.
if [ "$(wc -l <<<"$elements")" -eq 1 ] &&
   grep -Eq '^fail: (UiaNavigate|IUIAutomationTreeWalker::).* hr=0x80004001' <<<"$calls_failed"; then
  echo "skipped: $wine does not implement the way to the children: $(tr '\n' ' ' <<<"$calls_failed")"
  exit 77
fi

missing=()
for want in '50000 button "最小化"' '50000 button "关闭"' \
            '50000 button "倒计时(秒) 启动"' '50000 button "倒计时(分钟) 启动"' \
            '50002 checkbox "整点报时"' '50002 checkbox "半点报时"' '50002 checkbox "倒计时(秒) 循环计时"' \
            '50019 tabitem "定时设置"' '50019 tabitem "关于帮助"'; do
  grep -Fxq "$want" <<<"$elements" || missing+=("$want")
done
[ ${#missing[@]} -eq 0 ] || fail "not in the tree: $(printf '%s; ' "${missing[@]}")"
echo "windows uia: ok ($(wc -l <<<"$elements") elements, $(( $(date +%s%3N) - started )) ms)"
