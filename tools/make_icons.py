#!/usr/bin/python3
"""Draw Zorva's icons.

Usage: tools/make_icons.py [output-dir]

  zorva256.png  the main window, 32 x 32: a stack of two pages with coloured source lines and a
                magnifier
  zorva257.png  document and help windows, 32 x 32: one page with coloured source lines
  zorva-N.png   the main-window design at N x N pels (16, 32, 48, 64, 128, 256), for the desktop
  zorva.svg     the main-window design as a scalable drawing, for the desktop

Without an output directory the two window icons go to src/res/icons/ and the desktop icons to
desktop/icons/.

Shapes are laid out on a 32-cell grid. A picture is drawn at least 4 times larger than its size,
on a whole number of pels per cell, then reduced with a box filter: edges on the grid stay sharp,
only the lens ring gets soft edges. The SVG holds the same shapes with one cell as one unit. Needs
Pillow (Debian: python3-pil).
"""

import os
import sys

from PIL import Image, ImageDraw

GRID = 32
DESKTOP_SIZES = (16, 32, 48, 64, 128, 256)

OUTLINE = (48, 48, 64, 255)
PAGE = (255, 255, 255, 255)
BACK_PAGE = (206, 214, 232, 255)
FOLD = (200, 200, 210, 255)
LENS = (170, 215, 255, 150)
RING = (30, 30, 40, 255)
HANDLE = (128, 80, 16, 255)
CLEAR = (0, 0, 0, 0)

# Source lines as (indent, length, colour): a comment, keywords, code.
LINE_COLOURS = {
    "keyword": (0, 128, 0, 255),
    "code": (0, 0, 200, 255),
    "comment": (0, 150, 150, 255),
    "branch": (210, 0, 0, 255),
    "label": (200, 0, 200, 255),
}


class Raster:
    """Draws on a square image of `scale` pels per cell; coordinates are in cells."""

    def __init__(self, scale):
        self.scale = scale
        self.image = Image.new("RGBA", (GRID * scale, GRID * scale), CLEAR)
        self.draw = ImageDraw.Draw(self.image)

    def pels(self, points):
        return [(x * self.scale, y * self.scale) for x, y in points]

    def cells(self, x0, y0, x1, y1, fill):
        """Fills cells x0..x1, y0..y1 inclusive (Pillow includes both corner pixels)."""
        s = self.scale
        self.draw.rectangle([x0 * s, y0 * s, (x1 + 1) * s - 1, (y1 + 1) * s - 1], fill=fill)

    def polygon(self, points, fill, outline=None, width=0):
        self.draw.polygon(self.pels(points), fill=fill, outline=outline, width=round(width * self.scale))

    def line(self, points, fill, width):
        self.draw.line(self.pels(points), fill=fill, width=round(width * self.scale))

    def ring(self, cx, cy, r, fill, outline, width):
        """A filled circle whose outline of `width` lies inside radius `r`."""
        s = self.scale
        self.draw.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=fill, outline=outline,
                          width=round(width * s))

    def reduced(self, size):
        return self.image.resize((size, size), Image.BOX)


def svg_colour(colour):
    r, g, b, a = colour
    text = f'"#{r:02x}{g:02x}{b:02x}"'
    return text if a == 255 else f'{text} fill-opacity="{a / 255:.3f}"'


def svg_stroke(colour):
    r, g, b, a = colour
    assert a == 255, "strokes are opaque"
    return f'"#{r:02x}{g:02x}{b:02x}"'


def number(value):
    return f"{value:g}"


class Vector:
    """Collects the same shapes as SVG elements, one unit per cell."""

    def __init__(self):
        self.elements = []

    def cells(self, x0, y0, x1, y1, fill):
        self.elements.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0 + 1}" height="{y1 - y0 + 1}" '
                             f'fill={svg_colour(fill)}/>')

    def polygon(self, points, fill, outline=None, width=0):
        assert fill[3] == 255, "a vector drawing cannot cut holes"
        text = " ".join(f"{number(x)},{number(y)}" for x, y in points)
        stroke = f' stroke={svg_stroke(outline)} stroke-width="{number(width)}"' if outline else ""
        self.elements.append(f'<polygon points="{text}" fill={svg_colour(fill)}{stroke}/>')

    def line(self, points, fill, width):
        (x1, y1), (x2, y2) = points
        self.elements.append(f'<line x1="{number(x1)}" y1="{number(y1)}" x2="{number(x2)}" y2="{number(y2)}" '
                             f'stroke={svg_stroke(fill)} stroke-width="{number(width)}"/>')

    def ring(self, cx, cy, r, fill, outline, width):
        if fill[3] != 255:
            # The raster replaces what lies under the circle: a see-through lens shows the desktop,
            # not the pages. Hide the circle from everything drawn so far.
            self.elements = [
                f'<mask id="lens"><rect width="{GRID}" height="{GRID}" fill="#ffffff"/>'
                f'<circle cx="{number(cx)}" cy="{number(cy)}" r="{number(r)}" fill="#000000"/></mask>',
                '<g mask="url(#lens)">', *self.elements, '</g>']
        # An SVG stroke is centred on the path: move it in by half its width.
        self.elements.append(f'<circle cx="{number(cx)}" cy="{number(cy)}" r="{number(r - width / 2)}" '
                             f'fill={svg_colour(fill)} stroke={svg_stroke(outline)} '
                             f'stroke-width="{number(width)}"/>')

    def text(self):
        body = "\n  ".join(self.elements)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{GRID}" height="{GRID}" '
                f'viewBox="0 0 {GRID} {GRID}">\n  {body}\n</svg>\n')


def rect(pen, x0, y0, x1, y1, fill, outline=None):
    """Fills the cells x0..x1, y0..y1 inclusive; the outline is one cell wide."""
    if outline is not None:
        pen.cells(x0, y0, x1, y1, outline)
        pen.cells(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)
    else:
        pen.cells(x0, y0, x1, y1, fill)


def page(pen, x0, y0, x1, y1, fill, fold):
    """A page with its top right corner folded down by `fold` cells."""
    rect(pen, x0, y0, x1, y1, fill, OUTLINE)
    if fold:
        right = x1 + 1
        pen.polygon([(right - fold, y0), (right, y0), (right, y0 + fold)], CLEAR)
        pen.polygon([(right - fold, y0), (right - fold, y0 + fold), (right, y0 + fold)], FOLD, OUTLINE, 1)
        pen.line([(right - fold, y0 + 0.5), (right - 0.5, y0 + fold)], OUTLINE, 1)


def text_lines(pen, x, y, lines):
    """Two-cell-high bars, one blank cell between them."""
    for indent, length, kind in lines:
        rect(pen, x + indent, y, x + indent + length - 1, y + 1, LINE_COLOURS[kind])
        y += 3


def magnifier(pen, cx, cy, r):
    handle_start = (cx + r * 0.62, cy + r * 0.62)
    pen.line([handle_start, (30.5, 30.5)], HANDLE, 4)
    pen.line([handle_start, (cx + r * 0.85, cy + r * 0.85)], RING, 3)
    pen.ring(cx, cy, r, LENS, RING, 2)


def main_window_icon(pen):
    page(pen, 11, 1, 29, 22, BACK_PAGE, 0)
    rect(pen, 13, 4, 25, 5, (150, 160, 190, 255))
    page(pen, 2, 5, 21, 29, PAGE, 0)
    text_lines(pen, 4, 8, [
        (0, 13, "comment"),
        (0, 5, "keyword"),
        (2, 11, "code"),
        (2, 4, "branch"),
        (0, 6, "keyword"),
        (2, 8, "label"),
    ])
    magnifier(pen, 21.5, 20.5, 6.5)


def document_icon(pen):
    page(pen, 4, 1, 27, 30, PAGE, 7)
    text_lines(pen, 7, 5, [
        (0, 10, "comment"),
        (0, 5, "keyword"),
        (3, 15, "code"),
        (3, 6, "branch"),
        (3, 12, "code"),
        (0, 4, "keyword"),
        (0, 14, "label"),
        (3, 9, "code"),
    ])


def raster(design, size):
    """The design at `size` pels: drawn on whole pels per cell, at least 4 times larger, and 8 pels
    per cell at the least, then reduced."""
    factor = 4
    while (size * factor) % GRID or size * factor < GRID * 8:
        factor += 1
    pen = Raster(size * factor // GRID)
    design(pen)
    return pen.reduced(size)


def save_png(image, path):
    # No time stamp chunk, so a rebuild gives the same bytes.
    image.save(path, optimize=True)
    print(path)


def main():
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    window_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "src", "res", "icons")
    desktop_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "desktop", "icons")
    for folder in (window_dir, desktop_dir):
        os.makedirs(os.path.normpath(folder), exist_ok=True)
    for name, design in (("zorva256.png", main_window_icon), ("zorva257.png", document_icon)):
        save_png(raster(design, GRID), os.path.normpath(os.path.join(window_dir, name)))
    for size in DESKTOP_SIZES:
        save_png(raster(main_window_icon, size), os.path.normpath(os.path.join(desktop_dir, f"zorva-{size}.png")))
    vector = Vector()
    main_window_icon(vector)
    svg_path = os.path.normpath(os.path.join(desktop_dir, "zorva.svg"))
    with open(svg_path, "w", encoding="utf-8") as svg:
        svg.write(vector.text())
    print(svg_path)


if __name__ == "__main__":
    main()
