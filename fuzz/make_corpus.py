#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpora of the fuzz targets: small sound and damaged WAV
files behind the wav_cut control block, and settings files of every shape.
Run from anywhere; the files are kept in the repository, so rerun only when
the seeds themselves change."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(ckid, body, size=None, pad=True):
    out = ckid + struct.pack("<I", len(body) if size is None else size) + body
    if pad and len(body) % 2:
        out += b"\0"
    return out


def riff(*chunks, size=None, form=b"WAVE"):
    body = form + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body) if size is None else size) + body


def long_form(*chunks, ident=b"RF64", riff_size=None, data_size=0, table=(), ds64=None):
    """An RF64 or BW64 file: 0xFFFFFFFF for its size, a ds64 chunk first with
    the 64-bit sizes (the RIFF size the file's own unless given) and the table
    of other chunks' sizes, then the chunks; ds64 gives the chunk's body as it
    stands."""
    rest = b"".join(chunks)
    if ds64 is None:
        entries = b"".join(ckid + struct.pack("<Q", n) for ckid, n in table)
        own = 4 + 8 + 28 + len(entries) + len(rest)
        ds64 = struct.pack("<QQQI", own if riff_size is None else riff_size, data_size, 0, len(table)) + entries
    return ident + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + chunk(b"ds64", ds64) + rest


def fmt(tag=1, channels=1, rate=1000, bits=8, align=None, avg=None, cb=None, extra=b""):
    align = channels * ((bits + 7) // 8) if align is None else align
    avg = rate * align if avg is None else avg
    body = struct.pack("<HHIIHH", tag, channels, rate, avg, align, bits)
    if cb is not None:
        body += struct.pack("<H", cb) + extra
    return body


def extensible(subtag, channels, rate, bits):
    guid_tail = bytes([0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
    extra = struct.pack("<HIH", bits, 3, subtag) + guid_tail
    return fmt(0xFFFE, channels, rate, bits, cb=22, extra=extra)


def ramp(n):
    return bytes((i * 7 + 3) & 0xFF for i in range(n))


def control(times, disk=0, count=0, earlier=False, down=0, grow=0):
    """The 15-byte block in front of each wav_cut input; grow adds grow * 4099
    zero bytes behind the source."""
    return bytes([down, (count << 3) | disk, (grow << 1) | (1 if earlier else 0)]) + struct.pack("<6H", *times)


# Times in ms: from, fade-in, head blank, length, fade-out, tail blank.
PLAIN = (0, 0, 0, 1000, 0, 0)
SHAPED = (10, 20, 5, 200, 20, 5)
LATE = (150, 10, 10, 100, 10, 10)


def wav_seeds():
    pcm8 = fmt(1, 1, 1000, 8)
    pcm16 = fmt(1, 2, 250, 16)
    seeds = {
        "pcm8_plain": (PLAIN, riff(chunk(b"fmt ", pcm8), chunk(b"data", ramp(400)))),
        "pcm8_shaped": (SHAPED, riff(chunk(b"fmt ", pcm8), chunk(b"data", ramp(400)))),
        "pcm16_stereo_shaped": (SHAPED, riff(chunk(b"fmt ", pcm16), chunk(b"data", ramp(600)))),
        "pcm16_fmt18": (LATE, riff(chunk(b"fmt ", fmt(1, 1, 500, 16, cb=0)), chunk(b"data", ramp(400)))),
        "pcm24": (SHAPED, riff(chunk(b"fmt ", fmt(1, 1, 300, 24)), chunk(b"data", ramp(900)))),
        "pcm32": (SHAPED, riff(chunk(b"fmt ", fmt(1, 1, 200, 32)), chunk(b"data", ramp(800)))),
        "float32": (SHAPED, riff(chunk(b"fmt ", fmt(3, 1, 200, 32)), chunk(b"data", ramp(800)))),
        "float64": (SHAPED, riff(chunk(b"fmt ", fmt(3, 1, 100, 64)), chunk(b"data", ramp(800)))),
        "extensible16": (SHAPED, riff(chunk(b"fmt ", extensible(1, 2, 250, 16)), chunk(b"data", ramp(600)))),
        "extensible_float": (SHAPED, riff(chunk(b"fmt ", extensible(3, 1, 200, 32)), chunk(b"data", ramp(400)))),
        "list_after_data": (LATE, riff(chunk(b"fmt ", pcm8), chunk(b"data", ramp(200)), chunk(b"LIST", b"L" * 40))),
        "junk_before_fmt": (PLAIN, riff(chunk(b"JUNK", b"j" * 7), chunk(b"fmt ", pcm8), chunk(b"data", ramp(99)))),
        "odd_fmt_padded": (PLAIN, riff(chunk(b"fmt ", fmt(1, 1, 1000, 8, cb=1, extra=b"U")), chunk(b"data", ramp(50)))),
        "data_before_fmt": (PLAIN, riff(chunk(b"data", ramp(40)), chunk(b"fmt ", pcm8))),
        "no_data": (PLAIN, riff(chunk(b"fmt ", pcm8))),
        "no_fmt": (PLAIN, riff(chunk(b"data", ramp(40)))),
        "riff_size_0": (PLAIN, riff(chunk(b"fmt ", pcm8), chunk(b"data", ramp(100)), size=0)),
        "riff_size_huge": (PLAIN, riff(chunk(b"fmt ", pcm8), chunk(b"data", ramp(100)), size=0xFFFFFFFF)),
        "fmt_size_0": (PLAIN, riff(chunk(b"fmt ", b""), chunk(b"data", ramp(100)))),
        "fmt_size_14": (PLAIN, riff(chunk(b"fmt ", pcm8[:14]), chunk(b"data", ramp(100)))),
        "fmt_size_4g": (PLAIN, riff(chunk(b"fmt ", pcm8, size=0xFFFFFFFF), chunk(b"data", ramp(100)))),
        "data_size_huge": (SHAPED, riff(chunk(b"fmt ", pcm16), chunk(b"data", ramp(300), size=0xFFFFFFF0))),
        "chunk_past_end": (PLAIN, riff(chunk(b"fmt ", pcm8), chunk(b"LIST", b"x" * 8, size=5000), chunk(b"data", ramp(50)))),
        "ends_in_header": (PLAIN, riff(chunk(b"fmt ", pcm8), b"da")),
        "block_align_0": (PLAIN, riff(chunk(b"fmt ", fmt(1, 1, 1000, 16, align=0)), chunk(b"data", ramp(100)))),
        "avg_bytes_0": (SHAPED, riff(chunk(b"fmt ", fmt(1, 1, 1000, 16, avg=0)), chunk(b"data", ramp(100)))),
        "pcm16_odd_end": (PLAIN, riff(chunk(b"fmt ", fmt(1, 1, 1000, 16)), chunk(b"data", ramp(101)))),
        "data_size_streamed": (SHAPED, riff(chunk(b"fmt ", pcm16), chunk(b"data", ramp(300), size=0xFFFFFFFF), size=0)),
        "stereo_cut_in_frame": (SHAPED, riff(chunk(b"fmt ", pcm16), chunk(b"data", ramp(601), pad=False))),
        "no_channels": (PLAIN, riff(chunk(b"fmt ", fmt(1, 0, 1000, 16, align=2)), chunk(b"data", ramp(100)))),
        "alaw": (PLAIN, riff(chunk(b"fmt ", fmt(6, 1, 8000, 8)), chunk(b"data", ramp(40)))),
        "empty": (PLAIN, b""),
        "not_riff": (PLAIN, b"RIFX" + b"\0" * 40),
        # The RF64 form: sizes in ds64, 0xFFFFFFFF in the fields; then sizes that lie.
        "rf64_pcm16_shaped": (SHAPED, long_form(chunk(b"fmt ", pcm16), chunk(b"data", ramp(600), size=0xFFFFFFFF),
                                                data_size=600)),
        "bw64_pcm8": (PLAIN, long_form(chunk(b"fmt ", pcm8), chunk(b"data", ramp(400), size=0xFFFFFFFF),
                                       ident=b"BW64", data_size=400)),
        "rf64_data_size_huge": (LATE, long_form(chunk(b"fmt ", pcm8), chunk(b"data", ramp(300), size=0xFFFFFFFF),
                                                data_size=2**64 - 2)),
        "rf64_riff_size_short": (PLAIN, long_form(chunk(b"fmt ", pcm8), chunk(b"data", ramp(100), size=0xFFFFFFFF),
                                                  riff_size=30, data_size=100)),
        "rf64_no_ds64": (PLAIN, b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + chunk(b"fmt ", pcm8)
                         + chunk(b"data", ramp(100))),
        "rf64_ds64_short": (PLAIN, long_form(chunk(b"fmt ", pcm8), chunk(b"data", ramp(100)), ds64=bytes(20))),
        "rf64_ds64_zero": (SHAPED, long_form(chunk(b"fmt ", pcm16), chunk(b"data", ramp(300), size=0xFFFFFFFF),
                                             ds64=bytes(28))),
        "rf64_table_too_long": (PLAIN, long_form(chunk(b"fmt ", pcm8), chunk(b"data", ramp(100), size=0xFFFFFFFF),
                                                 ds64=struct.pack("<QQQI", 200, 100, 0, 1000) + b"JUNK")),
        "rf64_long_chunk": (PLAIN, long_form(chunk(b"JUNK", b"j" * 8, size=0xFFFFFFFF), chunk(b"fmt ", pcm8),
                                             chunk(b"data", ramp(100), size=0xFFFFFFFF),
                                             data_size=100, table=[(b"JUNK", 8)])),
        "rf64_long_chunk_wraps": (PLAIN, long_form(chunk(b"fmt ", pcm8), chunk(b"LIST", b"x" * 8, size=0xFFFFFFFF),
                                                   chunk(b"data", ramp(100), size=0xFFFFFFFF),
                                                   data_size=100, table=[(b"LIST", 2**64 - 8)])),
        # Huge times, counted down from the top of the range.
        "times_near_max": ((0, 0, 0, 0, 0, 0), riff(chunk(b"fmt ", pcm8), chunk(b"data", ramp(100)))),
    }
    out = {}
    for name, (times, wav) in seeds.items():
        out[name] = control(times) + wav
    out["times_near_max"] = control((0, 0, 0, 0, 0, 0), down=0b001000) + seeds["times_near_max"][1]
    sound = seeds["pcm16_stereo_shaped"][1]
    out["disk_read_fails"] = control(SHAPED, disk=1, count=1) + sound
    out["disk_write_fails"] = control(SHAPED, disk=2, count=0, earlier=True) + sound
    out["disk_pwrite_fails"] = control(SHAPED, disk=3, count=0) + sound
    out["disk_fsync_fails"] = control(SHAPED, disk=4, count=0, earlier=True) + sound
    out["disk_short_reads"] = control(SHAPED, disk=5, count=2) + sound
    out["disk_short_writes"] = control(SHAPED, disk=6, count=4) + sound
    # Half a megabyte of 16-bit stereo behind a header whose data chunk claims it.
    big = riff(chunk(b"fmt ", fmt(1, 2, 44100, 16)), chunk(b"data", b"", size=127 * 4099), size=0xFFFFFFFF)
    out["big_shaped"] = control((100, 1000, 200, 2900, 1000, 100), grow=127) + big
    out["big_write_fails"] = control((0, 0, 0, 3000, 0, 0), disk=2, count=2, earlier=True, grow=127) + big
    out["big_short_reads"] = control((0, 0, 0, 3000, 0, 0), disk=5, count=31, grow=80) + big
    big_rf64 = long_form(chunk(b"fmt ", fmt(1, 2, 44100, 16)), chunk(b"data", b"", size=0xFFFFFFFF),
                         data_size=127 * 4099)
    out["big_rf64_copy_stops"] = control((100, 1000, 200, 2900, 1000, 100), disk=7, count=3, grow=127) + big_rf64
    return out


def image(version=15, folder=b"", reserved=100, params=(0, 0, 0, 1, 30, 0, 0, 0, 0, 0, 4, 0, 1, 0, 0),
          main=(0, 0, 0, 0), readme=(0, 0, 0, 0)):
    b = struct.pack("<i4i4i", version, *main, *readme)
    b += bytes([reserved]) + bytes(32)
    b += folder.ljust(512, b"\0")[:512]
    b += bytes(3)
    b += struct.pack("<15i", *params)
    assert len(b) == 644
    return b


def settings_seeds():
    rects = struct.pack("<8i", 100, 100, 500, 400, 0, 0, 1920, 1080)
    return {
        "defaults": image(),
        "places_and_folder": image(folder="/home/u/音".encode(), main=(10, 20, 410, 320), readme=(-50, -60, 300, 200)) + rects,
        "short_643": image()[:643],
        "long_1000": image(params=(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 75, 14, 1)) + bytes(356),
        "version_14": image(version=14),
        "version_16": image(version=16),
        "folder_without_nul": image(folder=b"/" + b"d" * 511),
        "corners_at_the_ends": image(main=(2**31 - 1, 2**31 - 1, -(2**31), -(2**31)),
                                     readme=(-(2**31), -(2**31), 2**31 - 1, 2**31 - 1))
        + struct.pack("<8i", -(2**31), 0, 2**31 - 1, 100, 0, 0, 1, 1),
        "empty": b"",
    }


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


write("wav_cut", wav_seeds())
write("settings_load", settings_seeds())
