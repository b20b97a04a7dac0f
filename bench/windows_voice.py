#!/usr/bin/env python3
"""The Windows voice path's delays, from a recording made outside Wine.

  windows_voice.py record RAW STAMPS      parec's stream on stdin: writes the
                                          samples, and the wall-clock time each
                                          piece arrived ("BYTE MICROSECONDS")
  windows_voice.py judge RAW STAMPS MARKS CAPTURE_CLIPS
                                          the moments voice_bench --marks
                                          printed, found in the recording

Ticks come in rounds of three (the device closed, open, opened a second
ahead); a tick's delay runs to the arrival of the first sample that is not
silence, so it includes the recorder's own 2 ms."""
import array
import bisect
import os
import subprocess
import sys
import tempfile
import time


def record(raw_path, stamps_path):
    with open(raw_path, 'wb') as raw, open(stamps_path, 'w') as stamps:
        total = 0
        while True:
            piece = os.read(0, 768)
            if not piece:
                return
            now = time.time()
            raw.write(piece)
            total += len(piece)
            stamps.write(f'{total} {int(now * 1e6)}\n')


def judge(raw_path, stamps_path, marks_path, capture_clips):
    samples = array.array('h')
    with open(raw_path, 'rb') as f:
        samples.frombytes(f.read())
    ends, times = [], []
    for line in open(stamps_path):
        end, at = line.split()
        ends.append(int(end) // 2)
        times.append(int(at))
    marks = [line.split()[1:] for line in open(marks_path) if line.startswith('mark ')]

    def first_index_after(t):
        # The first sample of the first piece that arrived at or after t.
        k = bisect.bisect_left(times, t)
        return ends[k - 1] if k > 0 else 0, k

    def first_sound_after(t):
        i, k = first_index_after(t)
        while i < len(samples) and samples[i] == 0:
            i += 1
        if i >= len(samples):
            return None
        k = bisect.bisect_right(ends, i)
        return (times[k] - t) / 1000

    kinds = ['device closed', 'device open', 'opened a second ahead']
    delays = {kind: [] for kind in kinds}
    ticks = 0
    for what, at in marks:
        at = int(at)
        if what == 'tick':
            delays[kinds[ticks % 3]].append(first_sound_after(at))
            ticks += 1
        elif what == 'phrase':
            start, _ = first_index_after(at)
            with tempfile.NamedTemporaryFile(suffix='.raw') as part:
                part.write(samples[start:start + 48000 * 2 * 5].tobytes())
                part.flush()
                found = [tuple(map(int, l.split())) for l in
                         subprocess.run([capture_clips, part.name], check=True, capture_output=True,
                                        text=True).stdout.split('\n') if l][:8]
            lengths = {}
            for clip, _ in found:
                if clip not in lengths:
                    with tempfile.NamedTemporaryFile(suffix='.raw') as c:
                        subprocess.run([capture_clips, '--convert', str(clip), c.name], check=True)
                        lengths[clip] = os.path.getsize(c.name) / 4 / 48
            gaps = [b_at - (a_at + lengths[a]) for (a, a_at), (b, b_at) in zip(found, found[1:])]
            print(f'the time phrase: {len(found)} of 8 clips heard whole; silence added at the joins, ms: ' +
                  ' '.join(f'{g:.0f}' for g in gaps) + ' (target <= 10; 1 ms resolution)')
    for kind in kinds:
        values = sorted(v for v in delays[kind] if v is not None)
        missing = len(delays[kind]) - len(values)
        if values:
            print(f'tick to first sample, {kind}, ms: ' + ' '.join(f'{v:.1f}' for v in delays[kind] if v is not None) +
                  f'\n  median {values[len(values) // 2]:.1f}, max {values[-1]:.1f}' +
                  (f', {missing} not heard' if missing else ''))


if __name__ == '__main__':
    if sys.argv[1] == 'record':
        record(sys.argv[2], sys.argv[3])
    else:
        judge(*sys.argv[2:6])
