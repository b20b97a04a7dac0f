# Orca, the screen reader, for the end-to-end scripts; sourced after lib.sh.
# Orca runs in a home of its own inside $WORK, on the session's accessibility
# bus, and speaks through orca_speech.py, which makes no sound and writes
# each utterance as a line of $ORCA_SPOKEN. Orca's own debug log is
# $ORCA_LOG. ORCA_LANG sets Orca's locale (C.UTF-8: its words in English);
# ORCA_START_WAIT its start's deadline (60 s).
#   orca_setting NAME JSON sets one of Orca's settings, before start_orca
#                          (e.g. orca_setting enableKeyEcho false)
#   start_orca             starts Orca, returns once it has said it is on;
#                          marks first, so that what it says on starting
#                          (the active window, if any) counts as since then
#   orca_mark              what Orca says from now on is "since the mark"
#   orca_said              prints, a line each, what Orca said since the mark
#   wait_said REGEX [S]    waits (S seconds, 30 unless told) until a line
#                          since the mark matches the extended REGEX; else
#                          fails with what Orca said and whose fault it is:
#                          "the program did not answer Orca" or "Orca
#                          itself failed"
#   orca_failure           prints both of those so far; empty when neither
#   orca_errors            prints Orca's own failures so far, if any
#   orca_unanswered        prints Orca's calls the program did not answer
#   stop_orca              ends Orca (also done on exit: a script that sets
#                          its own EXIT trap calls stop_orca, then cleanup)

ORCA_E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Orca and the accessibility bus keep settings under the home and the XDG
# folders; these are the run's own, so the machine's are neither read nor
# changed.
export HOME=$WORK/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The bus was started before these were set; what it starts on demand
# (dconf, where the accessibility switch is kept) must get them too.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR DISPLAY \
  || fail "the session bus did not take the run's environment"

# The accessibility bus, started at log-in as a desktop's autostart entry
# does, so that a program started before Orca finds it already there.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi-bus.log" 2>&1 &
atspi_pid=$!
pids+=("$atspi_pid")
# Asking for the address before the name is taken would start a second
# launcher through the bus.
atspi_end=$(( $(date +%s) + 60 ))
until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus 2>/dev/null | grep -q true; do
  kill -0 "$atspi_pid" 2>/dev/null || fail "the accessibility bus launcher ended: $(cat "$WORK/at-spi-bus.log")"
  [ "$(date +%s)" -le "$atspi_end" ] || fail "no accessibility bus after 60 s: $(cat "$WORK/at-spi-bus.log")"
  sleep 0.1
done
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress 2>&1 | grep "unix:" >/dev/null \
  || fail "the accessibility bus has no address: $(cat "$WORK/at-spi-bus.log")"

# Orca's settings: speech only to the log, no sound, no braille display to
# look for, and otherwise Orca's defaults (desktop keys, verbose speech, key
# echo on, no tutorial messages). A settings file present is also what
# keeps Orca from treating the run as its first.
mkdir -p "$XDG_DATA_HOME/orca"
ln -sf "$ORCA_E2E_DIR/orca_speech.py" "$XDG_DATA_HOME/orca/orca_speech.py"
cat > "$XDG_DATA_HOME/orca/user-settings.conf" <<'JSON'
{
  "general": {
    "speechServerFactory": "orca_speech",
    "speechFactoryModules": ["orca_speech"],
    "speechServerInfo": null,
    "enableSpeech": true,
    "enableSound": false,
    "enableBraille": false,
    "enableMouseReview": false,
    "enableTutorialMessages": false,
    "speechVerbosityLevel": 1,
    "keyboardLayout": 1,
    "orcaModifierKeys": ["Insert", "KP_Insert"],
    "startingProfile": ["Default", "default"],
    "activeProfile": ["Default", "default"],
    "profile": ["Default", "default"]
  },
  "profiles": {"default": {"profile": ["Default", "default"]}},
  "pronunciations": {},
  "keybindings": {}
}
JSON

orca_setting() { # name, value as JSON
  /usr/bin/python3 - "$XDG_DATA_HOME/orca/user-settings.conf" "$1" "$2" <<'PY'
import json
import sys

path, name, value = sys.argv[1:]
with open(path) as f:
    prefs = json.load(f)
prefs["general"][name] = json.loads(value)
with open(path, "w") as f:
    json.dump(prefs, f, indent=2)
PY
}

# Orca declines to start while any other Orca of the same user runs, even
# one on another display and bus, as in runs side by side; for Orca alone
# that look finds none.
mkdir -p "$WORK/orca-bin"
cat > "$WORK/orca-bin/pgrep" <<STUB
#!/bin/sh
[ "\$*" = "-u $(id -u) -x orca" ] && exit 1
exec /usr/bin/pgrep "\$@"
STUB
chmod +x "$WORK/orca-bin/pgrep"

ORCA_LOG=$WORK/orca-debug.log
ORCA_SPOKEN=$WORK/orca-spoken.txt
ORCA_OUT=$WORK/orca.out
orca_pid=
orca_mark_line=0
: > "$ORCA_SPOKEN"

# A call of Orca's into the program that got no answer: the program's
# fault (busy or hung), not Orca's, though Orca logs it as an exception.
NO_ANSWER='Did not receive a reply|org\.freedesktop\.DBus\.Error\.NoReply'

# Orca's Python exceptions, each as its message and last frame.
orca_exceptions() {
  cat "$ORCA_LOG" "$ORCA_OUT" 2>/dev/null | awk '
    /^Traceback \(most recent call last\):/ { tb = 1; frame = ""; next }
    tb && /^  File / { frame = $0; next }
    tb && /^[^ \t]/ { print "exception: " $0 " (at" frame ")"; tb = 0 }'
}

# Calls into the program that Orca got no answer to.
orca_unanswered() {
  { orca_exceptions | grep -E "$NO_ANSWER" || true; } | sort -u | head -n 10 || true
}

# Orca's own failures: its exceptions other than unanswered calls, its
# crash handler, its hang watchdog, and utterances this module could not
# write down. Orca's "ERROR:" lines are left out: it writes them for
# ordinary states, such as no active window.
orca_errors() {
  {
    orca_exceptions | grep -v -E "$NO_ANSWER" || true
    grep -h -E 'TIMEOUT: something has hung|Fatal Python error|Segmentation fault|ORCA_SPEECH: not recorded' \
      "$ORCA_LOG" "$ORCA_OUT" 2>/dev/null || true
  } | sort -u | head -n 40 || true
}

# Why Orca is not working, if it is not, and whose fault that is: empty
# when it is working.
orca_failure() {
  local unanswered errors
  unanswered=$(orca_unanswered)
  [ -z "$unanswered" ] || printf 'the program did not answer Orca:\n%s\n' "$unanswered"
  errors=$(orca_errors)
  [ -z "$errors" ] || printf 'Orca itself failed:\n%s\n' "$errors"
  if [ -n "$orca_pid" ] && ! kill -0 "$orca_pid" 2>/dev/null; then
    echo "Orca itself failed: it ended; its output: $(tail -n 5 "$ORCA_OUT" 2>/dev/null | tr '\n' ' ')"
  fi
}

start_orca() {
  local start end
  [ -z "$orca_pid" ] || fail "start_orca: Orca already runs"
  orca_mark
  # A log of an earlier Orca would answer for this one until it is replaced.
  rm -f "$ORCA_LOG"
  start=$(date +%s%3N)
  # Orca's own words in English, the same on every machine.
  ORCA_SPOKEN_FILE=$ORCA_SPOKEN PATH="$WORK/orca-bin:$PATH" PYTHONDONTWRITEBYTECODE=1 \
    LANG=${ORCA_LANG:-C.UTF-8} LANGUAGE= LC_ALL= \
    orca --debug-file "$ORCA_LOG" >"$ORCA_OUT" 2>&1 &
  orca_pid=$!
  # Ready: its event loop runs (its last start-up line) and it has said
  # that it is on.
  end=$(( $(date +%s) + ${ORCA_START_WAIT:-60} ))
  local log
  while :; do
    # One reading of the log for every question asked of it.
    log=$(cat "$ORCA_LOG" 2>/dev/null || true)
    grep -q 'ORCA: Starting ATSPI registry' <<<"$log" && [ -n "$(orca_said)" ] && break
    # Its speech set up without this module: nothing will be written down.
    if grep -q 'SPEECH: Initialized' <<<"$log" && ! grep -q 'SPEECH: Using speech server factory: orca_speech' <<<"$log"; then
      fail "Orca did not take orca_speech.py as its speech server: $(orca_failure) $(grep -E 'SPEECH:' <<<"$log" | head -n 5 | tr '\n' ' ')"
    fi
    if ! kill -0 "$orca_pid" 2>/dev/null || [ "$(date +%s)" -gt "$end" ]; then
      fail "Orca did not start within ${ORCA_START_WAIT:-60} s: $(orca_failure) output: $(tail -n 20 "$ORCA_OUT" | tr '\n' ' ') log end: $(tail -n 5 "$ORCA_LOG" 2>/dev/null | tr '\n' ' ')"
    fi
    sleep 0.1
  done
  echo "Orca ready after $(( $(date +%s%3N) - start )) ms"
}

# Orca 43 kills itself (SIGKILL) when stopped while no window is active, as
# just after the program's window closed: its goodbye needs an active script.
# Said on stderr, not failed: not the program's fault.
stop_orca() {
  local end rc=0
  [ -n "$orca_pid" ] || return 0
  if kill -0 "$orca_pid" 2>/dev/null; then
    kill -TERM "$orca_pid" 2>/dev/null || true
    end=$(( $(date +%s) + 30 ))
    while kill -0 "$orca_pid" 2>/dev/null && [ "$(date +%s)" -le "$end" ]; do sleep 0.1; done
    if kill -0 "$orca_pid" 2>/dev/null; then
      echo "Orca did not end within 30 s of SIGTERM; killed" >&2
      kill -KILL "$orca_pid" 2>/dev/null || true
    fi
  fi
  wait "$orca_pid" 2>/dev/null || rc=$?
  [ "$rc" -eq 0 ] || echo "Orca ended with status $rc" >&2
  orca_pid=
}

orca_mark() { orca_mark_line=$(wc -l < "$ORCA_SPOKEN"); }

orca_said() { tail -n +"$((orca_mark_line + 1))" "$ORCA_SPOKEN"; }

# Whole output read (no -q): an early exit would fail the pipe.
said_matches() { orca_said | grep -E -- "$1" >/dev/null; }

wait_said() { # extended regex, seconds
  local end=$(( $(date +%s) + ${2:-30} )) failure complaints
  while [ "$(date +%s)" -le "$end" ]; do
    said_matches "$1" && return 0
    # A dead Orca says nothing more.
    kill -0 "$orca_pid" 2>/dev/null || break
    sleep 0.1
  done
  said_matches "$1" && return 0
  failure=$(orca_failure)
  # Orca's complaints about what the program gave it.
  complaints=$(grep -h -m 5 'bad content sent to speak' "$ORCA_LOG" 2>/dev/null | sed 's/^/Orca: /' || true)
  fail "Orca did not say /$1/ within ${2:-30} s; it said: $(orca_said | tr '\n' '|')
${failure:-Orca reports no failure of its own.}${complaints:+
$complaints}"
}

# Orca first: it speaks its goodbye while the display and buses still exist.
trap 'stop_orca; cleanup' EXIT
