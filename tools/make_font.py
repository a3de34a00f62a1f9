#!/usr/bin/python3
"""Build the shipped bitmap face "Zorva" from the Terminus OTB files.

Usage: tools/make_font.py [source.otb] [output-dir]

Debian's fonts-terminus-otb installs one file per style that holds every pixel size
as a separate bitmap strike. For each size Zorva ships (12, 14, 16, 20 pels) we keep
that one strike, drop the FontForge and BDF side tables (they repeat the original
names), and rename every name record to "Zorva". The OFL forbids the Reserved Font
Name on a modified version, so the result must carry no trace of it in its names;
the script checks that before it writes anything.

Needs fontTools (Debian: python3-fonttools).
"""

import os
import sys

from fontTools.ttLib import TTFont

DEFAULT_SOURCE = "/usr/share/fonts/opentype/terminus/terminus-normal.otb"
DEFAULT_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "res", "fonts")
SIZES = (12, 14, 16, 20)
FAMILY = "Zorva"
STYLE = "Regular"
FORBIDDEN = "terminus"

# Side tables that only restate the original names or the editor's timestamps.
DROPPED_TABLES = ("BDF ", "FFTM")


def name_records(size, version):
    return {
        1: FAMILY,
        2: STYLE,
        3: f"{FAMILY}-{STYLE}-{size}px;{version}",
        4: FAMILY,
        6: f"{FAMILY}-{STYLE}",
        13: "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        14: "https://openfontlicense.org",
        16: FAMILY,
        17: STYLE,
    }


def rename(font, size):
    table = font["name"]
    version = table.getDebugName(5) or "Version 1.0"
    copyright_text = table.getDebugName(0) or ""
    table.names = []
    for name_id, text in name_records(size, version.strip()).items():
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)
    # The designer's copyright stays: the licence asks every copy to keep it.
    table.setName(copyright_text, 0, 3, 1, 0x409)
    table.setName(copyright_text, 0, 1, 0, 0)
    table.setName(version, 5, 3, 1, 0x409)
    table.setName(version, 5, 1, 0, 0)


def keep_one_strike(font, size):
    eblc = font["EBLC"]
    ebdt = font["EBDT"]
    sizes = [s.bitmapSizeTable.ppemY for s in eblc.strikes]
    if size not in sizes:
        sys.exit(f"make_font: no {size}-pel strike in the source (it has {sizes})")
    i = sizes.index(size)
    eblc.strikes = [eblc.strikes[i]]
    ebdt.strikeData = [ebdt.strikeData[i]]
    return eblc.strikes[0].bitmapSizeTable


def set_metrics(font, strike):
    # Qt reads the average width of a face without outlines in pels, not in design units:
    # the source's 500 would make every cell 500 pels wide. One strike per file lets it be exact.
    font["OS/2"].xAvgCharWidth = strike.hori.widthMax


def set_regular(font):
    os2 = font["OS/2"]
    os2.usWeightClass = 400
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | 0b1000000  # not italic, not bold: REGULAR
    font["head"].macStyle = 0


def check_names(font, path):
    for record in font["name"].names:
        if FORBIDDEN in record.toUnicode().lower():
            sys.exit(f"make_font: {path}: name {record.nameID} still holds the original name")
    for tag in DROPPED_TABLES:
        if tag in font:
            sys.exit(f"make_font: {path}: table {tag!r} was not dropped")


def build(source, out_dir, size):
    # No recalculation: the outline tables are empty and must pass through untouched.
    font = TTFont(source, recalcBBoxes=False, recalcTimestamp=False)
    for tag in DROPPED_TABLES:
        if tag in font:
            del font[tag]
    strike = keep_one_strike(font, size)
    rename(font, size)
    set_metrics(font, strike)
    set_regular(font)
    path = os.path.join(out_dir, f"zorva-{size}.otb")
    check_names(font, path)
    font.save(path)
    print(f"{path}: {size} pels, ascent {strike.hori.ascender}, descent {-strike.hori.descender}, "
          f"widest {strike.hori.widthMax}")


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    out_dir = os.path.normpath(sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUT)
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        build(source, out_dir, size)


if __name__ == "__main__":
    main()
