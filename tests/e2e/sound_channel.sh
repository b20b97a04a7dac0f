#!/usr/bin/env bash
# The sound channel's own tests (every phrase whole and in order, phrase
# joins, cut-offs, stops, the idle closer) through a real PipeWire server
# instead of SDL's disk driver: the channel plays to its own stream on
# pipewire-pulse, as on most desktops, and each capture is recorded from the
# null sink's monitor. Without a server the channel's silence is
# e2e.pipewire's to show.
source "$(dirname "$0")/lib.sh"
server_quantum=2048
source "$(dirname "$0")/soundserver.sh"
: "${UNIT_TESTS:?}"

start_server
unset SDL_AUDIODRIVER
log=$WORK/unit.log
status=0
VANTOLI_TEST_MONITOR=e2e.monitor QT_QPA_PLATFORM=offscreen \
  "$UNIT_TESTS" --gtest_filter='SoundChannel.*:-SoundChannel.NoDeviceIsSilenceAndALaterPlayFindsOne' >"$log" 2>&1 \
  || status=$?
grep -E '^\[ *(OK|FAILED|PASSED) *\]' "$log" || true
[ "$status" -eq 0 ] || fail "the channel's tests failed through the server: $(grep -B 5 -A 20 'Failure' "$log" | head -n 60)"
grep -q "device open: the sound server's stream" "$log" || fail "the channel did not play to the server's stream"
grep -q "device open: .*frames" "$log" && fail "the channel fell back to SDL with a server there"
echo "sound_channel: ok"
