// Input no source file should hold: a view of random bytes draws each record's own bytes on its row in
// every language, every byte value shows a glyph of its own through code page 437, and closing the main
// window with documents open ends the program.
#include "view_trace.h"

#include "lang/scanners.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

namespace {

using BadInput = view_test::ViewTest;

// The record as the row shows it: tab-expanded when that option is on, from the scrolled column on.
std::string visible_record(const DocumentSlot* slot, int32_t index)
{
    const LineEntry* entry = find_record(slot, index);
    if (entry == nullptr)
        return "<no record>";
    std::string text(record_start(slot, entry), entry->length);
    if (settings.opt_tab) {
        char expanded[255];
        const int32_t length =
            expand_tabs(text.data(), static_cast<int32_t>(text.size()), expanded, sizeof expanded);
        text.assign(expanded, static_cast<size_t>(length));
    }
    return text.substr(std::min<size_t>(text.size(), static_cast<size_t>(std::max(slot->column, 0))));
}

// Bytes of every value with line ends at random places and runs far longer than a row. Whatever the
// language (the six, none, and one past the last), with tabs expanded or not, at the top, the middle
// and the end of the file: each row shows its own record from column 1 across the whole window, every
// span drawn (plain, comment, label, located string, branch, keyword) is the record's own bytes at its
// own column, and nothing is drawn below the last record.
TEST_F(BadInput, BinaryFileDrawsEachRecordsOwnBytesOnItsRow)
{
    std::mt19937 random(7);
    std::string bytes(64 * 1024, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    std::memcpy(IsolatedLabel.text, "\x01\x80", 2);
    IsolatedLabel.length = 2;
    std::memcpy(CommandState.searchText, "\xFF", 1);
    CommandState.searchLength = 1;
    constexpr int COLUMNS = 60;
    constexpr int ROWS = 8;
    for (LanguageId language = 0; language <= 7; ++language) {
        for (USHORT tab : {0, 1}) {
            settings.opt_tab = tab;
            DocumentSlot* slot = open(bytes, language, COLUMNS, ROWS);
            ASSERT_NE(slot, nullptr);
            ASSERT_GT(slot->records, 100);
            const LONG height = view_test::client_height(slot->client);
            for (int32_t top : {1, slot->records / 2, slot->records - 2}) {
                SCOPED_TRACE(testing::Message()
                             << "language " << language << ", tabs " << tab << ", top " << top);
                slot->top = top;
                paint(slot);
                std::vector<int32_t> covered(ROWS, 0); // columns drawn from column 0 without a gap
                for (const DrawTraceEntry& e : PmDrawTrace()) {
                    if (e.kind != DrawTraceEntry::Text || e.hwnd != slot->client)
                        continue;
                    const LONG fromTop = height - settings.chr_h - e.y;
                    ASSERT_EQ(fromTop % settings.chr_h, 0) << "a span off the row baselines, y " << e.y;
                    ASSERT_EQ(e.x % settings.chr_w, 0) << "a span off the column edges, x " << e.x;
                    const int32_t row = fromTop / settings.chr_h;
                    const int32_t column = e.x / settings.chr_w;
                    ASSERT_GE(row, 0);
                    ASSERT_LT(row, ROWS);
                    const int32_t record = top - 1 + row;
                    ASSERT_LT(record, slot->records) << "drawn below the last record";
                    const std::string visible = visible_record(slot, record);
                    ASSERT_LE(column + e.text.size(), visible.size())
                        << "row " << row << " column " << column;
                    EXPECT_EQ(e.text, visible.substr(column, e.text.size()))
                        << "row " << row << " column " << column;
                    if (column <= covered[row])
                        covered[row] =
                            std::max<int32_t>(covered[row], column + static_cast<int32_t>(e.text.size()));
                }
                for (int32_t row = 0; row < ROWS && top - 1 + row < slot->records; ++row) {
                    const size_t length = visible_record(slot, top - 1 + row).size();
                    EXPECT_GE(covered[row], std::min<int32_t>(static_cast<int32_t>(length), COLUMNS))
                        << "row " << row << " of a record of " << length << " characters";
                }
            }
            WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
            ASSERT_EQ(slot->client, 0u);
        }
    }
}

// The glyph's ink in one character cell of the grabbed window, a character per pel: two rows high,
// since descenders reach below the row into the next.
std::string cell_ink(const std::vector<uint32_t>& pixels, int width, int row, int column, uint32_t background)
{
    std::string ink;
    for (int y = row * settings.chr_h; y < (row + 2) * settings.chr_h; ++y)
        for (int x = column * settings.chr_w; x < (column + 1) * settings.chr_w; ++x)
            ink += pixels[static_cast<size_t>(y) * width + x] == background ? '.' : '#';
    return ink;
}

// Every byte is drawn through code page 437 in the shipped face: each value but the three blanks (00,
// 20 and FF hex) leaves ink, and no two leave the same, so neither control bytes nor bytes from 80 hex
// up fall back to a blank or to one replacement glyph. Line feed and carriage return end records and
// cannot be shown; an empty record after each row keeps the descenders apart.
TEST_F(BadInput, EveryByteValueHasAGlyphOfItsOwn)
{
    constexpr int PER_ROW = 16;
    std::string content;
    std::vector<std::pair<int, int>> cell(256, {-1, -1}); // row and column of each byte value
    int row = 0;
    int column = 0;
    for (int value = 0; value < 256; ++value) {
        if (value == '\n' || value == '\r')
            continue;
        content += static_cast<char>(value);
        cell[value] = {row, column};
        if (++column == PER_ROW) {
            content += "\n\n";
            row += 2;
            column = 0;
        }
    }
    DocumentSlot* slot = open(content, LANG_NONE, PER_ROW + 2, row + 2);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->records, row + 1);
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(PmGrabWindow(slot->client, pixels, width, height));
    ASSERT_GE(width, PER_ROW * settings.chr_w);
    ASSERT_GE(height, (row + 2) * settings.chr_h);
    const uint32_t background = PmColourRgb(settings.back_colour);
    const std::string blank(static_cast<size_t>(2 * settings.chr_h * settings.chr_w), '.');
    std::map<std::string, int> seen;
    for (int value = 0; value < 256; ++value) {
        if (cell[value].first < 0)
            continue;
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << value);
        const std::string ink = cell_ink(pixels, width, cell[value].first, cell[value].second, background);
        if (value == 0x00 || value == 0x20 || value == 0xFF) {
            EXPECT_EQ(ink, blank);
            continue;
        }
        EXPECT_NE(ink, blank);
        const auto [at, fresh] = seen.emplace(ink, value);
        EXPECT_TRUE(fresh) << "the same glyph as byte " << std::hex << at->second;
    }
}

// Closing the main window sends a close request to every document, in slot order, and ends the loop.
TEST_F(BadInput, ClosingTheMainWindowClosesEveryDocumentAndQuits)
{
    std::string path = write_file("doc", "a\nb\n");
    for (int i = 0; i < 3; ++i)
        open_document(path.c_str(), main_client, 0);
    ASSERT_NE(document_table[2].client, 0u);
    WinSendMsg(main_client, WM_CLOSE, 0, 0);
    for (const DocumentSlot& slot : document_table)
        EXPECT_EQ(slot.client, 0u);
    EXPECT_TRUE(loop_ends_at_quit());
}

} // namespace
