#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpora of the fuzz targets: small sound and damaged WAV
files behind the control blocks of wav_cut and preview, settings files of
every shape, and compiled catalogues, sound and damaged.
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


def wav_seed_files():
    """The wav_cut seeds' times and sources, before their control blocks."""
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
    return seeds


def wav_seeds():
    seeds = wav_seed_files()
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
    # The new file in RF64 form whatever its size (bit 6 of the first byte).
    long_out = 0b1000000
    out["rf64_out_pcm8_plain"] = control(PLAIN, down=long_out) + seeds["pcm8_plain"][1]
    out["rf64_out_pcm16_odd_end"] = control(PLAIN, down=long_out) + seeds["pcm16_odd_end"][1]
    out["rf64_out_stereo_shaped"] = control(SHAPED, down=long_out) + sound
    out["rf64_out_extensible"] = control(SHAPED, down=long_out) + seeds["extensible16"][1]
    out["rf64_out_from_rf64"] = control(SHAPED, down=long_out) + seeds["rf64_pcm16_shaped"][1]
    out["rf64_out_short_writes"] = control(SHAPED, disk=6, count=4, down=long_out) + sound
    out["rf64_out_pwrite_fails"] = control(SHAPED, disk=3, count=1, down=long_out, earlier=True) + sound
    out["rf64_out_big_copy_stops"] = (control((100, 1000, 200, 2900, 1000, 100), disk=7, count=3, grow=127,
                                              down=long_out) + big)
    return out


def preview_control(times, cancel_at=0, columns=100, cut_short=False, down=0, grow=0):
    """The 15-byte block in front of each preview input: the summary cancelled
    at that read, its columns, the source cut to half before its ends are read."""
    return (bytes([down | (cancel_at << 6), columns - 1, (grow << 1) | (1 if cut_short else 0)])
            + struct.pack("<6H", *times))


def preview_seeds():
    wav = dict((name, data) for name, (times, data) in wav_seed_files().items())
    out = {}
    # Sources of every kind as the cut sees them, with the times the cut's seeds use.
    for name in ("pcm8_shaped", "pcm16_stereo_shaped", "pcm24", "pcm32", "float32", "float64", "extensible16",
                 "extensible_float", "list_after_data", "data_before_fmt", "no_data", "block_align_0",
                 "avg_bytes_0", "stereo_cut_in_frame", "rf64_pcm16_shaped", "bw64_pcm8", "rf64_data_size_huge"):
        out[name] = preview_control(SHAPED) + wav[name]
    pcm8 = fmt(1, 1, 8000, 8)
    # Byte rates and sample rates that say what the frames are not.
    out["avg_bytes_max"] = preview_control(PLAIN) + riff(chunk(b"fmt ", fmt(1, 1, 8000, 8, avg=0xFFFFFFFF)),
                                                         chunk(b"data", ramp(3000)))
    out["rate_max"] = preview_control(PLAIN) + riff(chunk(b"fmt ", fmt(1, 1, 0xFFFFFFFF, 8, avg=8000)),
                                                    chunk(b"data", ramp(3000)))
    out["rate_0"] = preview_control(SHAPED) + riff(chunk(b"fmt ", fmt(1, 1, 0, 8, avg=1000)),
                                                   chunk(b"data", ramp(500)))
    out["frames_of_64k"] = preview_control(PLAIN, columns=3, grow=32) + riff(
        chunk(b"fmt ", fmt(1, 65535, 8000, 8)), chunk(b"data", b"", size=2 * 65535), size=0xFFFFFFFF)
    out["ten_channels_mixed"] = preview_control(SHAPED, columns=7) + riff(chunk(b"fmt ", fmt(1, 10, 100, 16)),
                                                                          chunk(b"data", ramp(2000)))
    # A header of many empty chunks, and the summary cancelled in it or after it.
    empty_chunks = riff(chunk(b"fmt ", pcm8), bytes(8 * 400), chunk(b"data", ramp(400)), size=0xFFFFFFFF)
    out["empty_chunks"] = preview_control(SHAPED) + empty_chunks
    out["empty_chunks_cancelled"] = preview_control(SHAPED, cancel_at=1) + empty_chunks
    # Half a megabyte of empty chunks and no "data": cancelled at the walk's second buffer.
    out["walk_cancelled"] = preview_control(SHAPED, cancel_at=2, grow=127) + riff(chunk(b"fmt ", pcm8),
                                                                                size=0xFFFFFFFF)
    out["big_cancelled_late"] = preview_control(SHAPED, cancel_at=3, grow=127) + riff(
        chunk(b"fmt ", fmt(1, 2, 44100, 16)), chunk(b"data", b"", size=127 * 4099), size=0xFFFFFFFF)
    # Cut to half between the summary and the ends.
    out["cut_short"] = preview_control(LATE, cut_short=True) + riff(chunk(b"fmt ", pcm8), chunk(b"data", ramp(3000)))
    # Few frames for many columns, a segment after the end, times near the top.
    out["three_frames"] = preview_control(PLAIN, columns=256) + riff(chunk(b"fmt ", pcm8), chunk(b"data", ramp(3)))
    out["after_the_end"] = preview_control((5000, 10, 10, 100, 10, 10)) + wav["pcm8_plain"]
    out["times_near_max"] = preview_control((0, 0, 0, 0, 0, 0), down=0b001000) + wav["pcm8_plain"]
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


def mo(entries, big_endian=False, count=None):
    """A compiled catalogue of (original, translation) pairs, laid out as
    msgfmt does: the header, the two string tables, the strings."""
    order = ">" if big_endian else "<"
    n = len(entries)
    originals = 28
    translations = originals + 8 * n
    strings_at = translations + 8 * n
    tables = [b"", b""]
    strings = b""
    for table in (0, 1):
        for entry in entries:
            text = entry[table]
            tables[table] += struct.pack(order + "2I", len(text), strings_at + len(strings))
            strings += text + b"\0"
    header = struct.pack(order + "7I", 0x950412DE, 0, n if count is None else count, originals, translations, 0,
                         strings_at)
    return header + tables[0] + tables[1] + strings


def mo_header(rule):
    return ("Content-Type: text/plain; charset=UTF-8\nPlural-Forms: %s\n" % rule).encode()


def catalogue_seeds():
    english = [(b"", mo_header("nplurals=2; plural=(n != 1);")), (b"a", b"b"),
               ("終了しました。".encode(), b"Finished."), (b"%1 file\0%1 files", b"%1 Datei\0%1 Dateien")]
    polish = "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"
    return {
        "english": mo(english),
        "english_big_endian": mo(english, big_endian=True),
        "polish_rule": mo([(b"", mo_header(polish)), (b"%1 file\0%1 files", b"one\0few\0many")]),
        "count_7fffffff": mo(english, count=0x7FFFFFFF),
        "rule_alone": polish.encode(),
    }


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


write("wav_cut", wav_seeds())
write("settings_load", settings_seeds())
write("preview", preview_seeds())
write("catalogue", catalogue_seeds())
