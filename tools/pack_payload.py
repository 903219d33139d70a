#!/usr/bin/env python3
"""Writes one of the installer's two payload archives.

Every member is deflated, flagged 0x0800 (UTF-8 names), needs version 2.0, has no data
descriptor and no folder part; the archive has no directory entries, no comment and nothing
after its end record. Members given with --member NAME=PATH carry that file's bytes; every
other member of the shape is deterministic filler that mixes incompressible pseudo-random runs
with compressible text, sized so that the archive and its extracted contents come close to the
shape's totals. The same inputs always give the same bytes.
"""

import argparse
import hashlib
import os
import struct
import sys
import zlib

# name, relative weight of the filler size (programs given by --member keep their own size)
APP_MEMBERS = [
    ("vlmlaunch.exe", 2), ("vlmdecora.exe", 60), ("Uninstall.exe", 3), ("vlmupdate.exe", 4),
    ("krnln.fne", 40), ("iext.fne", 10), ("sysapi.fne", 6), ("shell.fne", 4), ("internet.fne", 12),
    ("dp1.fne", 8), ("eAPI.fne", 9), ("RegEx.fne", 7), ("EThread.fne", 3), ("HtmlView.fne", 9),
    ("eGrid.fne", 14), ("exui.fne", 30), ("sock.fne", 5),
    ("krnln.fnr", 12), ("eAPI.fnr", 4),
    ("main.epk", 90), ("skin.epk", 110), ("font.epk", 85), ("tpl01.epk", 30), ("tpl02.epk", 28),
    ("tpl03.epk", 26), ("tpl04.epk", 24), ("tpl05.epk", 22), ("tpl06.epk", 20), ("tpl07.epk", 18),
    ("tpl08.epk", 16),
    ("wke.dll", 330), ("unrar.dll", 12),
]
TOOL_MEMBERS = [
    ("inlyttools.exe", 2), ("lyttools.exe", 40), ("Uninstall.exe", 3),
    ("krnln.fne", 40), ("iext.fne", 10), ("sysapi.fne", 6), ("shell.fne", 4), ("internet.fne", 12),
    ("dp1.fne", 8), ("eAPI.fne", 9), ("RegEx.fne", 7), ("EThread.fne", 3), ("sock.fne", 5),
    ("krnln.fnr", 12), ("eAPI.fnr", 4),
    ("lyt_main.epk", 30), ("lyt_skin.epk", 25), ("lyt_font.epk", 20), ("lyt_tpl1.epk", 10),
    ("lyt_tpl2.epk", 8),
    ("unrar.dll", 12),
]
SHAPES = {
    # members, archive size, extracted size
    "app": (APP_MEMBERS, 24_092_237, 37_429_253),
    "tool": (TOOL_MEMBERS, 4_159_773, 8_708_231),
}

DOS_TIME = (10 << 11)                              # 10:00:00
DOS_DATE = ((2026 - 1980) << 9) | (5 << 5) | 1     # 2026-05-01
FLAGS = 0x0800
VERSION = 20
LEVEL = 6
CHUNK = 64 * 1024


def deflate(data):
    c = zlib.compressobj(LEVEL, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def text_run(seed, length):
    """Compressible bytes: numbered text lines."""
    out = bytearray()
    n = 0
    while len(out) < length:
        out += b"%s record %07d: layout=grid colour=#%06x weight=%d\r\n" % (
            seed, n, (n * 2654435761) & 0xFFFFFF, n % 97)
        n += 1
    return bytes(out[:length])


def filler(name, size, random_share):
    """`size` bytes in chunks of CHUNK, each a pseudo-random head and a text tail."""
    seed = name.encode()
    noise = hashlib.shake_256(b"payload:" + seed).digest(size) if size else b""
    text = text_run(seed, min(size, CHUNK))
    out = bytearray()
    head = int(round(CHUNK * random_share))
    for at in range(0, size, CHUNK):
        n = min(CHUNK, size - at)
        h = min(head, n)
        out += noise[at:at + h]
        out += text[:n - h]
    return bytes(out)


def ratio_of_text():
    sample = text_run(b"sample", CHUNK)
    return len(deflate(sample)) / len(sample)


def plan(shape, given):
    members, archive_size, extracted_size = SHAPES[shape]
    names = [n for n, _ in members]
    unknown = set(given) - set(names)
    if unknown:
        sys.exit("pack_payload: no member %s in the %s archive" % (", ".join(sorted(unknown)), shape))
    overhead = 22 + sum(30 + 46 + 2 * len(n.encode()) for n in names)
    return members, archive_size - overhead, extracted_size


def build(shape, given):
    members, data_target, extracted_target = plan(shape, given)
    contents = {n: open(p, "rb").read() for n, p in given.items()}
    compressed = {n: deflate(d) for n, d in contents.items()}
    fillers = [(n, w) for n, w in members if n not in contents]
    left_plain = extracted_target - sum(len(d) for d in contents.values())
    left_packed = data_target - sum(len(d) for d in compressed.values())
    if left_plain < len(fillers) or left_packed < 0:
        sys.exit("pack_payload: the given members are larger than the %s archive" % shape)

    # Largest filler first; each one aims at its share of what is still to be filled, so the
    # error of the estimates is taken up by the last ones.
    text_ratio = ratio_of_text()
    order = sorted(fillers, key=lambda m: -m[1])
    weight_left = sum(w for _, w in fillers)
    for i, (name, weight) in enumerate(order):
        last = i == len(order) - 1
        size = left_plain if last else max(1, left_plain * weight // weight_left)
        want = left_packed if last else left_packed * size / left_plain
        share = (want / size - text_ratio) / (1.0 - text_ratio) if size else 0.0
        share = min(1.0, max(0.0, share))
        data = filler(name, size, share)
        packed = deflate(data)
        # The last filler is refined against its measured size, taking up what remains.
        for _ in range(4 if last else 0):
            if len(packed) == want or size == 0:
                break
            share = min(1.0, max(0.0, share + (want - len(packed)) / size / (1.0 - text_ratio)))
            data = filler(name, size, share)
            packed = deflate(data)
        contents[name] = data
        compressed[name] = packed
        left_plain -= size
        left_packed -= len(compressed[name])
        weight_left -= weight
    return [(n, contents[n], compressed[n]) for n, _ in members]


def write_archive(path, members):
    local = bytearray()
    central = bytearray()
    for name, data, packed in members:
        raw = name.encode("utf-8")
        crc = zlib.crc32(data) & 0xFFFFFFFF
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, VERSION, FLAGS, 8, DOS_TIME, DOS_DATE, crc,
                             len(packed), len(data), len(raw), 0)
        local += raw + packed
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, VERSION, VERSION, FLAGS, 8, DOS_TIME,
                               DOS_DATE, crc, len(packed), len(data), len(raw), 0, 0, 0, 0, 0x20, offset)
        central += raw
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(members), len(members), len(central), len(local), 0)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(local)
        f.write(central)
        f.write(end)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--shape", choices=sorted(SHAPES), required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--member", action="append", default=[], metavar="NAME=PATH")
    args = parser.parse_args()
    given = {}
    for item in args.member:
        name, sep, path = item.partition("=")
        if not sep:
            sys.exit("pack_payload: --member wants NAME=PATH, got %r" % item)
        given[name] = path
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    write_archive(args.out, build(args.shape, given))


if __name__ == "__main__":
    main()
