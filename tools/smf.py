"""Standard MIDI File writing shared by the song generators in tools/.

An event is (tick, order, bytes); a track sorts its events by tick, then by order, and keeps the order
they were added in where both agree: note offs (0) come before controls and programs (1), and these
before note ons (2), so that a note can end and start again on one tick after its channel is set up.
"""
import struct

TIME_SIGNATURE_4_4 = b'\xff\x58\x04\x04\x02\x18\x08'


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """One MTrk chunk of the events, closed by an end-of-track event."""
    data = bytearray()
    last = 0
    for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
        data += vlq(tick - last) + msg
        last = tick
    data += b'\x00\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(data)) + bytes(data)


def song(tracks, tpq):
    """A format 1 file of the track chunks at tpq ticks per quarter note."""
    return b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), tpq) + b''.join(tracks)


def track_name(text):
    t = text.encode('ascii')
    return b'\xff\x03' + bytes([len(t)]) + t


def tempo(us_per_quarter):
    return b'\xff\x51\x03' + us_per_quarter.to_bytes(3, 'big')


def note(ev, ch, start, length, key, vel):
    key = max(0, min(127, key))
    ev.append((start, 2, bytes([0x90 | ch, key, vel])))
    ev.append((start + max(1, length), 0, bytes([0x80 | ch, key, 0])))


def cc(ev, ch, tick, number, value, order=1):
    ev.append((tick, order, bytes([0xB0 | ch, number, value])))


def program(ev, ch, tick, prog):
    ev.append((tick, 1, bytes([0xC0 | ch, prog])))


def bend(ev, ch, tick, value):
    value = max(0, min(16383, value))
    ev.append((tick, 1, bytes([0xE0 | ch, value & 0x7F, value >> 7])))


def setup(ev, ch, prog, volume, pan, reverb, chorus=0):
    """Volume, pan, reverb and chorus sends and the program, at the start of the song."""
    cc(ev, ch, 0, 7, volume)
    cc(ev, ch, 0, 10, pan)
    cc(ev, ch, 0, 91, reverb)
    cc(ev, ch, 0, 93, chorus)
    program(ev, ch, 0, prog)
