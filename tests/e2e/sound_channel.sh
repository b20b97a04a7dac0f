#!/usr/bin/env bash
# The sound channel's own tests (phrase joins, cut-offs, stops, a missing
# clip, the idle closer) through a real PipeWire server instead of SDL's disk
# driver: the channel plays to its own stream on pipewire-pulse, as on most
# desktops, and each capture is recorded from the null sink's monitor. The
# channel answers for what it hands over (whole, in order, and in time: the
# server's queue never runs out inside a clip); what is heard is judged too,
# unless the graph's own profiler says it lost cycles meanwhile.
# Without a server the channel's silence is e2e.pipewire's to show. Every
# phrase (about 200 clips) is the disk driver's to check: the server here
# loses a graph cycle now and then even at 2048 frames (see
# tools/lib/soundserver.sh), about one clip in several hundred, which the
# channel cannot help.
source "$(dirname "$0")/lib.sh"
server_quantum=2048
source "$E2E_LIB/soundserver.sh"
: "${UNIT_TESTS:?}"

start_server
unset SDL_AUDIODRIVER
log=$WORK/unit.log
status=0
VANTOLI_TEST_MONITOR=e2e.monitor QT_QPA_PLATFORM=offscreen \
  "$UNIT_TESTS" --gtest_filter='SoundChannel.*:-SoundChannel.NoDeviceIsSilenceAndALaterPlayFindsOne:SoundChannel.EveryPhraseIsHeardWholeAndInOrder' >"$log" 2>&1 \
  || status=$?
grep -E '^\[ *(OK|FAILED|PASSED) *\]' "$log" || true
[ "$status" -eq 0 ] || fail "the channel's tests failed through the server (status $status): $(grep -B 5 -A 20 'Failure' "$log" | head -n 60; tail -n 30 "$log")"
grep -q "device open: the sound server's stream" "$log" || fail "the channel did not play to the server's stream"
# What was heard differs from what the channel handed over only where the
# graph lost cycles of its own (the tests fail otherwise); more than two such
# captures of the run's eight would leave too little heard to judge.
losses=$(grep -c '^server loss:' "$log" || true)
echo "captures the server's graph lost sound in: $losses"
grep '^server loss:' "$log" || true
[ "$losses" -le 2 ] || fail "the server's graph lost sound in $losses captures"
grep -q "device open: .*frames" "$log" && fail "the channel fell back to SDL with a server there"

# A desktop with the sound server and no SDL (a library that cannot be
# loaded stands first in the search path): the server's stream all the same,
# a phrase heard whole and in order, a cut heard where it was made.
mkdir -p "$WORK/no-sdl"
echo "not a library" > "$WORK/no-sdl/libSDL2-2.0.so.0"
log=$WORK/unit-no-sdl.log
status=0
LD_LIBRARY_PATH="$WORK/no-sdl${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" VANTOLI_TEST_MONITOR=e2e.monitor \
  QT_QPA_PLATFORM=offscreen "$UNIT_TESTS" \
  --gtest_filter='SoundChannel.PhrasePlaysInOrderWithTightJoins:SoundChannel.PlayFromAnotherThreadCutsOffAndBothReturn' \
  >"$log" 2>&1 || status=$?
grep -E '^\[ *(OK|FAILED|PASSED) *\]' "$log" || true
[ "$status" -eq 0 ] || fail "without SDL the channel's tests failed through the server (status $status): $(grep -B 5 -A 20 'Failure' "$log" | head -n 60; tail -n 30 "$log")"
grep -q "device open: the sound server's stream" "$log" || fail "without SDL the channel did not play to the server's stream: $(tail -n 20 "$log")"
echo "sound_channel: ok"
