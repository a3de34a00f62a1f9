#!/usr/bin/python3
"""Draw Zorva's two 32 x 32 icons.

Usage: tools/make_icons.py [output-dir]

  zorva256.png  the main window: a stack of two pages with coloured source lines and a magnifier
  zorva257.png  document and help windows: one page with coloured source lines

Shapes are laid out on a 32-cell grid and drawn 8 times larger, then reduced with a box
filter: edges on the grid stay sharp, only the lens ring gets soft edges. Needs Pillow
(Debian: python3-pil).
"""

import os
import sys

from PIL import Image, ImageDraw

GRID = 32
SCALE = 8

OUTLINE = (48, 48, 64, 255)
PAGE = (255, 255, 255, 255)
BACK_PAGE = (206, 214, 232, 255)
FOLD = (200, 200, 210, 255)
LENS = (170, 215, 255, 150)
RING = (30, 30, 40, 255)
HANDLE = (128, 80, 16, 255)

# Source lines as (indent, length, colour): a comment, keywords, code.
LINE_COLOURS = {
    "keyword": (0, 128, 0, 255),
    "code": (0, 0, 200, 255),
    "comment": (0, 150, 150, 255),
    "branch": (210, 0, 0, 255),
    "label": (200, 0, 200, 255),
}


def cells(x0, y0, x1, y1):
    """The drawing box of cells x0..x1, y0..y1 inclusive (Pillow includes both corner pixels)."""
    return [x0 * SCALE, y0 * SCALE, (x1 + 1) * SCALE - 1, (y1 + 1) * SCALE - 1]


def rect(draw, x0, y0, x1, y1, fill, outline=None):
    """Fill the cells x0..x1, y0..y1 inclusive; the outline is one cell wide."""
    if outline is not None:
        draw.rectangle(cells(x0, y0, x1, y1), fill=outline)
        draw.rectangle(cells(x0 + 1, y0 + 1, x1 - 1, y1 - 1), fill=fill)
    else:
        draw.rectangle(cells(x0, y0, x1, y1), fill=fill)


def page(draw, x0, y0, x1, y1, fill, fold):
    """A page with its top right corner folded down by `fold` cells."""
    rect(draw, x0, y0, x1, y1, fill, OUTLINE)
    if fold:
        s = SCALE
        corner = [((x1 + 1 - fold) * s, y0 * s), ((x1 + 1) * s, y0 * s), ((x1 + 1) * s, (y0 + fold) * s)]
        draw.polygon(corner, fill=(0, 0, 0, 0))
        flap = [((x1 + 1 - fold) * s, y0 * s), ((x1 + 1 - fold) * s, (y0 + fold) * s), ((x1 + 1) * s, (y0 + fold) * s)]
        draw.polygon(flap, fill=FOLD, outline=OUTLINE, width=s)
        draw.line([((x1 + 1 - fold) * s, y0 * s + s // 2), ((x1 + 1) * s - s // 2, (y0 + fold) * s)],
                  fill=OUTLINE, width=s)


def text_lines(draw, x, y, lines):
    """Two-cell-high bars, one blank cell between them."""
    for indent, length, kind in lines:
        rect(draw, x + indent, y, x + indent + length - 1, y + 1, LINE_COLOURS[kind])
        y += 3


def magnifier(draw, cx, cy, r):
    s = SCALE
    handle_start = cx + r * 0.62, cy + r * 0.62
    draw.line([(handle_start[0] * s, handle_start[1] * s), (30.5 * s, 30.5 * s)], fill=HANDLE, width=4 * s)
    draw.line([(handle_start[0] * s, handle_start[1] * s), ((cx + r * 0.85) * s, (cy + r * 0.85) * s)],
              fill=RING, width=3 * s)
    box = [(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s]
    draw.ellipse(box, fill=LENS, outline=RING, width=2 * s)


def canvas():
    return Image.new("RGBA", (GRID * SCALE, GRID * SCALE), (0, 0, 0, 0))


def reduce(image):
    return image.resize((GRID, GRID), Image.BOX)


def main_window_icon():
    image = canvas()
    draw = ImageDraw.Draw(image)
    page(draw, 11, 1, 29, 22, BACK_PAGE, 0)
    rect(draw, 13, 4, 25, 5, (150, 160, 190, 255))
    page(draw, 2, 5, 21, 29, PAGE, 0)
    text_lines(draw, 4, 8, [
        (0, 13, "comment"),
        (0, 5, "keyword"),
        (2, 11, "code"),
        (2, 4, "branch"),
        (0, 6, "keyword"),
        (2, 8, "label"),
    ])
    magnifier(draw, 21.5, 20.5, 6.5)
    return reduce(image)


def document_icon():
    image = canvas()
    draw = ImageDraw.Draw(image)
    page(draw, 4, 1, 27, 30, PAGE, 7)
    text_lines(draw, 7, 5, [
        (0, 10, "comment"),
        (0, 5, "keyword"),
        (3, 15, "code"),
        (3, 6, "branch"),
        (3, 12, "code"),
        (0, 4, "keyword"),
        (0, 14, "label"),
        (3, 9, "code"),
    ])
    return reduce(image)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "res", "icons")
    out_dir = os.path.normpath(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    for name, make in (("zorva256.png", main_window_icon), ("zorva257.png", document_icon)):
        path = os.path.join(out_dir, name)
        # No time stamp chunk, so a rebuild gives the same bytes.
        make().save(path, optimize=True)
        print(path)


if __name__ == "__main__":
    main()
