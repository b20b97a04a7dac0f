#!/usr/bin/env bash
# A logout, kill or Ctrl+C (SIGTERM, SIGHUP, SIGINT) ends the timer as its
# close does, with exit code 0, but opens no web page; also while the audio
# device is open in the middle of a countdown.
source "$(dirname "$0")/lib.sh"

for sig in TERM HUP INT; do
  start_timer -- env SDL_AUDIODRIVER=dummy "$VANTOLI_EXE"
  pid=$TIMER_PID
  kill -"$sig" "$pid"
  expect_exit_zero "$pid"
  [ "$(opened_count)" -eq 0 ] || fail "SIG$sig opened the maker's page"
  echo "SIG$sig: ended with 0"
done

# Speaking: the device is open, and SDL would keep SIGTERM for itself.
log=$WORK/voice.log
start_timer --stderr "$log" -- env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/capture.raw" \
  QT_LOGGING_RULES="vantoli.voice.debug=true" "$VANTOLI_EXE"
pid=$TIMER_PID
start_countdown "$TIMER_WINDOW" 3
end=$(( $(date +%s) + 20 ))
until grep -q 'began at' "$log" || [ "$(date +%s)" -gt "$end" ]; do sleep 0.05; done
grep -q 'began at' "$log" || fail "the countdown never spoke"
kill -TERM "$pid"
expect_exit_zero "$pid"
[ "$(opened_count)" -eq 0 ] || fail "SIGTERM while speaking opened the maker's page"
echo "signals: ok"
