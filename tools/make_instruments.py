#!/usr/bin/env python3
"""Writes Korvil's instrument set: data/inst/ (default.txt, 000.txt to 127.txt, a few bank
variations and a shared file that variations load), the English instrument names in
data/lang/English/instName/ and the percussion maps in data/percmap/.

Run by hand from the source folder after changing a sound; the output is committed:
    python3 tools/make_instruments.py

Each sound is described in musical terms (attack, decay and release times in milliseconds, filter
frequencies in Hz) and turned into the per-millisecond rates the instrument files hold. Every file
written stays inside the ranges that the loader's parameter checks accept; the script refuses to
write one that does not.
"""
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# The data folder to write: the project's own, or the one named on the command line (the check that the
# committed files are current writes into a scratch folder).
DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
INST_DIR = os.path.join(DATA, "inst")
NAME_DIR = os.path.join(DATA, "lang", "English", "instName")
PERC_DIR = os.path.join(DATA, "percmap")

# Oscillator waves. SINE is stored as 0: the loader turns it into a square filtered at its own
# fundamental.
SINE, SQUARE, TRI_UP, TRI_DN, SAW, NOISE = 0, 1, 2, 3, 4, 5

SILENCE = 0.003

KEYS = ["attackspeed", "attackstart", "attackislin", "decayspeed", "decaystyle", "sustainlevel",
        "releasespeed", "releaseislin", "oscwave", "lpusing", "lpfreqmax", "lpfreqmin", "lpfreqnote",
        "lpresonance", "lpenvlink", "lpvelratio", "lpvelcurve", "volboost", "distlevel", "distaftervol",
        "noisebasefreq", "modtofreq", "modtovol", "modautodepth", "modautodelay"]

# Loudness by wave, so that families sit together in a mix (squares and saws are the loudest).
WAVE_GAIN = {SINE: 1.4, SQUARE: 0.9, TRI_UP: 1.5, TRI_DN: 1.5, SAW: 1.5, NOISE: 1.8}


# ---- envelope shapes -----------------------------------------------------------------------------
def attack(ms):
    """A linear rise from silence over `ms` milliseconds (0 starts at full level)."""
    if ms <= 0:
        return dict(attackspeed=1, attackstart=1, attackislin=1)
    return dict(attackspeed=1.0 / ms, attackstart=0, attackislin=1)


def swell(ms, start=0.02):
    """An exponential rise from `start` to full level over `ms` milliseconds (pads, strings)."""
    return dict(attackspeed=(1.0 / start) ** (1.0 / ms), attackstart=start, attackislin=0)


def fade(half_ms, sustain=0.0):
    """Decay towards 0 with a half-life of `half_ms`; stops at `sustain` (0: the note dies away)."""
    return dict(decaystyle=0, decayspeed=0.5 ** (1.0 / half_ms), sustainlevel=sustain)


def settle(ms, sustain):
    """Decay that closes the gap to `sustain` with a time constant of `ms` milliseconds."""
    return dict(decaystyle=2, decayspeed=1.0 - math.exp(-1.0 / ms), sustainlevel=sustain)


def hold():
    """No decay: the note keeps its full level while held (organs)."""
    return dict(decaystyle=0, decayspeed=0.999, sustainlevel=1)


def release(ms):
    """Fall from full level to silence in `ms` milliseconds after the note off."""
    if ms <= 1:
        return dict(releasespeed=1, releaseislin=1)
    return dict(releasespeed=SILENCE ** (1.0 / ms), releaseislin=0)


# ---- filter, distortion, noise, modulation ------------------------------------------------------
def no_filter():
    return dict(lpusing=0, lpfreqmax=0, lpfreqmin=0, lpfreqnote=0, lpresonance=1, lpenvlink=0,
                lpvelratio=0, lpvelcurve=0)


def fixed_lp(hz, res=1.0, vel=0.0, curve=2.0):
    """A fixed cutoff (soft notes darker by `vel`)."""
    return dict(lpusing=1, lpfreqmax=hz, lpfreqmin=0, lpfreqnote=0, lpresonance=res, lpenvlink=0,
                lpvelratio=vel, lpvelcurve=curve)


def track_lp(times, plus=0.0, res=1.0, vel=0.0, curve=2.0):
    """A cutoff that follows the note: `times` x the note's frequency plus `plus` Hz."""
    return dict(lpusing=1, lpfreqmax=plus, lpfreqmin=0, lpfreqnote=times, lpresonance=res, lpenvlink=0,
                lpvelratio=vel, lpvelcurve=curve)


def env_lp(low, high, times=0.0, res=1.0, vel=0.3, curve=2.0):
    """A cutoff that follows the envelope from `low` (silent) to `high` (full level), plus
    `times` x the note's frequency."""
    return dict(lpusing=1, lpfreqmax=high, lpfreqmin=low, lpfreqnote=times, lpresonance=res, lpenvlink=1,
                lpvelratio=vel, lpvelcurve=curve)


def dist(level=0.0, after=1.0):
    return dict(distlevel=level, distaftervol=after)


def mod(freq=1.0, vol=0.0, auto=0.0, delay=0.0):
    """`freq`: share of the modulation wheel's vibrato; `vol`: tremolo depth; `auto`, `delay`: the
    automatic vibrato (and tremolo) that fades in after `delay` seconds of a held note."""
    return dict(modtofreq=freq, modtovol=vol / 2.0, modautodepth=auto, modautodelay=delay)


def inst(wave, env, decay, rel, lp=None, volume=1.0, distortion=None, noise=0.0, modulation=None):
    d = dict(oscwave=wave, noisebasefreq=noise)
    d.update(env)
    d.update(decay)
    d.update(rel)
    d.update(lp if lp is not None else no_filter())
    d.update(distortion if distortion is not None else dist())
    d.update(modulation if modulation is not None else mod())
    d["volboost"] = volume * WAVE_GAIN[wave]
    return d


# ---- the General MIDI set --------------------------------------------------------------------------
def piano(wave, half, lp, volume=1.0, modulation=None, rel=220):
    return inst(wave, attack(2), fade(half), release(rel), lp, volume, modulation=modulation)


def mallet(wave, half, lp=None, volume=1.0, modulation=None, rel=180):
    return inst(wave, attack(1), fade(half), release(rel), lp, volume, modulation=modulation)


def organ(wave, lp=None, volume=0.8, modulation=None, att=6, rel=60, decay=None):
    return inst(wave, attack(att), decay or hold(), release(rel), lp, volume,
                modulation=modulation or mod(1.0, 0.0, 0.0, 0.0))


def pluck(wave, half, lp, volume=1.0, distortion=None, sustain=0.0, rel=150, modulation=None):
    return inst(wave, attack(1), fade(half, sustain), release(rel), lp, volume, distortion,
                modulation=modulation or mod(1.0, 0.0, 0.15, 0.6))


def bass(wave, half, lp, volume=1.1, sustain=0.0, rel=90, att=2, modulation=None):
    return inst(wave, attack(att), fade(half, sustain), release(rel), lp, volume,
                modulation=modulation or mod(0.6))


def bowed(wave, swell_ms, lp, volume=0.9, sustain=0.85, rel=350, modulation=None):
    return inst(wave, swell(swell_ms), settle(400, sustain), release(rel), lp, volume,
                modulation=modulation or mod(1.0, 0.0, 0.35, 0.35))


def brass(wave, att, lp, volume=0.95, sustain=0.8, rel=120, modulation=None):
    return inst(wave, attack(att), settle(250, sustain), release(rel), lp, volume,
                modulation=modulation or mod(1.0, 0.0, 0.3, 0.45))


def reed(wave, lp, volume=0.95, att=25, sustain=0.85, rel=90, modulation=None):
    return inst(wave, attack(att), settle(200, sustain), release(rel), lp, volume,
                modulation=modulation or mod(1.0, 0.1, 0.35, 0.35))


def pipe(wave, lp=None, volume=1.0, att=40, sustain=0.8, rel=110, modulation=None):
    return inst(wave, attack(att), settle(300, sustain), release(rel), lp, volume,
                modulation=modulation or mod(1.0, 0.15, 0.4, 0.3))


def lead(wave, lp=None, volume=0.85, sustain=0.9, rel=70, distortion=None, modulation=None, att=3):
    return inst(wave, attack(att), settle(120, sustain), release(rel), lp, volume, distortion,
                modulation=modulation or mod(1.0, 0.0, 0.3, 0.5))


def pad(wave, swell_ms, lp, volume=0.85, sustain=0.9, rel=900, modulation=None):
    return inst(wave, swell(swell_ms), settle(800, sustain), release(rel), lp, volume,
                modulation=modulation or mod(1.0, 0.2, 0.3, 0.8))


def noisy(noise_hz, env, decay, rel, lp=None, volume=1.0, modulation=None):
    return inst(NOISE, env, decay, release(rel), lp, volume, noise=noise_hz, modulation=modulation or mod(0.0))


def programs():
    P = {}
    # Piano: struck, bright at first, dying away.
    P[0] = ("Acoustic Grand Piano", piano(SQUARE, 900, env_lp(250, 3200, 1.5, 0.9, 0.5)))
    P[1] = ("Bright Acoustic Piano", piano(SAW, 800, env_lp(400, 5200, 2.0, 0.9, 0.4)))
    P[2] = ("Electric Grand Piano", piano(SAW, 1000, env_lp(300, 2600, 2.5, 1.2, 0.4)))
    P[3] = ("Honky-tonk Piano", piano(SAW, 750, env_lp(400, 3800, 2.0, 1.0, 0.3), 1.0,
                                      mod(1.0, 0.0, 0.25, 0.0)))
    P[4] = ("Electric Piano 1", piano(SINE, 1300, None, 1.0, mod(0.3, 0.25, 0.4, 0.2), rel=300))
    P[5] = ("Electric Piano 2", piano(TRI_UP, 1100, track_lp(4.0, 400, 1.0, 0.4), 1.0,
                                      mod(0.3, 0.3, 0.5, 0.0), rel=280))
    P[6] = ("Harpsichord", inst(SQUARE, attack(1), fade(500), release(120),
                                track_lp(6.0, 1500, 1.3), 0.8))
    P[7] = ("Clavinet", inst(SQUARE, attack(1), fade(350, 0.0), release(60),
                             env_lp(500, 4500, 1.0, 3.0, 0.5), 0.85))
    # Chromatic percussion: mallets and bells, short and clear.
    P[8] = ("Celesta", mallet(SINE, 450, None, 1.0))
    P[9] = ("Glockenspiel", mallet(SINE, 380, None, 1.0, rel=250))
    P[10] = ("Music Box", mallet(TRI_UP, 420, track_lp(3.0, 300), 1.0))
    P[11] = ("Vibraphone", mallet(SINE, 1500, None, 1.0, mod(0.05, 0.5, 1.0, 0.0), rel=600))
    P[12] = ("Marimba", mallet(SINE, 160, None, 1.1, rel=80))
    P[13] = ("Xylophone", mallet(TRI_DN, 110, track_lp(3.0, 500), 1.0, rel=60))
    P[14] = ("Tubular Bells", mallet(SQUARE, 1600, env_lp(300, 3000, 2.0, 2.0, 0.3), 0.8, rel=900))
    P[15] = ("Dulcimer", mallet(SAW, 600, env_lp(300, 3500, 1.5, 1.5, 0.4), 0.9, rel=250))
    # Organ: full level while the key is down, quick to stop.
    P[16] = ("Drawbar Organ", organ(SQUARE, track_lp(3.0, 200, 0.8)))
    P[17] = ("Percussive Organ", organ(SQUARE, track_lp(4.0, 400, 1.0), decay=settle(150, 0.65)))
    P[18] = ("Rock Organ", organ(SAW, track_lp(3.0, 600, 1.1), 0.8, mod(0.4, 0.3, 0.5, 0.0)))
    P[19] = ("Church Organ", organ(SQUARE, track_lp(5.0, 300, 0.8), 0.8, att=60, rel=400))
    P[20] = ("Reed Organ", organ(SAW, track_lp(2.0, 300, 1.0), 0.75, att=30, rel=120))
    P[21] = ("Accordion", organ(SAW, track_lp(3.0, 500, 1.2), 0.75, mod(0.6, 0.25, 0.6, 0.0), att=25, rel=90))
    P[22] = ("Harmonica", organ(SQUARE, track_lp(2.0, 700, 1.5), 0.8, mod(1.0, 0.15, 0.5, 0.3), att=20, rel=80,
                                decay=settle(200, 0.8)))
    P[23] = ("Tango Accordion", organ(SAW, track_lp(4.0, 400, 1.2), 0.75, mod(0.6, 0.35, 0.7, 0.0), att=25,
                                      rel=90))
    # Guitar: plucked, bright attack that darkens.
    P[24] = ("Acoustic Guitar (nylon)", pluck(TRI_UP, 600, env_lp(300, 2500, 1.5, 1.0, 0.4), 1.0))
    P[25] = ("Acoustic Guitar (steel)", pluck(SAW, 650, env_lp(400, 4200, 1.5, 1.2, 0.4), 0.95))
    P[26] = ("Electric Guitar (jazz)", pluck(SINE, 900, None, 1.0, rel=200))
    P[27] = ("Electric Guitar (clean)", pluck(SQUARE, 850, env_lp(400, 3200, 1.0, 1.3, 0.3), 0.9))
    P[28] = ("Electric Guitar (muted)", pluck(SQUARE, 90, fixed_lp(1400, 1.2, 0.4), 1.0, rel=40))
    P[29] = ("Overdriven Guitar", pluck(SAW, 2500, track_lp(5.0, 800, 1.2), 0.8, dist(0.55, 0.8), 0.35, 120))
    P[30] = ("Distortion Guitar", pluck(SQUARE, 3000, track_lp(4.0, 900, 1.3), 0.75, dist(0.85, 0.45), 0.5, 120))
    P[31] = ("Guitar Harmonics", pluck(SINE, 500, None, 1.0, rel=250))
    # Bass: low, round, no vibrato unless asked.
    P[32] = ("Acoustic Bass", bass(SINE, 700, None, 1.25))
    P[33] = ("Electric Bass (finger)", bass(TRI_UP, 900, track_lp(3.0, 150, 1.0, 0.4), 1.2, 0.0))
    P[34] = ("Electric Bass (pick)", bass(SAW, 800, env_lp(150, 1800, 1.0, 1.2, 0.3), 1.05))
    P[35] = ("Fretless Bass", bass(SINE, 1400, None, 1.25, 0.25, 140, att=8, modulation=mod(1.0, 0.0, 0.25, 0.4)))
    P[36] = ("Slap Bass 1", bass(SQUARE, 450, env_lp(200, 3500, 1.0, 2.5, 0.5), 1.0))
    P[37] = ("Slap Bass 2", bass(SAW, 400, env_lp(250, 4000, 1.0, 3.0, 0.5), 0.95))
    P[38] = ("Synth Bass 1", bass(SAW, 600, env_lp(120, 2600, 1.0, 5.0, 0.3), 0.95, 0.3))
    P[39] = ("Synth Bass 2", bass(SQUARE, 700, env_lp(150, 1800, 1.5, 4.0, 0.3), 0.95, 0.4))
    # Strings: bowed, swelling in, delayed vibrato.
    P[40] = ("Violin", bowed(SAW, 180, track_lp(5.0, 600, 1.0, 0.3), 0.85, rel=250))
    P[41] = ("Viola", bowed(SAW, 220, track_lp(4.0, 450, 1.0, 0.3), 0.9, rel=280))
    P[42] = ("Cello", bowed(SAW, 260, track_lp(4.0, 300, 1.0, 0.3), 0.95, rel=300))
    P[43] = ("Contrabass", bowed(SAW, 300, track_lp(3.0, 150, 1.0, 0.3), 1.0, rel=300))
    P[44] = ("Tremolo Strings", bowed(SAW, 200, track_lp(4.0, 500, 1.0), 0.85, rel=300,
                                      modulation=mod(0.1, 0.8, 1.0, 0.0)))
    P[45] = ("Pizzicato Strings", pluck(TRI_UP, 180, env_lp(300, 2800, 1.0, 1.0, 0.4), 1.1, rel=80))
    P[46] = ("Orchestral Harp", pluck(TRI_UP, 1100, track_lp(4.0, 400), 1.05, rel=500))
    P[47] = ("Timpani", inst(SINE, attack(2), fade(450), release(400), None, 1.35, modulation=mod(0.2)))
    # Ensemble: slower, wider, softer.
    P[48] = ("String Ensemble 1", bowed(SAW, 350, track_lp(4.0, 500, 0.9, 0.3), 0.75, 0.9, 500))
    P[49] = ("String Ensemble 2", bowed(SAW, 600, track_lp(3.0, 350, 0.9, 0.3), 0.75, 0.9, 700))
    P[50] = ("Synth Strings 1", pad(SAW, 300, env_lp(400, 3500, 1.0, 1.5, 0.2), 0.75, 0.85, 500))
    P[51] = ("Synth Strings 2", pad(SQUARE, 450, env_lp(300, 2800, 1.0, 1.8, 0.2), 0.75, 0.85, 600))
    P[52] = ("Choir Aahs", bowed(TRI_UP, 300, track_lp(3.0, 800, 1.5), 1.0, 0.9, 500,
                                 mod(1.0, 0.1, 0.45, 0.3)))
    P[53] = ("Voice Oohs", bowed(SINE, 250, None, 1.0, 0.9, 400, mod(1.0, 0.1, 0.4, 0.3)))
    P[54] = ("Synth Voice", pad(TRI_DN, 200, track_lp(2.0, 900, 2.0), 0.9, 0.85, 400))
    P[55] = ("Orchestra Hit", inst(SAW, attack(1), fade(140), release(150), env_lp(400, 6000, 1.0, 1.0), 1.0,
                                   dist(0.3, 1.3)))
    # Brass: a firm attack that opens the filter, then settles.
    P[56] = ("Trumpet", brass(SAW, 25, env_lp(500, 4500, 1.5, 1.3, 0.5), 0.9))
    P[57] = ("Trombone", brass(SAW, 35, env_lp(300, 2600, 1.5, 1.2, 0.5), 0.95))
    P[58] = ("Tuba", brass(SQUARE, 40, env_lp(150, 1200, 1.5, 1.0, 0.4), 1.05))
    P[59] = ("Muted Trumpet", brass(SQUARE, 25, env_lp(400, 1600, 1.0, 3.5, 0.4), 0.9))
    P[60] = ("French Horn", brass(SAW, 60, env_lp(200, 1400, 1.0, 0.9, 0.5), 1.0, rel=200))
    P[61] = ("Brass Section", brass(SAW, 30, env_lp(400, 4000, 1.5, 1.2, 0.4), 0.85))
    P[62] = ("Synth Brass 1", brass(SAW, 15, env_lp(300, 5000, 1.0, 2.5, 0.3), 0.85, 0.75))
    P[63] = ("Synth Brass 2", brass(SQUARE, 45, env_lp(250, 3500, 1.0, 2.0, 0.3), 0.85, 0.8, 250))
    # Reed: hollow or buzzy, with vibrato.
    P[64] = ("Soprano Sax", reed(SAW, track_lp(4.0, 900, 1.5, 0.3), 0.85))
    P[65] = ("Alto Sax", reed(SAW, track_lp(3.5, 700, 1.5, 0.3), 0.85))
    P[66] = ("Tenor Sax", reed(SAW, track_lp(3.0, 500, 1.4, 0.3), 0.9))
    P[67] = ("Baritone Sax", reed(SAW, track_lp(2.5, 300, 1.3, 0.3), 0.95))
    P[68] = ("Oboe", reed(SQUARE, track_lp(3.0, 1200, 3.0), 0.8, 30))
    P[69] = ("English Horn", reed(SQUARE, track_lp(2.5, 800, 2.5), 0.85, 35))
    P[70] = ("Bassoon", reed(SQUARE, track_lp(2.0, 400, 2.0), 0.95, 35))
    P[71] = ("Clarinet", reed(SQUARE, track_lp(2.5, 300, 0.9), 0.85, 30))
    # Pipe: breathy sines and soft triangles.
    P[72] = ("Piccolo", pipe(SINE, None, 0.9, 30))
    P[73] = ("Flute", pipe(SINE, None, 1.0, 50))
    P[74] = ("Recorder", pipe(TRI_UP, track_lp(2.0, 300, 0.8), 1.0, 30, modulation=mod(1.0, 0.05, 0.15, 0.5)))
    P[75] = ("Pan Flute", pipe(SINE, None, 1.0, 70, modulation=mod(1.0, 0.2, 0.6, 0.2)))
    P[76] = ("Blown Bottle", pipe(SINE, None, 1.0, 90, 0.85, 150, mod(0.3, 0.4, 0.8, 0.0)))
    P[77] = ("Shakuhachi", pipe(TRI_DN, track_lp(2.0, 500, 1.5), 1.0, 60, modulation=mod(1.0, 0.3, 0.8, 0.15)))
    P[78] = ("Whistle", pipe(SINE, None, 0.9, 15, 0.9, 80, mod(1.0, 0.0, 0.5, 0.2)))
    P[79] = ("Ocarina", pipe(SINE, None, 1.05, 25, 0.9, 90, mod(1.0, 0.0, 0.3, 0.3)))
    # Synth lead: bright and direct.
    P[80] = ("Lead 1 (square)", lead(SQUARE, None, 0.75))
    P[81] = ("Lead 2 (sawtooth)", lead(SAW, track_lp(8.0, 2000, 1.2), 0.75))
    P[82] = ("Lead 3 (calliope)", lead(TRI_UP, None, 0.95, modulation=mod(1.0, 0.1, 0.5, 0.1), att=15))
    P[83] = ("Lead 4 (chiff)", inst(SQUARE, attack(2), settle(60, 0.6), release(80),
                                    env_lp(600, 5000, 1.0, 1.5), 0.85, modulation=mod(1.0, 0.0, 0.3, 0.4)))
    P[84] = ("Lead 5 (charang)", lead(SAW, track_lp(6.0, 1500, 1.5), 0.7, 0.85, 90, dist(0.6, 0.8)))
    P[85] = ("Lead 6 (voice)", lead(TRI_DN, track_lp(3.0, 700, 2.0), 0.95, modulation=mod(1.0, 0.1, 0.6, 0.3),
                                    att=30))
    P[86] = ("Lead 7 (fifths)", lead(SAW, track_lp(5.0, 1200, 1.0), 0.75))
    P[87] = ("Lead 8 (bass + lead)", inst(SAW, attack(2), settle(200, 0.7), release(80),
                                          env_lp(250, 4000, 1.5, 3.0, 0.3), 0.85))
    # Synth pad: slow, soft, long tails.
    P[88] = ("Pad 1 (new age)", pad(TRI_UP, 500, track_lp(3.0, 600), 0.9))
    P[89] = ("Pad 2 (warm)", pad(SAW, 700, fixed_lp(1200, 0.9, 0.3), 0.9))
    P[90] = ("Pad 3 (polysynth)", pad(SAW, 120, env_lp(500, 4000, 1.0, 1.5, 0.3), 0.75, 0.8, 600))
    P[91] = ("Pad 4 (choir)", pad(TRI_UP, 800, track_lp(2.0, 900, 1.5), 0.95, 0.9, 1200))
    P[92] = ("Pad 5 (bowed)", pad(SINE, 900, None, 1.0, 0.9, 1400))
    P[93] = ("Pad 6 (metallic)", pad(SQUARE, 400, track_lp(6.0, 500, 6.0), 0.7, 0.85, 1000))
    P[94] = ("Pad 7 (halo)", pad(TRI_DN, 1000, track_lp(3.0, 700, 1.5), 0.9, 0.9, 1500, mod(0.3, 0.5, 0.8, 0.3)))
    P[95] = ("Pad 8 (sweep)", pad(SAW, 1500, env_lp(200, 5000, 0.5, 3.0, 0.0), 1.2, 0.9, 1500))
    # Synth effects: noise, odd shapes and long tails.
    P[96] = ("FX 1 (rain)", noisy(9000, attack(5), fade(300, 0.0), 300, fixed_lp(6000, 1.0), 0.9))
    P[97] = ("FX 2 (soundtrack)", pad(SAW, 1200, env_lp(200, 2500, 1.0, 4.0, 0.0), 1.1, 0.8, 2000,
                                      mod(1.0, 0.3, 0.6, 0.6)))
    P[98] = ("FX 3 (crystal)", mallet(SINE, 900, None, 1.0, mod(0.2, 0.4, 1.0, 0.0), rel=1200))
    P[99] = ("FX 4 (atmosphere)", pad(TRI_UP, 200, track_lp(4.0, 400, 2.0), 0.9, 0.6, 1500))
    P[100] = ("FX 5 (brightness)", pad(SQUARE, 300, track_lp(8.0, 3000, 2.0), 0.7, 0.85, 1300))
    P[101] = ("FX 6 (goblins)", noisy(0, swell(600), settle(500, 0.8), 900, track_lp(2.0, 300, 6.0), 0.8,
                                      mod(1.0, 0.5, 1.0, 0.2)))
    P[102] = ("FX 7 (echoes)", pad(SQUARE, 60, env_lp(300, 3000, 1.0, 2.5), 0.7, 0.5, 1800,
                                   mod(0.5, 0.8, 1.0, 0.0)))
    P[103] = ("FX 8 (sci-fi)", inst(SAW, swell(300), settle(400, 0.8), release(1000),
                                    track_lp(3.0, 500, 7.0), 0.7, modulation=mod(1.0, 0.4, 1.0, 0.0)))
    # Ethnic: plucks and drones of the world.
    P[104] = ("Sitar", pluck(SAW, 1200, track_lp(5.0, 1000, 5.0), 0.8, rel=300, modulation=mod(1.0, 0.0, 0.3, 0.2)))
    P[105] = ("Banjo", pluck(SQUARE, 300, env_lp(700, 5000, 1.0, 1.5), 0.85, rel=100))
    P[106] = ("Shamisen", pluck(SAW, 250, env_lp(600, 4500, 1.0, 2.0), 0.85, rel=90))
    P[107] = ("Koto", pluck(TRI_UP, 800, env_lp(400, 3000, 1.5, 1.5), 1.0, rel=300))
    P[108] = ("Kalimba", mallet(SINE, 280, None, 1.15, rel=120))
    P[109] = ("Bag Pipe", organ(SAW, track_lp(3.0, 900, 2.5), 0.7, mod(1.0, 0.0, 0.1, 0.5), att=40, rel=60))
    P[110] = ("Fiddle", bowed(SAW, 90, track_lp(5.0, 800, 1.5, 0.3), 0.85, 0.85, 200, mod(1.0, 0.0, 0.5, 0.25)))
    P[111] = ("Shanai", reed(SQUARE, track_lp(4.0, 1200, 3.5), 0.75, 20, modulation=mod(1.0, 0.1, 0.5, 0.2)))
    # Percussive: short hits; the drum-like ones use noise.
    P[112] = ("Tinkle Bell", mallet(SINE, 500, None, 0.9, mod(0.1, 0.3, 1.0, 0.0), rel=500))
    P[113] = ("Agogo", mallet(SQUARE, 140, track_lp(3.0, 600, 2.0), 0.85, rel=80))
    P[114] = ("Steel Drums", mallet(TRI_DN, 400, track_lp(3.0, 800, 2.5), 1.0, rel=200))
    P[115] = ("Woodblock", mallet(TRI_DN, 35, track_lp(2.0, 300, 2.0), 1.2, rel=20))
    P[116] = ("Taiko Drum", noisy(0, attack(1), fade(150), 150, track_lp(2.0, 400, 1.5, 0.5), 2.5))
    P[117] = ("Melodic Tom", inst(SINE, attack(1), fade(140), release(120), None, 1.35, modulation=mod(0.2)))
    P[118] = ("Synth Drum", inst(TRI_UP, attack(1), fade(110), release(100), track_lp(2.0, 200, 3.0), 1.3,
                                 modulation=mod(0.2)))
    P[119] = ("Reverse Cymbal", noisy(12000, swell(1400, 0.01), hold(), 20, fixed_lp(9000, 1.0), 1.3))
    # Sound effects: mostly noise.
    P[120] = ("Guitar Fret Noise", noisy(0, attack(3), fade(40), 40, track_lp(4.0, 1500, 2.0), 0.7))
    P[121] = ("Breath Noise", noisy(7000, swell(150), settle(200, 0.7), 120, fixed_lp(3000, 1.5, 0.4), 0.7))
    P[122] = ("Seashore", noisy(11000, swell(1500, 0.01), settle(1500, 0.8), 2500, fixed_lp(2500, 1.0), 1.3,
                                mod(0.05, 0.9, 1.0, 0.0)))
    P[123] = ("Bird Tweet", inst(SINE, attack(10), settle(100, 0.8), release(60), None, 0.9,
                                 modulation=mod(2.0, 0.0, 3.0, 0.0)))
    P[124] = ("Telephone Ring", inst(SQUARE, attack(2), hold(), release(30), track_lp(3.0, 1000, 1.0), 0.65,
                                     modulation=mod(0.2, 1.0, 1.0, 0.0)))
    P[125] = ("Helicopter", noisy(900, swell(800), settle(500, 0.9), 800, fixed_lp(1200, 2.0), 1.0,
                                  mod(0.05, 1.0, 1.0, 0.0)))
    P[126] = ("Applause", noisy(8000, swell(500), settle(600, 0.75), 900, fixed_lp(7000, 1.0), 0.75,
                                mod(0.05, 0.6, 1.0, 0.0)))
    P[127] = ("Gunshot", noisy(3500, attack(0), fade(60), 100, fixed_lp(4000, 1.2), 1.3))
    return P


# Bank variations (program, MSB, LSB): a changed sound or a "load" of a shared file.
def variations():
    return {
        (0, 8, 0): ("Acoustic Grand Piano (mellow)", piano(SINE, 1100, None, 1.0, rel=300)),
        (16, 8, 0): ("Detuned Organ", organ(SQUARE, track_lp(3.0, 200, 0.8), 0.8, mod(0.3, 0.1, 0.5, 0.0))),
        (25, 8, 0): ("12-String Guitar", pluck(SAW, 700, env_lp(500, 5500, 2.0, 1.0, 0.3), 0.9,
                                               modulation=mod(1.0, 0.0, 0.3, 0.0))),
        (38, 8, 0): ("Synth Bass 1 (acid)", bass(SAW, 350, env_lp(100, 3200, 1.0, 7.5, 0.6), 0.9, 0.0)),
        (38, 8, 1): ("Synth Bass 1 (acid, long)", bass(SAW, 900, env_lp(100, 3200, 1.0, 7.5, 0.6), 0.9, 0.2)),
        (80, 1, 0): ("Lead 1 (chip square)", "chip_square"),
        (81, 1, 0): ("Lead 2 (chip square)", "chip_square"),
    }


# Files that bank variations share through a "load" line.
def shared_files():
    return {
        "chip_square": ("Chip Square", inst(SQUARE, attack(0), hold(), release(1), None, 0.7,
                                            modulation=mod(1.0, 0.0, 0.4, 0.25))),
    }


DEFAULT = inst(TRI_UP, attack(5), settle(150, 0.7), release(150), None, 1.0, modulation=mod(1.0))


# ---- percussion maps: drums the built-in set lacks -------------------------------------------------
# "remap" plays another built-in drum; "tone" plays an instrument of the set at a fixed note.
PERCMAP = {
    31: ("Sticks", "tone 115 89"),
    37: ("Side Stick", "tone 115 84"),
    52: ("Chinese Cymbal", "remap 49"),
    54: ("Tambourine", "remap 70"),
    56: ("Cowbell", "tone 113 79"),
    58: ("Vibraslap", "remap 69"),
    60: ("Hi Bongo", "tone 117 72"),
    61: ("Low Bongo", "tone 117 67"),
    62: ("Mute Hi Conga", "tone 117 64"),
    63: ("Open Hi Conga", "tone 117 62"),
    64: ("Low Conga", "tone 117 57"),
    65: ("High Timbale", "tone 117 69"),
    66: ("Low Timbale", "tone 117 60"),
    71: ("Short Whistle", "tone 078 96"),
    72: ("Long Whistle", "tone 078 96"),
    73: ("Short Guiro", "remap 69"),
    74: ("Long Guiro", "remap 69"),
    75: ("Claves", "tone 115 96"),
    76: ("Hi Wood Block", "tone 115 84"),
    77: ("Low Wood Block", "tone 115 79"),
    78: ("Mute Cuica", "tone 117 86"),
    79: ("Open Cuica", "tone 117 79"),
    83: ("Jingle Bell", "remap 70"),
    85: ("Castanets", "tone 115 91"),
    86: ("Mute Surdo", "remap 41"),
    87: ("Open Surdo", "remap 41"),
}


# ---- checks (the loader's rules, so a file that would be refused is never written) ----------------
def check(name, d):
    wave = d["oscwave"]
    errs = []
    if wave not in range(6):
        errs.append("oscwave")
    if d["attackislin"] and d["attackspeed"] <= 0:
        errs.append("attackspeed")
    if not d["attackislin"] and d["attackstart"] <= 0:
        errs.append("attackstart (an exponential attack from 0 never rises)")
    if not 0 <= d["attackstart"] <= 1:
        errs.append("attackstart")
    style, speed, sustain = d["decaystyle"], d["decayspeed"], d["sustainlevel"]
    if style not in (0, 1, 2):
        errs.append("decaystyle")
    if style == 0 and not 0 < speed < 1:
        errs.append("decayspeed")
    if style in (1, 2) and speed <= 0:
        errs.append("decayspeed")
    if style == 2 and sustain < 1 and speed >= 1:
        errs.append("decayspeed")
    if not 0 <= sustain <= 1:
        errs.append("sustainlevel")
    if d["releaseislin"] and d["releasespeed"] <= 0:
        errs.append("releasespeed")
    if not d["releaseislin"] and d["releasespeed"] >= 1:
        errs.append("releasespeed")
    if not 0 <= d["lpvelratio"] <= 1:
        errs.append("lpvelratio")
    if not 0 <= d["lpvelcurve"] <= 16:
        errs.append("lpvelcurve")
    if not 0.5 <= d["lpresonance"] <= 8:
        errs.append("lpresonance")
    if d["volboost"] <= 0:
        errs.append("volboost")
    if not 0 <= d["distlevel"] <= 1:
        errs.append("distlevel")
    if d["distaftervol"] <= 0:
        errs.append("distaftervol")
    if 0 < d["noisebasefreq"] <= 50:
        errs.append("noisebasefreq")
    if errs:
        sys.exit("make_instruments: %s breaks the rules for %s" % (name, ", ".join(errs)))


def fmt(value):
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    text = ("%.7f" % value).rstrip("0").rstrip(".")
    return text if text not in ("", "-0") else "0"


def write(path, lines):
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def write_inst(file_base, title, d):
    check(file_base, d)
    lines = ["# %s - %s (written by tools/make_instruments.py)" % (file_base, title)]
    lines += ["%s %s" % (k, fmt(d[k])) for k in KEYS]
    write(os.path.join(INST_DIR, file_base + ".txt"), lines)


def main():
    for folder in (INST_DIR, NAME_DIR, PERC_DIR):
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            if old.lower().endswith(".txt"):
                os.remove(os.path.join(folder, old))

    write_inst("default", "Default instrument", DEFAULT)
    progs = programs()
    assert sorted(progs) == list(range(128))
    for p, (name, d) in progs.items():
        base = "%03d" % p
        write_inst(base, name, d)
        write(os.path.join(NAME_DIR, base + ".txt"), [name])
    shared = shared_files()
    for base, (name, d) in shared.items():
        write_inst(base, name, d)
        write(os.path.join(NAME_DIR, base + ".txt"), [name])
    for (p, msb, lsb), (name, d) in variations().items():
        base = "%03d_%03d_%03d" % (p, msb, lsb)
        if isinstance(d, str):
            assert d in shared
            write(os.path.join(INST_DIR, base + ".txt"),
                  ["# %s - %s: the sound of %s.txt (written by tools/make_instruments.py)" % (base, name, d),
                   "load " + d])
        else:
            write_inst(base, name, d)
        write(os.path.join(NAME_DIR, base + ".txt"), [name])
    for note, (drum, line) in PERCMAP.items():
        write(os.path.join(PERC_DIR, "%03d.txt" % note),
              ["# %s (written by tools/make_instruments.py)" % drum, line])


if __name__ == "__main__":
    main()
