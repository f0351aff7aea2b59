#!/usr/bin/env python3
"""Cuts a TrueType font down to the glyphs of the given character ranges, for the page's download.

    FontSubset.py SOURCE.ttf OUTPUT.ttf FIRST-LAST [FIRST-LAST ...]      (code points in hex)

Glyph numbers stay as they are, so the character map, the metrics and the kerning still hold; the outlines
of every glyph outside the ranges (and the parts of composite glyphs they use) are left empty. Tables a
label's rasteriser never reads (OpenType layout, the maths table, glyph names) are dropped.
"""
import struct
import sys

DROPPED = {b"GPOS", b"GSUB", b"GDEF", b"MATH", b"FFTM", b"DSIG"}


def tables_of(font):
    count = struct.unpack_from(">H", font, 4)[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", font, 12 + 16 * i)
        tables[tag] = font[offset:offset + length]
    return tables


def character_map(cmap):
    """Code point -> glyph number, from the Unicode subtable (format 12 where there is one, else 4)."""
    count = struct.unpack_from(">H", cmap, 2)[0]
    subtables = {}
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        subtables[(platform, encoding)] = offset
    mapping = {}
    if (3, 10) in subtables:
        at = subtables[(3, 10)]
        groups = struct.unpack_from(">I", cmap, at + 12)[0]
        for g in range(groups):
            first, last, glyph = struct.unpack_from(">III", cmap, at + 16 + 12 * g)
            for code in range(first, last + 1):
                mapping[code] = glyph + code - first
        return mapping
    at = subtables.get((3, 1), subtables.get((0, 3)))
    if at is None:
        raise SystemExit("no Unicode character map in the font")
    segments = struct.unpack_from(">H", cmap, at + 6)[0] // 2
    ends = at + 14
    starts = ends + 2 * segments + 2
    deltas = starts + 2 * segments
    range_offsets = deltas + 2 * segments
    for s in range(segments):
        end = struct.unpack_from(">H", cmap, ends + 2 * s)[0]
        start = struct.unpack_from(">H", cmap, starts + 2 * s)[0]
        delta = struct.unpack_from(">h", cmap, deltas + 2 * s)[0]
        range_offset = struct.unpack_from(">H", cmap, range_offsets + 2 * s)[0]
        for code in range(start, end + 1):
            if code == 0xFFFF:
                continue
            if range_offset == 0:
                glyph = (code + delta) & 0xFFFF
            else:
                where = range_offsets + 2 * s + range_offset + 2 * (code - start)
                glyph = struct.unpack_from(">H", cmap, where)[0]
                if glyph:
                    glyph = (glyph + delta) & 0xFFFF
            if glyph:
                mapping[code] = glyph
    return mapping


def components(outline):
    """The glyph numbers a composite glyph is made of (none for a simple glyph)."""
    if len(outline) < 10 or struct.unpack_from(">h", outline, 0)[0] >= 0:
        return []
    found = []
    at = 10
    while True:
        flags, glyph = struct.unpack_from(">HH", outline, at)
        found.append(glyph)
        at += 4 + (4 if flags & 0x0001 else 2)
        if flags & 0x0008:
            at += 2
        elif flags & 0x0040:
            at += 4
        elif flags & 0x0080:
            at += 8
        if not flags & 0x0020:
            return found


def checksum(data):
    data = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def subset(font, ranges):
    tables = tables_of(font)
    head = bytearray(tables[b"head"])
    glyph_count = struct.unpack_from(">H", tables[b"maxp"], 4)[0]
    long_offsets = struct.unpack_from(">h", head, 50)[0] == 1
    loca = tables[b"loca"]
    if long_offsets:
        offsets = struct.unpack(">%dI" % (glyph_count + 1), loca[:4 * (glyph_count + 1)])
    else:
        offsets = [2 * o for o in struct.unpack(">%dH" % (glyph_count + 1), loca[:2 * (glyph_count + 1)])]
    glyf = tables[b"glyf"]
    outlines = [glyf[offsets[g]:offsets[g + 1]] for g in range(glyph_count)]

    mapping = character_map(tables[b"cmap"])
    kept = {0}
    for first, last in ranges:
        kept.update(mapping[code] for code in range(first, last + 1) if code in mapping)
    pending = list(kept)
    while pending:
        for part in components(outlines[pending.pop()]):
            if part not in kept:
                kept.add(part)
                pending.append(part)

    new_glyf = bytearray()
    new_offsets = []
    for g in range(glyph_count):
        new_offsets.append(len(new_glyf))
        if g in kept:
            new_glyf += outlines[g]
            new_glyf += b"\0" * (-len(new_glyf) % 4)
    new_offsets.append(len(new_glyf))
    tables[b"glyf"] = bytes(new_glyf)
    tables[b"loca"] = struct.pack(">%dI" % len(new_offsets), *new_offsets)
    struct.pack_into(">h", head, 50, 1)
    struct.pack_into(">I", head, 8, 0)
    tables[b"head"] = bytes(head)
    # Glyph names go: version 3 of the table keeps only its header.
    tables[b"post"] = b"\x00\x03\x00\x00" + tables[b"post"][4:32]
    for tag in DROPPED:
        tables.pop(tag, None)

    tags = sorted(tables)
    count = len(tags)
    power = 1
    while power * 2 <= count:
        power *= 2
    out = bytearray(struct.pack(">IHHHH", 0x00010000, count, power * 16, power.bit_length() - 1,
                                count * 16 - power * 16))
    offset = 12 + 16 * count
    body = bytearray()
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    out += body
    # The whole file sums to the magic number once head carries the adjustment.
    adjustment = (0xB1B0AFBA - checksum(bytes(out))) & 0xFFFFFFFF
    head_at = None
    for i in range(count):
        tag, _, table_offset, _ = struct.unpack_from(">4sIII", out, 12 + 16 * i)
        if tag == b"head":
            head_at = table_offset
    struct.pack_into(">I", out, head_at + 8, adjustment)
    return bytes(out), len(kept)


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    ranges = []
    for text in sys.argv[3:]:
        first, _, last = text.partition("-")
        ranges.append((int(first, 16), int(last or first, 16)))
    with open(sys.argv[1], "rb") as source:
        font = source.read()
    result, glyphs = subset(font, ranges)
    with open(sys.argv[2], "wb") as output:
        output.write(result)
    print(f"{sys.argv[2]}: {glyphs} glyphs, {len(result):,} bytes (from {len(font):,})")


if __name__ == "__main__":
    main()
