// Presentation spaces: colours, logical fonts, text output with measured character positions, and
// the drawing trace that tests read.
#include "platform/pm_internal.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QGlyphRun>
#include <QRawFont>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace pm {
namespace {

// Code page 437 as the font shows it: every byte has a glyph of its own.
constexpr std::array<char16_t, 256> CP437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

const char* const SYSTEM_MONOSPACED = "System Monospaced";

// A logical font as drawn: the Qt font and the advance of every byte.
struct FontInfo {
    QFont font;
    bool fixed = false;
    double advance[256] = {};
    // Fixed-pitch faces are drawn as glyph runs: no shaping, one glyph per byte at its column.
    QRawFont raw;
    quint32 glyph[256] = {};
    // Italic asked of a face that has none (a bitmap face cannot be slanted by the font engine):
    // the layer slants the upright glyphs.
    bool slant = false;
};

struct PresentationSpace {
    HWND hwnd = 0;
    QPainter* painter = nullptr;
    std::unique_ptr<QImage> scratch;
    std::unique_ptr<QPainter> scratchPainter;
    int height = 0;
    bool titlebar = false;
    std::map<LONG, const FontInfo*> fonts;
    const FontInfo* font = nullptr;
    LONG colour = CLR_DEFAULT;
    LONG backColour = CLR_BACKGROUND;
    LONG backMix = BM_LEAVEALONE;
    POINTL position{0, 0}; // where GpiMove left the current position
};

// Open presentation spaces: added by WinBeginPaint and WinGetPS, erased by WinEndPaint and
// WinReleasePS; all dropped by WinTerminate.
std::unordered_map<HPS, PresentationSpace> spaces;
// The next presentation-space handle; only grows.
HPS next_hps = 0x10;
// Every logical font made so far, by its attribute bytes: filled by GpiCreateLogFont, kept until
// WinTerminate, so the presentation spaces can point into it.
std::map<std::string, std::unique_ptr<FontInfo>> font_cache;
// The public font list: built at the first GpiQueryFonts, kept until WinTerminate.
std::vector<FONTMETRICS> public_fonts;
bool public_fonts_built = false;

PresentationSpace* space(HPS hps)
{
    auto it = spaces.find(hps);
    return it == spaces.end() ? nullptr : &it->second;
}

QString family_for(const char* face)
{
    if (std::strncmp(face, SYSTEM_MONOSPACED, 32) == 0)
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return QString::fromLatin1(face, static_cast<int>(strnlen(face, 32)));
}

QString from_cp437_table();

// The largest pixel size whose line height fits the wanted extent.
void fit_pixel_size(QFont& font, int extent)
{
    int size = std::max(extent, 1);
    font.setPixelSize(size);
    for (int i = 0; i < 40 && size > 1 && QFontMetrics(font).height() > extent; ++i)
        font.setPixelSize(--size);
}

// Whether the face draws its italic differently from its upright glyphs: a bitmap face without an
// italic gives the same glyph either way, while a scalable one has an italic design or is slanted by
// the font engine.
bool face_has_italic(const QFont& italic)
{
    QFont plain = italic;
    plain.setItalic(false);
    const QChar probe('H');
    QRawFont a = QRawFont::fromFont(plain);
    QRawFont b = QRawFont::fromFont(italic);
    quint32 ga = 0;
    quint32 gb = 0;
    int one = 1;
    if (!a.isValid() || !b.isValid() || !a.glyphIndexesForChars(&probe, 1, &ga, &one) ||
        !b.glyphIndexesForChars(&probe, 1, &gb, &one))
        return true;
    return a.alphaMapForGlyph(ga, QRawFont::PixelAntialiasing) !=
           b.alphaMapForGlyph(gb, QRawFont::PixelAntialiasing);
}

const FontInfo* font_info(const FATTRS& attrs)
{
    std::string key(reinterpret_cast<const char*>(&attrs), sizeof attrs);
    auto it = font_cache.find(key);
    if (it != font_cache.end())
        return it->second.get();
    auto info = std::make_unique<FontInfo>();
    QFont font(family_for(attrs.szFacename));
    font.setStyleHint(QFont::TypeWriter);
    font.setKerning(false);
    font.setBold(attrs.fsSelection & FATTR_SEL_BOLD);
    font.setItalic(attrs.fsSelection & FATTR_SEL_ITALIC);
    fit_pixel_size(font, attrs.lMaxBaselineExt);
    info->slant = font.italic() && !face_has_italic(font);
    QFontInfo real(font);
    info->fixed = real.fixedPitch();
    QFontMetricsF metrics(font);
    if (info->fixed && attrs.lAveCharWidth > 0) {
        // Every character advances exactly the average width, so a column is x / width.
        double natural = metrics.horizontalAdvance(QChar('0'));
        font.setLetterSpacing(QFont::AbsoluteSpacing, attrs.lAveCharWidth - natural);
        for (double& a : info->advance)
            a = attrs.lAveCharWidth;
    } else {
        for (int b = 0; b < 256; ++b)
            info->advance[b] = metrics.horizontalAdvance(QChar(CP437[static_cast<size_t>(b)]));
    }
    info->font = font;
    if (info->fixed) {
        info->raw = QRawFont::fromFont(font);
        if (info->raw.isValid()) {
            QString all = from_cp437_table();
            int count = 256;
            if (!info->raw.glyphIndexesForChars(all.constData(), 256, info->glyph, &count) || count != 256)
                info->raw = QRawFont();
        }
    }
    const FontInfo* result = info.get();
    font_cache.emplace(std::move(key), std::move(info));
    return result;
}

QString from_cp437_table()
{
    QString s(256, QChar(' '));
    for (int b = 0; b < 256; ++b)
        s[b] = QChar(CP437[static_cast<size_t>(b)]);
    return s;
}

// Glyph and position buffers kept between calls (a paint draws thousands of short strings): only
// draw_glyphs uses them, each call overwriting what the last left.
std::vector<quint32> glyph_buffer;
std::vector<QPointF> position_buffer;

void draw_glyphs(QPainter& painter, const FontInfo& info, QPointF at, const char* text, LONG length)
{
    if (glyph_buffer.size() < static_cast<size_t>(length)) {
        glyph_buffer.resize(static_cast<size_t>(length));
        position_buffer.resize(static_cast<size_t>(length));
    }
    double x = 0;
    for (LONG i = 0; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        glyph_buffer[static_cast<size_t>(i)] = info.glyph[byte];
        position_buffer[static_cast<size_t>(i)] = QPointF(x, 0);
        x += info.advance[byte];
    }
    QGlyphRun run;
    run.setRawFont(info.raw);
    run.setRawData(glyph_buffer.data(), position_buffer.data(), length);
    painter.drawGlyphRun(at, run);
}

// The string at its baseline in the selected font (none: the painter's).
void draw_upright(QPainter& painter, const FontInfo* info, QPointF at, const char* text, LONG length)
{
    if (info && info->raw.isValid())
        draw_glyphs(painter, *info, at, text, length);
    else
        painter.drawText(at, from_cp437(text, length));
}

// How far a slanted glyph leans: a fifth of a pel to the right for every pel above the baseline.
constexpr double SLANT = 0.2;
constexpr double FAR = 1e6;

long slant_shift(int row)
{
    return std::lround(row * SLANT);
}

// Italic for a face that has none. The raster engine draws bitmap glyphs upright whatever the
// painter's transform, so the shear is done on the pel grid: the string is drawn once per band of
// rows that move alike, clipped to that band and moved right by its shift. Row 0 is the row just
// above the baseline; rows below it move left. The outermost bands reach past the cell.
void draw_slanted(QPainter& painter, const FontInfo& info, QPointF at, const char* text, LONG length)
{
    const QFontMetrics metrics(info.font);
    const int lowest = -metrics.descent();
    const int highest = metrics.ascent() - 1;
    for (int row = lowest; row <= highest;) {
        int last = row;
        while (last < highest && slant_shift(last + 1) == slant_shift(row))
            ++last;
        const double top = last == highest ? at.y() - FAR : at.y() - 1 - last;
        const double bottom = row == lowest ? at.y() + FAR : at.y() - row;
        painter.save();
        painter.setClipRect(QRectF(at.x() - FAR, top, 2 * FAR, bottom - top), Qt::IntersectClip);
        draw_upright(painter, &info, at + QPointF(static_cast<double>(slant_shift(row)), 0), text, length);
        painter.restore();
        row = last + 1;
    }
}

void draw_string(QPainter& painter, const FontInfo* info, QPointF at, const char* text, LONG length)
{
    if (info && info->slant)
        draw_slanted(painter, *info, at, text, length);
    else
        draw_upright(painter, info, at, text, length);
}

QRect flip_rect(int height, const RECTL& r)
{
    return QRect(r.xLeft, height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
}

HPS new_space(HWND hwnd, QPainter* painter, int height)
{
    HPS hps = next_hps++;
    PresentationSpace& ps = spaces[hps];
    ps.hwnd = hwnd;
    ps.height = height;
    if (painter) {
        ps.painter = painter;
    } else {
        // Outside painting nothing reaches the screen; the drawing still goes through the motions.
        ps.scratch = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
        ps.scratchPainter = std::make_unique<QPainter>(ps.scratch.get());
        ps.painter = ps.scratchPainter.get();
    }
    return hps;
}

HPS begin_paint(HWND hwnd, QPainter* painter, int height)
{
    return new_space(hwnd, painter, height);
}

void end_paint(HPS hps)
{
    spaces.erase(hps);
}

// One record a size of the family that gives a line height of its own. A bitmap family is asked for
// every pel size and answers with its nearest design; each design is named by its height in whole
// points at 96 dots an inch, so that designs one or two pels apart keep points of their own.
void add_public_face(const QString& family, const char* face, const std::vector<int>& sizes, bool bitmap)
{
    std::vector<int> seen;
    for (int size : sizes) {
        QFont font(family);
        font.setPixelSize(size);
        QFontMetrics m(font);
        if (std::find(seen.begin(), seen.end(), m.height()) != seen.end())
            continue;
        seen.push_back(m.height());
        FONTMETRICS fm{};
        QByteArray name = family.toLatin1();
        std::snprintf(fm.szFamilyname, sizeof fm.szFamilyname, "%s", face ? face : name.constData());
        std::snprintf(fm.szFacename, sizeof fm.szFacename, "%s", face ? face : name.constData());
        fm.usCodePage = 437;
        fm.lMaxBaselineExt = m.height();
        fm.lEmHeight = bitmap ? QFontInfo(font).pixelSize() : size;
        fm.lMaxAscender = m.ascent();
        fm.lMaxDescender = m.descent();
        fm.lAveCharWidth = m.horizontalAdvance(QChar('0'));
        fm.lMaxCharInc = m.maxWidth();
        fm.lEmInc = fm.lAveCharWidth;
        fm.sXDeviceRes = 96;
        fm.sYDeviceRes = 96;
        fm.sNominalPointSize =
            static_cast<SHORT>(bitmap ? std::lround(m.height() * 72.0 / 96.0) * 10 : size * 10);
        fm.sFirstChar = 1;
        fm.sLastChar = 254;
        fm.sDefaultChar = 0;
        fm.sBreakChar = 31;
        fm.fsType = FM_TYPE_FIXED;
        fm.fsDefn = 0;
        fm.usWeightClass = 5;
        fm.usWidthClass = 5;
        fm.lMatch = static_cast<LONG>(public_fonts.size() + 1);
        public_fonts.push_back(fm);
    }
}

void build_public_fonts()
{
    if (public_fonts_built)
        return;
    public_fonts_built = true;
    const std::vector<int> scalable = {10, 12, 14, 16, 18, 20, 24};
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family) || family.toLatin1().size() >= 32)
            continue;
        std::vector<int> sizes;
        const bool bitmap = !QFontDatabase::isSmoothlyScalable(family);
        if (!bitmap) {
            sizes = scalable;
        } else {
            for (int pels = 6; pels <= 48; ++pels)
                sizes.push_back(pels);
        }
        add_public_face(family, nullptr, sizes, bitmap);
    }
    add_public_face(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), SYSTEM_MONOSPACED, scalable,
                    false);
}

} // namespace

QColor colour(LONG index)
{
    switch (index) {
    case CLR_BLUE: return QColor(QRgb(0x0000FF));
    case CLR_RED: return QColor(QRgb(0xFF0000));
    case CLR_PINK: return QColor(QRgb(0xFF00FF));
    case CLR_GREEN: return QColor(QRgb(0x00FF00));
    case CLR_CYAN: return QColor(QRgb(0x00FFFF));
    case CLR_YELLOW: return QColor(QRgb(0xFFFF00));
    case CLR_NEUTRAL: return QColor(QRgb(0x000000));
    case CLR_DARKGRAY: return QColor(QRgb(0x808080));
    case CLR_DARKBLUE: return QColor(QRgb(0x000080));
    case CLR_DARKRED: return QColor(QRgb(0x800000));
    case CLR_DARKPINK: return QColor(QRgb(0x800080));
    case CLR_DARKGREEN: return QColor(QRgb(0x008000));
    case CLR_DARKCYAN: return QColor(QRgb(0x008080));
    case CLR_BROWN: return QColor(QRgb(0x808000));
    case CLR_PALEGRAY: return QColor(QRgb(0xCCCCCC));
    case CLR_BLACK: return QColor(QRgb(0x000000));
    case CLR_WHITE: return QColor(QRgb(0xFFFFFF));
    // The document and help windows are text views: their ground and ink are those of text views.
    case CLR_DEFAULT: return QApplication::palette().color(QPalette::Text);
    case CLR_BACKGROUND: return QApplication::palette().color(QPalette::Base);
    case SYSCLR_BUTTONMIDDLE: return QApplication::palette().color(QPalette::Button);
    default: return QColor(QRgb(0x000000));
    }
}

QString from_cp437(const char* text, int length)
{
    QString s;
    s.resize(length);
    QChar* out = s.data();
    for (int i = 0; i < length; ++i)
        out[i] = QChar(CP437[static_cast<unsigned char>(text[i])]);
    return s;
}

QString from_window_text(const char* text, int length)
{
    if (QByteArrayView(text, length).isValidUtf8())
        return QString::fromUtf8(text, length);
    QString s = from_cp437(text, length);
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\n')
            s[i] = QChar('\n');
    }
    return s;
}

std::string to_window_text(const QString& text, const std::string& before)
{
    if (QByteArrayView(before).isValidUtf8())
        return text.toStdString();
    static const std::unordered_map<char16_t, char> bytes = [] {
        std::unordered_map<char16_t, char> m;
        // Byte 0 shows as a blank too, but it would end the text: a typed blank stays byte 32.
        for (int b = 255; b >= 1; --b)
            m[CP437[static_cast<std::size_t>(b)]] = static_cast<char>(b);
        m[u'\n'] = '\n';
        return m;
    }();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        auto it = bytes.find(ch.unicode());
        out += it == bytes.end() ? '?' : it->second;
    }
    return out;
}

void release_graphics()
{
    spaces.clear();
    font_cache.clear();
    public_fonts.clear();
    public_fonts_built = false;
}

void replace_public_fonts(const FONTMETRICS* list, std::size_t count)
{
    public_fonts.clear();
    public_fonts_built = list != nullptr;
    if (list != nullptr)
        public_fonts.assign(list, list + count);
}

// The DT_ placement of a text in its rectangle, as Qt's alignment flags.
int text_alignment(ULONG flags)
{
    int qt = Qt::TextSingleLine;
    qt |= (flags & DT_RIGHT) ? Qt::AlignRight : (flags & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    qt |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    return qt;
}

void draw_title_overlay(QPainter& painter, const QRect& area, const TitleOverlay& overlay)
{
    QFont font = QApplication::font();
    font.setPixelSize(std::max(8, area.height() - 6));
    painter.setFont(font);
    QString text = from_cp437(overlay.text.data(), static_cast<int>(overlay.text.size()));
    QRect r = flip_rect(area.height(), overlay.rect);
    int flags = text_alignment(overlay.flags);
    QRect box = painter.fontMetrics().boundingRect(r, flags, text);
    painter.fillRect(box.adjusted(-2, 0, 2, 0).intersected(r), colour(overlay.background));
    painter.setPen(colour(overlay.foreground));
    painter.drawText(r, flags, text);
}

} // namespace pm

using namespace pm;

// ---- painting ---------------------------------------------------------------------------------

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* update)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return 0;
    // Outside the window's own paint the drawing goes nowhere, as drawing outside the update region.
    QPainter* painter = painter_for(hwnd);
    HPS hps = begin_paint(hwnd, painter, w->widget->height());
    if (update) {
        // What this paint has to cover; the whole window when painted outside a paint event.
        const QRect r = painter ? current_paint->update : w->widget->rect();
        const int height = w->widget->height();
        *update = RECTL{r.left(), height - r.top() - r.height(), r.left() + r.width(), height - r.top()};
    }
    return hps;
}

BOOL WinEndPaint(HPS hps)
{
    if (!space(hps))
        return FALSE;
    end_paint(hps);
    return TRUE;
}

HPS WinGetPS(HWND hwnd)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return 0;
    HPS hps = new_space(hwnd, nullptr, w->widget->height());
    spaces[hps].titlebar = w->kind == Kind::TitleBar;
    return hps;
}

BOOL WinReleasePS(HPS hps)
{
    if (!space(hps))
        return FALSE;
    spaces.erase(hps);
    return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colourIndex)
{
    PresentationSpace* ps = space(hps);
    if (!ps || !rect)
        return FALSE;
    trace_drawing(DrawTraceEntry::Fill, ps->hwnd, nullptr, 0, colourIndex, 0, 0, *rect);
    if (QPainter* p = ps->painter)
        p->fillRect(flip_rect(ps->height, *rect), colour(colourIndex));
    return TRUE;
}

LONG WinDrawText(HPS hps, LONG length, const char* text, RECTL* rect, LONG foreground, LONG background,
                 ULONG flags)
{
    PresentationSpace* ps = space(hps);
    if (!ps || !text || !rect)
        return 0;
    int n = length < 0 ? static_cast<int>(std::strlen(text)) : length;
    trace_drawing(DrawTraceEntry::Text, ps->hwnd, text, n, foreground, rect->xLeft, rect->yBottom, *rect);
    if (ps->titlebar) {
        TitleOverlay overlay{std::string(text, static_cast<size_t>(n)), *rect, foreground, background, flags};
        titlebar_set_overlay(ps->hwnd, &overlay);
        return n;
    }
    QPainter* p = ps->painter;
    if (!p)
        return 0;
    if (ps->font)
        p->setFont(ps->font->font);
    QRect r = flip_rect(ps->height, *rect);
    int qflags = text_alignment(flags);
    QString s = from_cp437(text, n);
    if (ps->backMix == BM_OVERPAINT || (flags & DT_ERASERECT))
        p->fillRect((flags & DT_ERASERECT) ? r : p->fontMetrics().boundingRect(r, qflags, s),
                    colour(background));
    p->setPen(colour(foreground));
    p->drawText(r, qflags, s);
    return n;
}

// ---- GPI ----------------------------------------------------------------------------------------

LONG GpiCreateLogFont(HPS hps, const char*, LONG lcid, const FATTRS* attrs)
{
    PresentationSpace* ps = space(hps);
    if (!ps || !attrs)
        return GPI_ERROR;
    ps->fonts[lcid] = font_info(*attrs);
    return QFontInfo(ps->fonts[lcid]->font).exactMatch() ? FONT_MATCH : FONT_DEFAULT;
}

BOOL GpiSetCharSet(HPS hps, LONG lcid)
{
    PresentationSpace* ps = space(hps);
    if (!ps)
        return FALSE;
    auto it = ps->fonts.find(lcid);
    ps->font = it == ps->fonts.end() ? nullptr : it->second;
    if (ps->font && ps->painter)
        ps->painter->setFont(ps->font->font);
    return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG c)
{
    PresentationSpace* ps = space(hps);
    if (!ps)
        return FALSE;
    ps->colour = c;
    return TRUE;
}

BOOL GpiSetBackColor(HPS hps, LONG c)
{
    PresentationSpace* ps = space(hps);
    if (!ps)
        return FALSE;
    ps->backColour = c;
    return TRUE;
}

BOOL GpiSetBackMix(HPS hps, LONG mix)
{
    PresentationSpace* ps = space(hps);
    if (!ps)
        return FALSE;
    ps->backMix = mix;
    return TRUE;
}

static double advance_of(const PresentationSpace& ps, unsigned char byte)
{
    if (ps.font)
        return ps.font->advance[byte];
    return QFontMetricsF(ps.painter ? ps.painter->font() : QApplication::font())
        .horizontalAdvance(QChar(CP437[byte]));
}

LONG GpiCharStringAt(HPS hps, const POINTL* point, LONG length, const char* text)
{
    PresentationSpace* ps = space(hps);
    if (!ps || !point || !text || length <= 0)
        return GPI_ERROR;
    trace_drawing(DrawTraceEntry::Text, ps->hwnd, text, length, ps->colour, point->x, point->y, RECTL{});
    QPainter* p = ps->painter;
    if (!p)
        return GPI_OK;
    QPointF at(point->x, ps->height - point->y);
    if (ps->backMix == BM_OVERPAINT) {
        double width = 0;
        for (LONG i = 0; i < length; ++i)
            width += advance_of(*ps, static_cast<unsigned char>(text[i]));
        QFontMetrics m(p->font());
        p->fillRect(QRectF(at.x(), at.y() - m.ascent(), width, m.height()), colour(ps->backColour));
    }
    p->setPen(colour(ps->colour));
    draw_string(*p, ps->font, at, text, length);
    return GPI_OK;
}

BOOL GpiQueryCharStringPosAt(HPS hps, const POINTL* start, ULONG, LONG count, const char* text, const LONG*,
                             POINTL* positions)
{
    PresentationSpace* ps = space(hps);
    if (!ps || !start || !positions || count < 0 || (count > 0 && !text))
        return FALSE;
    double x = start->x;
    for (LONG i = 0; i < count; ++i) {
        positions[i] = POINTL{static_cast<LONG>(x + 0.5), start->y};
        x += advance_of(*ps, static_cast<unsigned char>(text[i]));
    }
    positions[count] = POINTL{static_cast<LONG>(x + 0.5), start->y};
    return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* point)
{
    PresentationSpace* ps = space(hps);
    if (!ps || !point)
        return FALSE;
    ps->position = *point;
    return TRUE;
}

LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG, LONG)
{
    PresentationSpace* ps = space(hps);
    if (!ps || !corner)
        return GPI_ERROR;
    const POINTL& a = ps->position;
    // Pels with the origin at the lower left become Qt rows from the top; both corners are inside.
    QRect box(QPoint(std::min(a.x, corner->x), ps->height - 1 - std::max(a.y, corner->y)),
              QPoint(std::max(a.x, corner->x), ps->height - 1 - std::min(a.y, corner->y)));
    ps->position = *corner;
    QPainter* p = ps->painter;
    if (!p)
        return GPI_OK;
    const QColor ink = colour(ps->colour);
    if (control & DRO_FILL)
        p->fillRect(box, ink);
    if (control & DRO_OUTLINE) {
        p->fillRect(QRect(box.left(), box.top(), box.width(), 1), ink);
        p->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), ink);
        p->fillRect(QRect(box.left(), box.top(), 1, box.height()), ink);
        p->fillRect(QRect(box.right(), box.top(), 1, box.height()), ink);
    }
    return GPI_OK;
}

LONG GpiQueryFonts(HPS, ULONG options, const char* face, LONG* count, LONG recordLength, FONTMETRICS* metrics)
{
    if (!count)
        return GPI_ERROR;
    build_public_fonts();
    LONG matching = 0;
    LONG returned = 0;
    if (options & QF_PUBLIC) {
        for (const FONTMETRICS& fm : public_fonts) {
            if (face && std::strncmp(face, fm.szFacename, 32) != 0)
                continue;
            if (returned < *count && metrics && recordLength > 0) {
                std::memcpy(reinterpret_cast<char*>(metrics) + static_cast<size_t>(returned) * recordLength,
                            &fm, std::min<size_t>(sizeof fm, static_cast<size_t>(recordLength)));
                ++returned;
            }
            ++matching;
        }
    }
    *count = returned;
    return matching - returned;
}

// ---- memory device contexts ---------------------------------------------------------------------

namespace {
std::set<HDC> memory_dcs;
HDC next_hdc = 0x10;
} // namespace

HDC DevOpenDC(HAB, LONG type, const char*, LONG, const DEVOPENSTRUC*, HDC)
{
    if (type != OD_MEMORY)
        return 0;
    HDC dc = next_hdc++;
    memory_dcs.insert(dc);
    return dc;
}

BOOL DevCloseDC(HDC dc)
{
    return memory_dcs.erase(dc) ? TRUE : FALSE;
}

HPS GpiCreatePS(HAB, HDC dc, const SIZEL*, ULONG)
{
    if (!memory_dcs.count(dc))
        return 0;
    return new_space(0, nullptr, 0);
}

BOOL GpiDestroyPS(HPS hps)
{
    return spaces.erase(hps) ? TRUE : FALSE;
}

// ---- the shipped face ---------------------------------------------------------------------------

bool PmRegisterFont(const unsigned char* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    return QFontDatabase::addApplicationFontFromData(bytes) >= 0;
}
