#!/usr/bin/python3
"""Build the shipped bitmap face "Zorva" from the Terminus OTB files.

Usage: tools/make_font.py [source-dir] [output-dir]

Debian's fonts-terminus-otb installs one file per style that holds every pixel size
as a separate bitmap strike. For each style Zorva ships (regular and bold) and each
size (12, 14, 16, 20 pels) we keep that one strike, drop the FontForge and BDF side
tables (they repeat the original names), and rename every name record to "Zorva".
The OFL forbids the Reserved Font Name on a modified version, so the result must
carry no trace of it in its names; the script checks that before it writes anything.

Needs fontTools (Debian: python3-fonttools).
"""

import os
import sys

from fontTools.ttLib import TTFont

DEFAULT_SOURCE_DIR = "/usr/share/fonts/opentype/terminus"
DEFAULT_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "res", "fonts")
SIZES = (12, 14, 16, 20)
FAMILY = "Zorva"
FORBIDDEN = "terminus"


class Style:
    def __init__(self, name, source, prefix, weight, selection, mac_style, full_name):
        self.name = name            # subfamily name
        self.source = source        # file in the source folder
        self.prefix = prefix        # output file name before the size
        self.weight = weight        # OS/2 usWeightClass
        self.selection = selection  # OS/2 fsSelection bits: 0x20 bold, 0x40 regular
        self.mac_style = mac_style  # head.macStyle: bit 0 bold
        self.full_name = full_name


# The regular full name is the bare family name, as the regular files have always had it.
STYLES = (
    Style("Regular", "terminus-normal.otb", "zorva-", 400, 0b1000000, 0, FAMILY),
    Style("Bold", "terminus-bold.otb", "zorva-bold-", 700, 0b0100000, 1, f"{FAMILY} Bold"),
)

# Side tables that only restate the original names or the editor's timestamps.
DROPPED_TABLES = ("BDF ", "FFTM")


def name_records(style, size, version):
    return {
        1: FAMILY,
        2: style.name,
        3: f"{FAMILY}-{style.name}-{size}px;{version}",
        4: style.full_name,
        6: f"{FAMILY}-{style.name}",
        13: "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        14: "https://openfontlicense.org",
        16: FAMILY,
        17: style.name,
    }


def rename(font, style, size):
    table = font["name"]
    version = table.getDebugName(5) or "Version 1.0"
    copyright_text = table.getDebugName(0) or ""
    table.names = []
    for name_id, text in name_records(style, size, version.strip()).items():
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


def set_style(font, style):
    # Qt picks the file for a bold request by these fields; the source's weight 500 reads as medium.
    os2 = font["OS/2"]
    os2.usWeightClass = style.weight
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | style.selection  # italic, bold, regular bits
    font["head"].macStyle = style.mac_style


def check_names(font, path):
    for record in font["name"].names:
        if FORBIDDEN in record.toUnicode().lower():
            sys.exit(f"make_font: {path}: name {record.nameID} still holds the original name")
    for tag in DROPPED_TABLES:
        if tag in font:
            sys.exit(f"make_font: {path}: table {tag!r} was not dropped")


def build(source_dir, out_dir, style, size):
    source = os.path.join(source_dir, style.source)
    # No recalculation: the outline tables are empty and must pass through untouched.
    font = TTFont(source, recalcBBoxes=False, recalcTimestamp=False)
    for tag in DROPPED_TABLES:
        if tag in font:
            del font[tag]
    strike = keep_one_strike(font, size)
    rename(font, style, size)
    set_metrics(font, strike)
    set_style(font, style)
    path = os.path.join(out_dir, f"{style.prefix}{size}.otb")
    check_names(font, path)
    font.save(path)
    print(f"{path}: {size} pels, ascent {strike.hori.ascender}, descent {-strike.hori.descender}, "
          f"widest {strike.hori.widthMax}")


def main():
    source_dir = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE_DIR
    out_dir = os.path.normpath(sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUT)
    os.makedirs(out_dir, exist_ok=True)
    for style in STYLES:
        for size in SIZES:
            build(source_dir, out_dir, style, size)


if __name__ == "__main__":
    main()
