// The paint of a document window: every paint goes through the whole client area from the slot, one
// record per row, with the band, the title-bar number, the scroll bar and the rows that stand for
// hidden records. Rows outside the update rectangle are worked out but not drawn: the comment carry
// and a collapsed block depend on every row above.
#include "app/settings.h"
#include "docs/documents.h"
#include "lang/blocks.h"
#include "lang/scanners.h"
#include "view/commands.h"
#include "view/docview.h"
#include "view/highlight.h"
#include "view/scrolling.h"
#include "view/shared_state.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr LONG FONT_ID = 1;
constexpr int32_t TAB_EXPANSION_COLUMNS = 255;
constexpr char NOT_DISPLAYED_MARKER[] = "## Records not displayed !";
constexpr char SUPPRESSED_MARKER[] = "## Records suppressed !";
static_assert(sizeof NOT_DISPLAYED_MARKER - 1 == 26 && sizeof SUPPRESSED_MARKER - 1 == 23);

constexpr char FALLBACK_FACE[] = "System Monospaced";
constexpr LONG FALLBACK_EXTENT = 20;
constexpr LONG FALLBACK_WIDTH = 9;

// ---- steps before the rows ---------------------------------------------------------------------

// A face with one public font or none is replaced for good; rows and columns keep their size.
void check_font(HPS hps)
{
    LONG wanted = 0;
    const LONG fonts = GpiQueryFonts(hps, QF_PUBLIC, settings.font_attrs.szFacename, &wanted, 0, nullptr);
    if (fonts > 1)
        return;
    FATTRS& attrs = settings.font_attrs;
    std::memset(attrs.szFacename, 0, sizeof attrs.szFacename);
    std::memcpy(attrs.szFacename, FALLBACK_FACE, sizeof FALLBACK_FACE);
    attrs.lMaxBaselineExt = FALLBACK_EXTENT;
    attrs.lAveCharWidth = FALLBACK_WIDTH;
    attrs.lMatch = 0;
}

void select_font(HPS hps)
{
    GpiCreateLogFont(hps, nullptr, FONT_ID, &settings.font_attrs);
    GpiSetCharSet(hps, FONT_ID);
    GpiSetBackColor(hps, settings.back_colour);
}

// Rows bandStartRow to bandEndRow - 1 in pale grey, once; the text is drawn over it later.
void paint_band(HPS hps, DocumentSlot* slot, const RECTL& area)
{
    if (slot->bandEndRow > slot->bandStartRow) {
        const LONG height = area.yTop;
        const RECTL band{0, height - settings.chr_h * slot->bandEndRow, area.xRight,
                         height - settings.chr_h * slot->bandStartRow};
        WinFillRect(hps, &band, CLR_PALEGRAY);
    }
    slot->flags &= static_cast<uint8_t>(~SLOT_BAND_PENDING);
}

// The top record's number over the right end of the title bar, the title text left as it is.
void show_statement_number(const DocumentSlot* slot)
{
    const HWND titleBar = WinWindowFromID(slot->frame, FID_TITLEBAR);
    if (titleBar == 0)
        return;
    char number[16];
    const int length = std::snprintf(number, sizeof number, "%05d", static_cast<int>(slot->top));
    RECTL area;
    WinQueryWindowRect(titleBar, &area);
    const HPS hps = WinGetPS(titleBar);
    GpiSetBackMix(hps, BM_OVERPAINT);
    WinDrawText(hps, length, number, &area, CLR_DARKCYAN, CLR_WHITE, DT_RIGHT | DT_VCENTER);
    WinReleasePS(hps);
}

// ---- the rows ----------------------------------------------------------------------------------

// The state of one paint's row loop.
struct RowLoop {
    HPS hps;
    DocumentSlot* slot;
    int32_t record; // 0-based index of the record at hand
    LONG y;         // baseline of the row at hand
    LONG rowHeight;
    LONG reach; // how far a row's glyphs may go above and below its baseline
    RECTL update;
    int32_t screenColumns;
    bool notDisplayedDrawn;
    int32_t depth; // nesting of the collapsed block; above 0 while its records are hidden
    CommentCarry carry;
    char expansion[TAB_EXPANSION_COLUMNS];
};

// A record as the row sees it: the whole record (or its tab expansion) and its visible part.
struct RecordView {
    const char* record;
    int32_t recordLength;
    VisibleText visible;
};

RecordView view_record(RowLoop* loop)
{
    RecordView view{"", 0, {"", 0, 0}};
    const LineEntry* entry = find_record(loop->slot, loop->record);
    if (entry != nullptr && settings.opt_tab) {
        view.record = loop->expansion;
        view.recordLength = expand_tabs(record_start(loop->slot, entry),
                                        static_cast<int32_t>(std::min<uint32_t>(entry->length, INT32_MAX)),
                                        loop->expansion, TAB_EXPANSION_COLUMNS);
    } else if (entry != nullptr) {
        view.record = record_start(loop->slot, entry);
        view.recordLength = static_cast<int32_t>(std::min<uint32_t>(entry->length, INT32_MAX));
    }
    const int32_t column = std::max(loop->slot->column, 0);
    view.visible.length = view.recordLength - column;
    if (view.visible.length > 0) {
        view.visible.text = view.record + column;
        view.visible.onScreen = std::min(view.visible.length, loop->screenColumns);
    }
    return view;
}

bool in_suppressed_range(const DocumentSlot* slot, int32_t record)
{
    return (slot->flags & SLOT_SUPPRESSED) && slot->suppressFirst <= record && record <= slot->suppressLast;
}

// Whether the row at hand reaches into the update rectangle.
bool row_shows(const RowLoop* loop)
{
    return loop->y + loop->reach > loop->update.yBottom && loop->y - loop->reach < loop->update.yTop;
}

void draw_marker(RowLoop* loop, const char* marker, int32_t length)
{
    if (!row_shows(loop))
        return;
    const POINTL at{0, loop->y};
    GpiSetBackMix(loop->hps, BM_LEAVEALONE);
    GpiSetColor(loop->hps, settings.high_colour);
    GpiCharStringAt(loop->hps, &at, length, marker);
}

// The part of a visible text whose block words count: up to and with the comment's first column.
// A record without comment is scanned to its end and never past it.
int32_t block_scan_length(const VisibleText* visible, int32_t commentColumn)
{
    return commentColumn > 0 ? commentColumn : std::max(visible->length, 0);
}

// The column after the isolated opening word, counted in the visible text: labelColumn counts in the
// record, whatever the horizontal scroll.
int32_t block_scan_start(const DocumentSlot* slot)
{
    return std::max(slot->labelColumn + 1 - std::max(slot->column, 0), 1);
}

enum class RowEnd { NextRow, SameRow };

// The record at hand: its comment state, the collapsed block, its drawing. Whether it used the row
// up or hid itself on it.
RowEnd draw_or_hide_record(RowLoop* loop)
{
    DocumentSlot* slot = loop->slot;
    const RecordView view = view_record(loop);
    const VisibleText* visible = &view.visible;
    const int32_t commentColumn = visible->length > 0
                                      ? detect_comment(&loop->carry, view.record, view.recordLength,
                                                       std::max(slot->column, 0), slot->language)
                                      : 0;
    const bool collapsed = slot->flags & SLOT_COLLAPSED;
    if (collapsed && loop->record == slot->collapseRecord) {
        loop->depth = match_block(visible->text, block_scan_length(visible, commentColumn), 1,
                                  block_scan_start(slot), slot->language);
        if (loop->depth > 0) {
            draw_marker(loop, SUPPRESSED_MARKER, sizeof SUPPRESSED_MARKER - 1);
            return RowEnd::SameRow;
        }
    } else if (collapsed && loop->depth > 0) {
        // Inside the collapsed block: hidden, the closing record included.
        loop->depth = match_block(visible->text, block_scan_length(visible, commentColumn), loop->depth, 1,
                                  slot->language);
        return loop->depth > 0 ? RowEnd::SameRow : RowEnd::NextRow;
    }
    if (visible->length > 0 && row_shows(loop))
        draw_record(loop->hps, visible, commentColumn, loop->y, slot->language);
    return RowEnd::NextRow;
}

// Fills one row: records hidden on it are passed over until one uses the row up. False when the
// document ends first.
bool fill_row(RowLoop* loop)
{
    const int32_t last = loop->slot->records - 1;
    for (;;) {
        if (in_suppressed_range(loop->slot, loop->record)) {
            if (!loop->notDisplayedDrawn) {
                draw_marker(loop, NOT_DISPLAYED_MARKER, sizeof NOT_DISPLAYED_MARKER - 1);
                loop->notDisplayedDrawn = true;
                return true;
            }
        } else if (draw_or_hide_record(loop) == RowEnd::NextRow) {
            return true;
        }
        if (++loop->record > last)
            return false;
    }
}

void draw_rows(HPS hps, DocumentSlot* slot, LONG height, LONG width, const RECTL& update)
{
    RowLoop loop;
    loop.hps = hps;
    loop.slot = slot;
    loop.record = slot->top - 1;
    loop.rowHeight = std::max<LONG>(settings.chr_h, 1);
    loop.y = height - loop.rowHeight;
    loop.reach = std::max(loop.rowHeight, settings.font_attrs.lMaxBaselineExt);
    loop.update = update;
    loop.screenColumns = screen_column_limit(hps, width);
    loop.notDisplayedDrawn = false;
    loop.depth = 0;
    loop.carry.open = false;
    // A top outside the document draws nothing rather than reading outside the index.
    if (loop.record < 0)
        return;
    while (loop.y >= -2 && loop.record <= slot->records - 1) {
        if (!fill_row(&loop))
            return;
        ++loop.record;
        loop.y -= loop.rowHeight;
    }
}

} // namespace

void paint_document_window(HWND hwnd)
{
    RECTL update;
    const HPS hps = WinBeginPaint(hwnd, 0, &update);
    check_font(hps);
    select_font(hps);
    RECTL area;
    WinQueryWindowRect(hwnd, &area);
    WinFillRect(hps, &area, settings.back_colour);

    DocumentSlot* slot = find_slot(hwnd);
    if (slot != nullptr && slot->records >= 1) {
        if (slot->flags & SLOT_BAND_PENDING)
            paint_band(hps, slot, area);
        if (CommandState.pending)
            carry_out_pending_command(slot, hwnd);
        if (settings.opt_statement_no)
            show_statement_number(slot);
        set_vertical_scroll_bar(slot);
        draw_rows(hps, slot, area.yTop - area.yBottom, area.xRight - area.xLeft, update);
    }
    WinEndPaint(hps);
}
