#!/usr/bin/env python3
"""Measures the 21 voice clips: tone, clicks, rhythm and loudness.

For each clip: the pitch track of its voiced part (Praat's autocorrelation
tracker, Debian package praat), in semitones re 100 Hz; whether it carries its
tone as the syllable is said alone; the level of the first and last 3 ms of
its sound (a click when loud against digital silence); the lead-in and tail
of near-silence; and its loudness. Prints a Markdown table and the goals that
are not met; exits 1 if any is not.

Goals: level tones (1) move at most 1.5 st; rising tones (2) rise at least 3;
low tones (3) reach at least 3 st below the level tones' mean and rise at
least 2 out of their lowest point; falling tones (4) fall at least 5; the set
spans at least 7 st; first and last 3 ms below -26 dBFS; lead-in 20-60 ms,
tail at most 40 ms; RMS within +-1 dB of the set's median.

Usage: tools/voice_report.py [clip-dir]     (author time only)
"""
import array
import math
import os
import statistics
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_clips import NEAR_SILENCE, SYLLABLES  # noqa: E402  (pinyin with tone digits)

PRAAT_SCRIPT = """
form Pitch
  sentence file
endform
s = Read from file: file$
p = To Pitch (ac): 0.005, 60, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, 400
n = Get number of frames
for i to n
  t = Get time from frame number: i
  f = Get value in frame: i, "Hertz"
  appendInfoLine: fixed$(t, 4), " ", f
endfor
"""
EDGE_S = 0.003
SILENCE = 0.001      # -60 dBFS: below it a sample is silence


def samples(path):
    with wave.open(path) as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        data = array.array("h", w.readframes(w.getnframes()))
    assert width == 2
    if sys.byteorder == "big":
        data.byteswap()
    mono = [sum(data[i:i + channels]) / channels / 32768.0 for i in range(0, len(data), channels)]
    return rate, channels, mono


def db(values):
    if not values:
        return -120.0
    rms = math.sqrt(sum(v * v for v in values) / len(values))
    return 20 * math.log10(rms) if rms > 0 else -120.0


def spans(mono):
    """The sound against digital silence (samples above -60 dBFS), where a
    click would be, and the voice (samples from 1% of full scale up), whose
    lead-in and tail make the rhythm."""
    def first_last(threshold):
        above = [i for i, v in enumerate(mono) if abs(v) >= threshold]
        return (above[0], above[-1] + 1) if above else (0, len(mono))
    return first_last(SILENCE), first_last(NEAR_SILENCE)


def pitch_track(path):
    with tempfile.NamedTemporaryFile("w", suffix=".praat", delete=False) as f:
        f.write(PRAAT_SCRIPT)
        script = f.name
    try:
        out = subprocess.run(["praat", "--run", script, path], check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(script)
    # The syllable's one voiced stretch: the longest run of voiced frames. The
    # noise of a burst or a hiss (k, s) can pass for a few voiced frames of
    # its own, apart from the vowel.
    runs, run = [], []
    for line in out.splitlines():
        t, f0 = line.split()
        if f0 == "--undefined--":
            if run:
                runs.append(run)
            run = []
        else:
            run.append((float(t), 12 * math.log2(float(f0) / 100.0)))
    if run:
        runs.append(run)
    return max(runs, key=len) if runs else []


def measure(path, pinyin):
    rate, channels, mono = samples(path)
    (start, end), (voice_start, voice_end) = spans(mono)
    edge = int(rate * EDGE_S)
    track = pitch_track(path)
    st = [s for _, s in track]
    # The ends of a track are where the voice starts and stops: a quarter of
    # the voiced time at each end gives the direction, robust to one frame.
    q = max(1, len(st) // 4)
    first, last = statistics.median(st[:q]), statistics.median(st[-q:])
    low, high = min(st), max(st)
    return {
        "clip": os.path.basename(path), "pinyin": pinyin, "tone": int(pinyin[-1]),
        "format": f"{rate} Hz {'stereo' if channels == 2 else 'mono'}",
        "first": first, "last": last, "min": low, "max": high,
        "rise_from_low": last - low,
        "head_db": db(mono[start:start + edge]), "tail_db": db(mono[end - edge:end]),
        "lead_ms": 1000 * voice_start / rate, "tail_ms": 1000 * (len(mono) - voice_end) / rate,
        "rms_db": db(mono[voice_start:voice_end]), "length_ms": 1000 * len(mono) / rate,
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    # Absolute: Praat reads a relative path from its script's folder.
    clip_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "clips"))
    rows = [measure(os.path.join(clip_dir, f"WAV{n}.wav"), pinyin) for n, (pinyin, _) in enumerate(SYLLABLES, 1)]
    level_mean = statistics.mean(r["first"] for r in rows if r["tone"] == 1)
    rms_median = statistics.median(r["rms_db"] for r in rows)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)
        return "" if ok else " ✗"

    print("| clip | syllable | tone | pitch first → last (st re 100 Hz) | min–max | tone carried | "
          "first / last 3 ms (dBFS) | lead-in / tail (ms) | RMS (dB) |")
    print("|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        name, tone = r["clip"], r["tone"]
        moved = r["max"] - r["min"]
        if tone == 1:
            verdict = f"level, moves {moved:.1f}" + check(moved <= 1.5, f"{name}: level tone moves {moved:.1f} st")
        elif tone == 2:
            rise = r["last"] - r["first"]
            verdict = f"rises {rise:.1f}" + check(rise >= 3, f"{name}: rising tone rises {rise:.1f} st")
        elif tone == 3:
            depth = level_mean - r["min"]
            verdict = f"{depth:.1f} below level, rises {r['rise_from_low']:.1f}" + check(
                depth >= 3 and r["rise_from_low"] >= 2,
                f"{name}: low tone {depth:.1f} st below the level tones, rises {r['rise_from_low']:.1f}")
        else:
            fall = r["first"] - r["last"]
            verdict = f"falls {fall:.1f}" + check(fall >= 5, f"{name}: falling tone falls {fall:.1f} st")
        edges = f"{r['head_db']:.0f} / {r['tail_db']:.0f}" + check(
            r["head_db"] < -26 and r["tail_db"] < -26, f"{name}: clicks ({r['head_db']:.0f} / {r['tail_db']:.0f} dBFS)")
        rhythm = f"{r['lead_ms']:.0f} / {r['tail_ms']:.0f}" + check(
            20 <= r["lead_ms"] <= 60 and r["tail_ms"] <= 40,
            f"{name}: lead-in {r['lead_ms']:.0f} ms, tail {r['tail_ms']:.0f} ms")
        loud = f"{r['rms_db']:.1f}" + check(abs(r["rms_db"] - rms_median) <= 1,
                                          f"{name}: RMS {r['rms_db']:.1f} dB against {rms_median:.1f}")
        print(f"| {name} | {r['pinyin']} | {tone} | {r['first']:.1f} → {r['last']:.1f} | "
              f"{r['min']:.1f}–{r['max']:.1f} | {verdict} | {edges} | {rhythm} | {loud} |")
    span = max(r["max"] for r in rows) - min(r["min"] for r in rows)
    print(f"\nThe set spans {span:.1f} semitones" + check(span >= 7, f"the set spans {span:.1f} st") + ".")
    if failures:
        print(f"\n{len(failures)} goals not met:")
        for f in failures:
            print(f"- {f}")
        return 1
    print("\nEvery goal met.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
