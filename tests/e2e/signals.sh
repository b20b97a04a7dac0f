#!/usr/bin/env bash
# A logout, kill or Ctrl+C (SIGTERM, SIGHUP, SIGINT) ends the timer as its
# close does, with exit code 0, but opens no web page; also while the audio
# device is open in the middle of a countdown.
source "$(dirname "$0")/lib.sh"

for sig in TERM HUP INT; do
  SDL_AUDIODRIVER=dummy "$VANTOLI_EXE" &
  pid=$!
  wid=$(wait_window) || fail "no window"
  wait_painted "$wid" || fail "the window was never painted"
  kill -"$sig" "$pid"
  expect_exit_zero "$pid"
  [ "$(opened_count)" -eq 0 ] || fail "SIG$sig opened the maker's page"
  echo "SIG$sig: ended with 0"
done

# Speaking: the device is open, and SDL would keep SIGTERM for itself.
log=$WORK/voice.log
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$WORK/capture.raw QT_LOGGING_RULES="vantoli.voice.debug=true" \
  "$VANTOLI_EXE" 2>"$log" &
pid=$!
wid=$(wait_window) || fail "no window"
wait_painted "$wid" || fail "the window was never painted"
start_countdown "$wid" 3
end=$(( $(date +%s) + 20 ))
until grep -q 'began at' "$log" || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
grep -q 'began at' "$log" || fail "the countdown never spoke"
kill -TERM "$pid"
expect_exit_zero "$pid"
[ "$(opened_count)" -eq 0 ] || fail "SIGTERM while speaking opened the maker's page"
echo "signals: ok"
