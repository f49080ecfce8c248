#!/usr/bin/env python3
"""Writes data/demo/demo.mid: the bundled demo song, a short General MIDI piece.

Thirteen bars of 4/4 at 120 beats per minute (26 seconds): a square-wave lead, an arpeggiated
electric piano, a synth bass, a warm pad and drums on channel 10, over C - Am - F - G.
Run by hand (python3 tools/make_demo_song.py); the output is committed.
"""
import os
import sys

from smf import TIME_SIGNATURE_4_4, cc, note, setup, song, tempo, track, track_name

TPQ = 480            # ticks per quarter note
BAR = 4 * TPQ
TEMPO_US = 500000    # 120 beats per minute


# Chords per bar (root note of the bass and the three chord tones).
PROGRESSION = [
    (36, [60, 64, 67]),  # C
    (45, [57, 60, 64]),  # Am
    (41, [57, 60, 65]),  # F
    (43, [55, 59, 62]),  # G
]
BARS = 12


def chord_of(bar):
    return PROGRESSION[bar % 4]


def meta_track():
    ev = [(0, 0, track_name('Korvil demo')), (0, 0, tempo(TEMPO_US)), (0, 0, TIME_SIGNATURE_4_4)]
    return track(ev)


def lead_track():
    ch = 0
    ev = [(0, 0, track_name('Lead'))]
    setup(ev, ch, 80, 84, 64, 40, 20)
    # (beat offset in eighths, length in eighths, note); one phrase per two bars, entering at bar 4.
    phrases = [
        [(0, 2, 72), (2, 1, 74), (3, 1, 76), (4, 2, 79), (6, 2, 76), (8, 3, 69), (11, 1, 72), (12, 4, 76)],
        [(0, 2, 77), (2, 1, 76), (3, 1, 74), (4, 2, 72), (6, 2, 74), (8, 3, 74), (11, 1, 76), (12, 4, 79)],
        [(0, 1, 79), (1, 1, 77), (2, 2, 76), (4, 2, 74), (6, 2, 72), (8, 2, 72), (10, 2, 76), (12, 4, 81)],
        [(0, 2, 81), (2, 2, 79), (4, 2, 77), (6, 2, 76), (8, 4, 74), (12, 2, 71), (14, 2, 74)],
    ]
    eighth = TPQ // 2
    for i, phrase in enumerate(phrases):
        base = (4 + 2 * i) * BAR
        for off, length, key in phrase:
            note(ev, ch, base + off * eighth, length * eighth - 20, key, 100 if off % 4 == 0 else 88)
    note(ev, ch, BARS * BAR, BAR, 72, 96)  # the closing note
    return track(ev)


def piano_track():
    ch = 1
    ev = [(0, 0, track_name('Piano'))]
    setup(ev, ch, 4, 78, 44, 50, 30)
    sixteenth = TPQ // 4
    for bar in range(BARS):
        _, tones = chord_of(bar)
        pattern = [tones[0], tones[1], tones[2], tones[1] + 12 if tones[1] + 12 < 84 else tones[1]]
        for step in range(16):
            key = pattern[step % 4] + (12 if step >= 8 and step % 4 == 2 else 0)
            note(ev, ch, bar * BAR + step * sixteenth, sixteenth * 2, key, 70 if step % 4 == 0 else 56)
    for key in (60, 64, 67, 72):
        note(ev, ch, BARS * BAR, BAR, key, 72)
    return track(ev)


def bass_track():
    ch = 2
    ev = [(0, 0, track_name('Bass'))]
    setup(ev, ch, 38, 96, 64, 10)
    eighth = TPQ // 2
    for bar in range(2, BARS):
        root, _ = chord_of(bar)
        for step, (off, up) in enumerate([(0, 0), (3, 0), (4, 12), (6, 7)]):
            note(ev, ch, bar * BAR + off * eighth, eighth * (2 if step < 3 else 1) - 30, root + up, 104)
    note(ev, ch, BARS * BAR, BAR, 36, 100)
    return track(ev)


def pad_track():
    ch = 3
    ev = [(0, 0, track_name('Pad'))]
    setup(ev, ch, 89, 60, 84, 80, 60)
    for bar in range(BARS):
        _, tones = chord_of(bar)
        for key in tones:
            note(ev, ch, bar * BAR, BAR - 10, key - 12, 60)
    return track(ev)


def drum_track():
    ch = 9
    ev = [(0, 0, track_name('Drums'))]
    cc(ev, ch, 0, 7, 100)
    cc(ev, ch, 0, 91, 30)
    eighth = TPQ // 2
    for bar in range(2, BARS):
        base = bar * BAR
        for step in range(8):
            t = base + step * eighth
            note(ev, ch, t, eighth // 2, 42, 70 if step % 2 == 0 else 50)      # closed hi-hat
            if step in (0, 3, 4):
                note(ev, ch, t, eighth // 2, 36, 110)                          # kick
            if step in (2, 6):
                note(ev, ch, t, eighth // 2, 38, 100)                          # snare
        if bar % 4 == 3:
            for step, key in enumerate((45, 47, 48, 50)):                      # tom fill
                note(ev, ch, base + 3 * TPQ + step * (TPQ // 4), TPQ // 4, key, 96)
    note(ev, ch, 2 * BAR, TPQ, 49, 100)     # crash where the beat comes in
    note(ev, ch, BARS * BAR, TPQ, 49, 110)  # and on the closing chord
    note(ev, ch, BARS * BAR, TPQ, 36, 110)
    return track(ev)


def main():
    tracks = [meta_track(), lead_track(), piano_track(), bass_track(), pad_track(), drum_track()]
    # the project's data folder, or the one named on the command line
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data')
    out = os.path.join(data, 'demo', 'demo.mid')
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, 'wb') as f:
        f.write(song(tracks, TPQ))


if __name__ == '__main__':
    main()
