#!/usr/bin/env python3
"""Writes bench/songs/*.mid: the General MIDI songs the render benchmark measures.

Five songs of different tempi and lengths (1 to 25 minutes), each with drums on channel 10: a pop song
with a sustain-pedal piano and a bent lead, a fast song on all 16 channels, a slow ballad of held pads,
a song that changes programs on every channel every bar, and a 25-minute song with tempo changes.
Run by hand (python3 tools/make_bench_songs.py [folder]); the output is committed.
"""
import os
import sys

from smf import TIME_SIGNATURE_4_4, bend, cc, note, program, setup, song, tempo, track

TPQ = 480
BAR = 4 * TPQ


class Lcg:
    """A fixed pseudo-random sequence, the same under every Python version."""

    def __init__(self, seed):
        self.x = seed & 0xFFFFFFFF

    def next(self, n):
        self.x = (self.x * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.x >> 8) % n


CHORDS = [(36, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [55, 59, 62]),
          (38, [62, 65, 69]), (40, [59, 64, 67])]


def chord(bar):
    return CHORDS[(bar * 5 // 3) % len(CHORDS)]


def drums(ev, bars, rng, density, start_bar=0):
    """Channel 10: kick, snare, hats on every step, cymbals and tom fills."""
    ch = 9
    setup(ev, ch, 0, 110, 64, 40, 0)
    step = TPQ // density
    per_bar = BAR // step
    for bar in range(start_bar, bars):
        base = bar * BAR
        for s in range(per_bar):
            t = base + s * step
            note(ev, ch, t, step // 2, 42 if s % 4 else 46, 60 + rng.next(40))
            if s % (per_bar // 4) == 0 and (s // (per_bar // 4)) % 2 == 0:
                note(ev, ch, t, step // 2, 36, 110)
            if s % (per_bar // 4) == 0 and (s // (per_bar // 4)) % 2 == 1:
                note(ev, ch, t, step // 2, 38, 100)
            if rng.next(6) == 0:
                note(ev, ch, t, step // 2, (35, 39, 54, 56, 69, 70)[rng.next(6)], 50 + rng.next(60))
        if bar % 8 == 7:
            for i, key in enumerate((50, 48, 47, 45, 43, 41)):
                note(ev, ch, base + 2 * TPQ + i * (TPQ // 3), TPQ // 3, key, 90 + rng.next(30))
        if bar % 8 == 0:
            note(ev, ch, base, TPQ, 49 if bar % 16 else 57, 110)


def bass(ev, ch, bars, prog, step_div, rng):
    setup(ev, ch, prog, 100, 64, 10, 0)
    step = TPQ // step_div
    for bar in range(bars):
        root, _ = chord(bar)
        for s in range(BAR // step):
            up = (0, 12, 7, 0, 10, 12, 7, 5)[s % 8]
            note(ev, ch, bar * BAR + s * step, step - 20, root + up, 90 + rng.next(30))


def sustain_piano(ev, ch, bars, prog, rng):
    """Broken chords with the pedal down for each bar and lifted just before the next."""
    setup(ev, ch, prog, 90, 40, 50, 20)
    eighth = TPQ // 2
    for bar in range(bars):
        base = bar * BAR
        cc(ev, ch, base, 64, 127, 1)
        _, tones = chord(bar)
        for s in range(8):
            key = tones[s % 3] + (12 if s >= 4 else 0)
            note(ev, ch, base + s * eighth, eighth - 30, key, 60 + rng.next(30))
        cc(ev, ch, base + BAR - 5, 64, 0, 3)


def bent_lead(ev, ch, bars, prog, rng, start_bar=0):
    """A melody of eighths and quarters; every fourth note slides up into its pitch."""
    setup(ev, ch, prog, 96, 80, 40, 30)
    cc(ev, ch, 0, 1, 30)
    t = start_bar * BAR
    end = bars * BAR
    i = 0
    while t < end:
        length = (TPQ // 2, TPQ, TPQ // 2, TPQ * 2)[rng.next(4)]
        _, tones = chord(t // BAR)
        key = tones[rng.next(3)] + 12
        if i % 4 == 0:
            for j in range(8):
                bend(ev, ch, t + j * 20, 8192 - 2048 + j * 256)
        note(ev, ch, t, length - 20, key, 80 + rng.next(40))
        if i % 4 == 0:
            bend(ev, ch, t + 200, 8192)
        t += length
        i += 1


def pad(ev, ch, bars, prog, chord_tone, pan):
    setup(ev, ch, prog, 70, pan, 90, 70)
    for bar in range(bars):
        _, tones = chord(bar)
        note(ev, ch, bar * BAR, BAR - 10, tones[chord_tone % 3] - 12 * (chord_tone // 3), 64)


def arpeggio(ev, ch, bars, prog, div, rng, pan=64):
    setup(ev, ch, prog, 80, pan, 60, 40)
    step = TPQ // div
    for bar in range(bars):
        _, tones = chord(bar)
        for s in range(BAR // step):
            key = tones[s % 3] + 12 * ((s // 3) % 2)
            note(ev, ch, bar * BAR + s * step, step - 10, key, 50 + rng.next(40))


def tempo_track(bpm, changes=()):
    ev = [(0, 0, tempo(60000000 // bpm)), (0, 0, TIME_SIGNATURE_4_4)]
    for bar, new_bpm in changes:
        ev.append((bar * BAR, 0, tempo(60000000 // new_bpm)))
    return track(ev)


def bench_song(meta, channels):
    return song([meta] + [track(ev) for ev in channels], TPQ)


def pop():
    """120 bpm, 3 minutes, 10 channels."""
    rng, bars = Lcg(1), 90
    ch = [[] for _ in range(10)]
    drums(ch[0], bars, rng, 2, 2)
    bass(ch[1], 1, bars, 33, 2, rng)
    sustain_piano(ch[2], 0, bars, 0, rng)
    bent_lead(ch[3], 3, bars, 80, rng, 8)
    pad(ch[4], 4, bars, 89, 0, 30)
    pad(ch[5], 5, bars, 89, 1, 98)
    arpeggio(ch[6], 6, bars, 4, 4, rng, 20)
    arpeggio(ch[7], 7, bars, 11, 2, rng, 110)
    pad(ch[8], 8, bars, 48, 2, 64)
    pad(ch[9], 10, bars, 52, 4, 64)
    return bench_song(tempo_track(120), ch)


def dense():
    """170 bpm, 2 minutes, all 16 channels, sixteenth notes and fast drums."""
    rng, bars = Lcg(2), 85
    ch = [[] for _ in range(16)]
    drums(ch[0], bars, rng, 4)
    bass(ch[1], 0, bars, 38, 4, rng)
    bent_lead(ch[2], 1, bars, 81, rng)
    sustain_piano(ch[3], 2, bars, 2, rng)
    idx = 4
    for c in (3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15):
        if c % 3 == 0:
            pad(ch[idx], c, bars, (c * 9) % 128, c % 6, (c * 17) % 128)
        else:
            arpeggio(ch[idx], c, bars, (c * 11) % 128, 4 if c % 2 else 2, rng, (c * 23) % 128)
        idx += 1
    return bench_song(tempo_track(170), ch)


def ballad():
    """70 bpm, 4 minutes, 8 channels: held pads and a pedalled piano."""
    rng, bars = Lcg(3), 70
    ch = [[] for _ in range(8)]
    drums(ch[0], bars, rng, 1, 4)
    bass(ch[1], 1, bars, 32, 1, rng)
    sustain_piano(ch[2], 0, bars, 1, rng)
    bent_lead(ch[3], 2, bars, 73, rng, 4)
    for i, c in enumerate((3, 4, 5, 6)):
        pad(ch[4 + i], c, bars, (88, 89, 91, 49)[i], i, 20 + 30 * i)
    return bench_song(tempo_track(70), ch)


def changes():
    """140 bpm, 1 minute, 12 channels, a new program on every channel every bar, bends throughout."""
    rng, bars = Lcg(4), 35
    ch = [[] for _ in range(12)]
    drums(ch[0], bars, rng, 2)
    for i in range(1, 12):
        c = i if i < 9 else i + 1
        arpeggio(ch[i], c, bars, i * 7, 2 if i % 2 else 4, rng, (i * 29) % 128)
        for bar in range(1, bars):
            program(ch[i], c, bar * BAR, rng.next(128))
            if i % 3 == 0:
                for j in range(16):
                    bend(ch[i], c, bar * BAR + j * 60, 8192 + (j - 8) * 400)
    return bench_song(tempo_track(140), ch)


def long_song():
    """25 minutes, 12 channels, tempo between 90 and 130 bpm."""
    rng = Lcg(5)
    bpm_changes = [(64 * k, (100, 130, 90, 120, 110)[k % 5]) for k in range(1, 12)]
    # bars played in 25 minutes at those tempi
    bars, seconds, bpm = 0, 0.0, 100
    table = dict(bpm_changes)
    while seconds < 25 * 60:
        bpm = table.get(bars, bpm)
        seconds += 240.0 / bpm
        bars += 1
    ch = [[] for _ in range(12)]
    drums(ch[0], bars, rng, 2, 1)
    bass(ch[1], 0, bars, 34, 2, rng)
    sustain_piano(ch[2], 1, bars, 0, rng)
    bent_lead(ch[3], 2, bars, 62, rng, 4)
    for i, c in enumerate((3, 4, 5, 6, 7, 8, 10, 11)):
        if i % 2:
            pad(ch[4 + i], c, bars, (50, 89, 94, 19)[i // 2], i, 10 + 15 * i)
        else:
            arpeggio(ch[4 + i], c, bars, (5, 25, 46, 108)[i // 2], 2, rng, 10 + 15 * i)
    return bench_song(tempo_track(100, bpm_changes), ch)


SONGS = {'pop': pop, 'dense': dense, 'ballad': ballad, 'changes': changes, 'long': long_song}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'bench')
    out = os.path.join(folder, 'songs')
    os.makedirs(out, exist_ok=True)
    for name, make in SONGS.items():
        with open(os.path.join(out, name + '.mid'), 'wb') as f:
            f.write(make())


if __name__ == '__main__':
    main()
