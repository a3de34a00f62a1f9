// The document window: which record goes on which row, the rows that stand for hidden records, the
// band, the statement number and the scroll bar, the font fallback, focus, and closing with label
// windows. Everything is read from the drawing trace of a real paint.
#include "view_trace.h"

#include "view/docview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using view_test::joined;
using view_test::ViewTest;

namespace {

// Builds count CRLF records "r1", "r2", ..., so record k, counted from 1, reads as the prefix plus
// k.
std::string lines(int count, const char* prefix = "r")
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text.append(prefix).append(std::to_string(i)).append("\r\n");
    return text;
}

// Describes one paint. The content is opened with tab expansion set from tabs and scrolled to top
// and column, in a client 60 characters wide and three rows plus extraPels tall. expected lists
// each drawn text as the trace reports it, row first.
struct RowCase {
    const char* name;
    std::string content;
    int32_t top;
    int32_t column;
    USHORT tabs;
    LONG extraPels; // added to a client height of three rows
    std::vector<std::string> expected;
};

TEST_F(ViewTest, RecordsGoOnTheirRows)
{
    // "x" and then 31 tabs reach column 8 * 31 = 248. From column 240 the row shows 8 spaces
    // (240-247) and 7 y's (248-254), and stops at column 255.
    const std::string longTabs = "x" + std::string(31, '\t') + std::string(300, 'y') + "\r\n";
    // clang-format off
    const RowCase cases[] = {
        {"first rows", lines(5), 1, 0, 0, 0, {"0:0 BLUE 'r1'", "1:0 BLUE 'r2'", "2:0 BLUE 'r3'"}},
        {"a row cut 2 pels below the bottom is drawn", lines(5), 1, 0, 0, 12,
         {"0:0 BLUE 'r1'", "1:0 BLUE 'r2'", "2:0 BLUE 'r3'", "3:0 BLUE 'r4'"}},
        {"a row cut 4 pels below is not", lines(5), 1, 0, 0, 10,
         {"0:0 BLUE 'r1'", "1:0 BLUE 'r2'", "2:0 BLUE 'r3'"}},
        {"top on the last record", lines(5), 5, 0, 0, 0, {"0:0 BLUE 'r5'"}},
        {"records as short as the column or shorter", "abcdef\r\nabcd\r\nab\r\nabcdefgh\r\n", 1, 4, 0, 14,
         {"0:0 BLUE 'ef'", "3:0 BLUE 'efgh'"}},
        {"tabs expanded", "a\tb\r\n\tc\r\n", 1, 0, 1, 0, {"0:0 BLUE 'a       b'", "1:0 BLUE '        c'"}},
        {"tabs off", "a\tb\r\n", 1, 0, 0, 0, {"0:0 BLUE 'a\tb'"}},
        {"expansion ends at column 255", longTabs, 1, 240, 1, 0, {"0:0 BLUE '        yyyyyyy'"}},
    };
    // clang-format on
    for (const RowCase& c : cases) {
        // In the column-4 case, "abcdef" draws "ef" and "abcdefgh" draws "efgh" on row 3. "abcd"
        // and "ab" draw nothing but keep rows 1 and 2. With expansion on, a tab after "a" pads to
        // column 8.
        SCOPED_TRACE(c.name);
        // A value of 0 leaves tabs as raw characters and 1 expands them to stops every 8 columns.
        // It is set before the open and the paint.
        settings.opt_tab = c.tabs;
        DocumentSlot* slot = open(c.content, LANG_NONE);
        ASSERT_NE(slot, nullptr);
        // Sizing is done per case, since extraPels decides whether a partly visible fourth row is
        // drawn.
        size_client(slot, 60 * settings.chr_w, 3 * settings.chr_h + c.extraPels);
        slot->top = c.top;
        slot->column = c.column;
        const std::vector<std::string> drawn = paint(slot);
        EXPECT_EQ(drawn, c.expected) << "expected:\n" << joined(c.expected) << "drawn:\n" << joined(drawn);
        // Each case closes its own window before the next opens.
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
}

TEST_F(ViewTest, EmptyDocumentShowsOnlyTheBackground)
{
    DocumentSlot* slot = open("", LANG_C);
    ASSERT_NE(slot, nullptr);
    const HWND bar = WinWindowFromID(slot->frame, FID_VERTSCROLL);
    // Presets the scroll bar to position 7 with range 1-9 and turns statement numbers on. The
    // checks below then show that an empty document's paint changes neither.
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(7), MPFROM2SHORT(1, 9));
    settings.opt_statement_no = 1;
    EXPECT_TRUE(paint(slot).empty());
    int fills = 0;
    for (const DrawTraceEntry& e : PmDrawTrace()) {
        EXPECT_NE(e.hwnd, WinWindowFromID(slot->frame, FID_TITLEBAR));
        // Only fills on the client are counted, and no drawing at all may land on the title bar.
        fills += e.kind == DrawTraceEntry::Fill && e.hwnd == slot->client;
    }
    // Exactly one fill is made, the background.
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(WinSendMsg(bar, SBM_QUERYPOS, 0, 0), 7);
}

// With SLOT_SUPPRESSED, first and last are 0-based record indexes while top is 1-based. For
// example, top 3 starts at r3, and hidden indexes 1-4 are r2-r5.
struct MarkerCase {
    const char* name;
    std::string content;
    LanguageId language;
    int32_t top;
    int32_t column;
    uint8_t flags;
    int32_t first, last; // suppressFirst, suppressLast, or collapseRecord and labelColumn
    std::vector<std::string> expected;
};

TEST_F(ViewTest, HiddenRecordsTakeOneMarkerRow)
{
    // clang-format off
    const MarkerCase cases[] = {
        {"suppressed range from above the first row", lines(8), LANG_NONE, 3, 0, SLOT_SUPPRESSED, 1, 4,
         {"0:0 RED '## Records not displayed !'", "1:0 BLUE 'r6'", "2:0 BLUE 'r7'", "3:0 BLUE 'r8'"}},
        {"suppressed range inside the window", lines(6), LANG_NONE, 1, 0, SLOT_SUPPRESSED, 2, 3,
         {"0:0 BLUE 'r1'", "1:0 BLUE 'r2'", "2:0 RED '## Records not displayed !'", "3:0 BLUE 'r5'",
          "4:0 BLUE 'r6'"}},
        {"suppressed range to the end", lines(4), LANG_NONE, 1, 0, SLOT_SUPPRESSED, 1, 3,
         {"0:0 BLUE 'r1'", "1:0 RED '## Records not displayed !'"}},
        {"collapsed block", "a {\r\nb\r\n}\r\nc\r\n", LANG_C, 1, 0, SLOT_COLLAPSED, 0, 3,
         {"0:0 RED '## Records suppressed !'", "1:0 BLUE 'c'"}},
        {"collapsed block that never closes", "x\r\na {\r\nb\r\nc\r\n", LANG_C, 1, 0, SLOT_COLLAPSED, 1, 3,
         {"0:0 BLUE 'x'", "1:0 RED '## Records suppressed !'"}},
        {"collapsed block opened above the first row", "a {\r\nb\r\n}\r\nc\r\n", LANG_C, 2, 0,
         SLOT_COLLAPSED, 0, 3, {"0:0 BLUE 'b'", "1:0 BLUE '}'", "2:0 BLUE 'c'"}},
        {"block closed on its own first record", "a { }\r\nb\r\n", LANG_C, 1, 0, SLOT_COLLAPSED, 0, 3,
         {"0:0 BLUE 'a { }'", "1:0 BLUE 'b'"}},
        {"the opening word is found whatever the horizontal scroll", "a { }\r\nxyz\r\n", LANG_C, 1, 2,
         SLOT_COLLAPSED, 0, 3, {"0:0 BLUE '{ }'", "1:0 BLUE 'z'"}},
        {"braces in a comment do not close the block", "a {\r\n/* } */\r\n}\r\nc\r\n", LANG_C, 1, 0,
         SLOT_COLLAPSED, 0, 3, {"0:0 RED '## Records suppressed !'", "1:0 BLUE 'c'"}},
    };
    // clang-format on
    for (const MarkerCase& c : cases) {
        // In the first case r3-r5 become one red marker row and r6 follows. A collapse hides from
        // the block's opening record through its closing record, or to the end when it never
        // closes. Nothing is hidden when the opening record lies above top or the block closes on
        // its own record, even when scrolled sideways.
        SCOPED_TRACE(c.name);
        DocumentSlot* slot = open(c.content, c.language);
        ASSERT_NE(slot, nullptr);
        slot->top = c.top;
        slot->column = c.column;
        // The flags are ORed onto whatever the open left set.
        slot->flags |= c.flags;
        // Only the pair of fields that matches the chosen flag is set.
        if (c.flags & SLOT_SUPPRESSED) {
            slot->suppressFirst = c.first;
            slot->suppressLast = c.last;
        } else {
            slot->collapseRecord = c.first;
            slot->labelColumn = c.last;
        }
        const std::vector<std::string> drawn = paint(slot);
        EXPECT_EQ(drawn, c.expected) << "expected:\n" << joined(c.expected) << "drawn:\n" << joined(drawn);
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
}

TEST_F(ViewTest, BandIsPaintedOnceBehindItsRows)
{
    struct Case {
        int32_t start, end;
        bool filled;
    };
    // Band rows count down from the client's top edge. For 1 to 3 the fill spans from height -
    // chr_h down to height - 3 * chr_h, two rows, across the 60-character width. The cases 2 to 2
    // and 3 to 1 fill nothing, yet the pending flag is still cleared.
    const Case cases[] = {{1, 3, true}, {2, 2, false}, {3, 1, false}};
    DocumentSlot* slot = open(lines(6), LANG_NONE);
    ASSERT_NE(slot, nullptr);
    // The height is read once, because the band edges are measured down from it while y grows
    // upward.
    const LONG height = view_test::client_height(slot->client);
    auto band_fills = [&] {
        std::vector<RECTL> fills;
        for (const DrawTraceEntry& e : PmDrawTrace()) {
            if (e.kind == DrawTraceEntry::Fill && e.hwnd == slot->client && e.colour == CLR_PALEGRAY)
                fills.push_back(e.rect);
        }
        return fills;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "band " << c.start << " to " << c.end);
        slot->bandStartRow = c.start;
        slot->bandEndRow = c.end;
        // The band is drawn only while this flag is set, and the paint clears it, so a second
        // paint with the same rows finds no flag.
        slot->flags |= SLOT_BAND_PENDING;
        paint(slot);
        const std::vector<RECTL> fills = band_fills();
        EXPECT_FALSE(slot->flags & SLOT_BAND_PENDING);
        ASSERT_EQ(fills.size(), c.filled ? 1u : 0u);
        if (c.filled) {
            EXPECT_EQ(fills[0].yTop, height - settings.chr_h * c.start);
            EXPECT_EQ(fills[0].yBottom, height - settings.chr_h * c.end);
            EXPECT_EQ(fills[0].xLeft, 0);
            EXPECT_EQ(fills[0].xRight, 60 * settings.chr_w);
        }
        paint(slot);
        EXPECT_TRUE(band_fills().empty()) << "the band is painted once";
    }
}

// Writes `count` one-letter records.
std::string short_records(int count)
{
    // "x\n" is 2 bytes per record, hence the reserve.
    std::string text;
    text.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i)
        text += "x\n";
    return text;
}

TEST_F(ViewTest, TitleBarShowsTheTopRecordAndTheScrollBarFollows)
{
    // The statement number is top padded to five digits, or shown in full past them (123456). The
    // scroll range is 1 to the record count, capped at 32767, and the position is scaled past the
    // cap: top 32768 of 40000 gives 26842, the first record gives 1 and the last gives 32767.
    struct Case {
        int32_t records, top;
        const char* number;
        int position, last;
    };
    // clang-format off
    const Case cases[] = {
        {100, 42, "00042", 42, 100},
        {40000, 32768, "32768", 26842, 32767},
        {123456, 123456, "123456", 32767, 32767},
        {123456, 1, "00001", 1, 32767},
    };
    // clang-format on
    settings.opt_statement_no = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        DocumentSlot* slot = open(short_records(c.records), LANG_NONE);
        ASSERT_NE(slot, nullptr);
        // short_records ends lines with LF only, and each line still makes one record.
        ASSERT_EQ(slot->records, c.records);
        char title[4096] = {};
        // The title is read before the paint to show that the number is drawn over the title bar,
        // not written into the window text.
        WinQueryWindowText(slot->frame, sizeof title, title);
        slot->top = c.top;
        paint(slot);
        const HWND titleBar = WinWindowFromID(slot->frame, FID_TITLEBAR);
        std::vector<std::string> numbers;
        for (const DrawTraceEntry& e : PmDrawTrace()) {
            // Only dark-cyan text on the title bar counts as the number.
            if (e.kind == DrawTraceEntry::Text && e.hwnd == titleBar && e.colour == CLR_DARKCYAN)
                numbers.push_back(e.text);
        }
        EXPECT_EQ(numbers, std::vector<std::string>{c.number});
        char after[4096] = {};
        WinQueryWindowText(slot->frame, sizeof after, after);
        EXPECT_STREQ(after, title) << "the title text stays";

        const HWND bar = WinWindowFromID(slot->frame, FID_VERTSCROLL);
        EXPECT_EQ(WinSendMsg(bar, SBM_QUERYPOS, 0, 0), c.position);
        EXPECT_EQ(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0), MPFROM2SHORT(1, c.last));
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
}

TEST_F(ViewTest, FaceWithoutPublicFontsFallsBackForGood)
{
    DocumentSlot* slot = open(lines(2), LANG_NONE);
    ASSERT_NE(slot, nullptr);
    // A copy kept to compare the face name after a paint with the configured face.
    const FATTRS before = settings.font_attrs;
    paint(slot);
    EXPECT_STREQ(settings.font_attrs.szFacename, before.szFacename) << "the default face has several fonts";

    // An unknown face with lMatch 7 makes the paint swap in a fixed fallback and store it in
    // settings, so later paints use it too.
    std::snprintf(settings.font_attrs.szFacename, sizeof settings.font_attrs.szFacename, "No Such Face");
    settings.font_attrs.lMatch = 7;
    paint(slot);
    EXPECT_STREQ(settings.font_attrs.szFacename, "System Monospaced");
    EXPECT_EQ(settings.font_attrs.lMaxBaselineExt, 20);
    EXPECT_EQ(settings.font_attrs.lAveCharWidth, 9);
    EXPECT_EQ(settings.font_attrs.lMatch, 0);
    // chr_h and chr_w stay 14 and 8, not the fallback's 20 and 9.
    EXPECT_EQ(settings.chr_h, 14);
    EXPECT_EQ(settings.chr_w, 8);
    EXPECT_EQ(paint(slot), (std::vector<std::string>{"0:0 BLUE 'r1'", "1:0 BLUE 'r2'"}))
        << "rows keep their configured height";
}

TEST_F(ViewTest, CurrentDocumentFollowsFocusAndDeactivation)
{
    DocumentSlot* slot = open(lines(1), LANG_NONE);
    ASSERT_NE(slot, nullptr);
    const HWND client = slot->client;
    // Cleared so each change below can be seen.
    current_document = 0;
    // The low short of the second parameter tells whether focus is gained. A value of 0 leaves
    // current_document alone and 1 sets it to this client.
    WinSendMsg(client, WM_FOCUSCHANGE, 0, MPFROM2SHORT(0, 0));
    EXPECT_EQ(current_document, 0u) << "losing the focus changes nothing";
    WinSendMsg(client, WM_FOCUSCHANGE, 0, MPFROM2SHORT(1, 0));
    EXPECT_EQ(current_document, client);
    WinSendMsg(client, WM_ACTIVATE, MPFROMSHORT(1), MPFROMHWND(4242));
    EXPECT_EQ(current_document, client) << "activation changes nothing";
    // Deactivation (first parameter 0) sets current_document to the window handle carried in the
    // second parameter.
    WinSendMsg(client, WM_ACTIVATE, MPFROMSHORT(0), MPFROMHWND(4242));
    EXPECT_EQ(current_document, 4242u);
    // Erasing the background is answered with TRUE.
    EXPECT_EQ(WinSendMsg(client, WM_ERASEBACKGROUND, 0, 0), static_cast<MRESULT>(TRUE));
}

// A label window the way the label opener makes one: a free slot sharing the owner's text.
DocumentSlot* open_label_window_on(const DocumentSlot* owner)
{
    // Takes a free slot and copies the owner's whole slot into it, so text and lines point to the
    // owner's buffers. client is zeroed before create_document_window fills it, and SLOT_SHARED
    // replaces the owner's flags. Returns null when no slot is free or the window is not made.
    DocumentSlot* slot = find_free_slot();
    if (slot == nullptr)
        return nullptr;
    *slot = *owner;
    slot->client = 0;
    slot->flags = SLOT_SHARED;
    if (!create_document_window(slot, main_client, "label"))
        return nullptr;
    return slot;
}

TEST_F(ViewTest, ClosingADocumentClosesItsLabelWindowsAndFreesOnce)
{
    DocumentSlot* owner = open(lines(3), LANG_NONE);
    ASSERT_NE(owner, nullptr);
    DocumentSlot* first = open_label_window_on(owner);
    DocumentSlot* second = open_label_window_on(owner);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The handles are saved now, because closing clears the slots' fields.
    const HWND frames[] = {owner->frame, first->frame, second->frame};

    // A label window closed on its own takes nothing with it.
    DocumentSlot* other = open(lines(3), LANG_NONE);
    ASSERT_NE(other, nullptr);
    DocumentSlot* lone = open_label_window_on(other);
    ASSERT_NE(lone, nullptr);
    // Closing the lone label window frees its slot and clears SHARED, while the other document
    // keeps its text and still paints all three rows.
    WinSendMsg(lone->frame, WM_CLOSE, 0, 0);
    // Runs the messages the close leaves queued.
    PmProcessEvents();
    EXPECT_EQ(lone->client, 0u);
    EXPECT_FALSE(lone->flags & SLOT_SHARED);
    ASSERT_NE(other->text, nullptr);
    EXPECT_EQ(paint(other), (std::vector<std::string>{"0:0 BLUE 'r1'", "1:0 BLUE 'r2'", "2:0 BLUE 'r3'"}));

    // Closing the owner also closes both label windows, frees their slots and frees the owner's
    // buffers.
    WinSendMsg(owner->frame, WM_CLOSE, 0, 0);
    PmProcessEvents();
    for (const HWND frame : frames)
        EXPECT_FALSE(WinIsWindow(anchor_block, frame));
    for (const DocumentSlot* slot : {owner, first, second}) {
        EXPECT_EQ(slot->client, 0u);
        EXPECT_FALSE(slot->flags & SLOT_SHARED);
    }
    // The owner's fields are the ones checked for the freed buffers.
    EXPECT_EQ(owner->text, nullptr);
    EXPECT_EQ(owner->lines, nullptr);
}

TEST_F(ViewTest, DestroyingAnOwnerWithoutCloseStillFreesItsMemory)
{
    DocumentSlot* slot = open(lines(3), LANG_NONE);
    ASSERT_NE(slot, nullptr);
    // The window is destroyed directly, with no WM_CLOSE first, and the slot still ends up free
    // with its buffers released.
    WinDestroyWindow(slot->frame);
    PmProcessEvents();
    EXPECT_EQ(slot->client, 0u);
    EXPECT_EQ(slot->text, nullptr);
    EXPECT_EQ(slot->lines, nullptr);
}

} // namespace
