// Opening documents into windows: the slot it fills, the window it makes and where, the files it
// refuses, the seventeenth window, and the memory given back when the window closes.
#include "file_modes.h"
#include "test_support.h"

#include "app/settings.h"
#include "docs/documents.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class OpenDocument : public WindowTest {};

// Counts slots with a nonzero client, which these tests take as a taken slot. Slots are filled
// lowest first and none are closed here, so the count minus one is the index of the newest slot.
int open_slots()
{
    int open = 0;
    for (const DocumentSlot& slot : document_table)
        open += slot.client != 0;
    return open;
}

std::string record_text(const DocumentSlot* slot, int32_t index)
{
    const LineEntry* entry = find_record(slot, index);
    return entry == nullptr ? "<none>" : std::string(record_start(slot, entry), entry->length);
}

std::string window_title(HWND frame)
{
    // Zeroed so the result is an empty string if the query writes nothing.
    char title[4096] = {};
    WinQueryWindowText(frame, sizeof title, title);
    return title;
}

// A slot left behind by an earlier window: every field the opener must set holds something else.
void make_slot_stale(DocumentSlot& slot)
{
    slot.top = 77;
    slot.column = 5;
    slot.records = 99;
    slot.bandStartRow = 4;
    slot.language = LANG_FOR;
    // All four flags are set, so the later check for zero shows the opener assigns flags rather
    // than adding to them.
    slot.flags = SLOT_SHARED | SLOT_BAND_PENDING | SLOT_SUPPRESSED | SLOT_COLLAPSED;
}

TEST_F(OpenDocument, FillsTheLowestFreeSlotAndShowsTheFileInANewWindow)
{
    // The content has a CRLF, a bare LF and no final line end. Three records are expected, so both
    // kinds of line end split records, and trailing text without one still counts.
    const std::string content = "first\r\nsecond\nthird";
    const std::string path = write_file("prog.c", content);
    // Slot 0 is made stale so that every field check below proves the opener wrote that field.
    make_slot_stale(document_table[0]);
    // These are the cascade cursor: the new frame is expected exactly here, at the document size
    // from settings.
    settings.next_x = 10;
    settings.next_y = 40;

    open_document(path.c_str(), main_client, LANG_C);

    const DocumentSlot& slot = document_table[0];
    ASSERT_NE(slot.client, 0u);
    EXPECT_EQ(open_slots(), 1);
    EXPECT_EQ(WinWindowFromID(slot.frame, FID_CLIENT), slot.client);
    EXPECT_EQ(WinQueryWindow(slot.frame, QW_PARENT), main_client);
    EXPECT_EQ(window_title(slot.frame), path);
    ASSERT_NE(slot.text, nullptr);
    // The text buffer holds the file bytes as read, carriage returns included, while the records
    // leave them out.
    EXPECT_EQ(std::string(slot.text, slot.size), content);
    EXPECT_EQ(slot.language, LANG_C);
    // The stale 77, 5 and 4 give way to top 1, column 0 and band start -1.
    EXPECT_EQ(slot.top, 1);
    EXPECT_EQ(slot.column, 0);
    EXPECT_EQ(slot.bandStartRow, -1);
    EXPECT_EQ(slot.flags, 0);
    ASSERT_EQ(slot.records, 3);
    EXPECT_EQ(record_text(&slot, 0), "first");
    EXPECT_EQ(record_text(&slot, 1), "second");
    EXPECT_EQ(record_text(&slot, 2), "third");

    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(slot.frame, &swp));
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 40);
    EXPECT_EQ(swp.cx, settings.doc_w);
    EXPECT_EQ(swp.cy, settings.doc_h);
    EXPECT_EQ(settings.alloc_failed, 0);
    // A successful open shows no message box.
    EXPECT_TRUE(recorded_boxes().empty());
}

// Windows step down and right by cascade_step, then stay at the right edge and at the bottom.
TEST_F(OpenDocument, CascadeCursorStepsAndStopsAtTheEdges)
{
    const std::string path = write_file("a.asm", "x\r\n");
    settings.cascade_step = 20;
    settings.client_w = 600;
    settings.doc_w = 500;
    settings.doc_h = 200;
    settings.next_x = 0;
    settings.next_y = 50;
    struct Place {
        LONG x, y;
    };
    // Traced with step 20, x rises 0, 20, ... until it reaches 100 = client_w 600 - doc_w 500,
    // then holds there. y falls 50, 30, 10, and the next step to -10 is held at 0.
    const Place expected[] = {{0, 50}, {20, 30}, {40, 10}, {60, 0}, {80, 0}, {100, 0}, {100, 0}, {100, 0}};

    for (const Place& place : expected) {
        open_document(path.c_str(), main_client, LANG_ASM);
        const int index = open_slots() - 1;
        SCOPED_TRACE("window " + std::to_string(index + 1));
        SWP swp{};
        ASSERT_TRUE(WinQueryWindowPos(document_table[index].frame, &swp));
        EXPECT_EQ(swp.x, place.x);
        EXPECT_EQ(swp.y, place.y);
        EXPECT_EQ(swp.cx, 500);
        EXPECT_EQ(swp.cy, 200);
    }
    // After the eighth window the cursor itself stays at the clamped place.
    EXPECT_EQ(settings.next_x, 100);
    EXPECT_EQ(settings.next_y, 0);
}

TEST_F(OpenDocument, SeventeenthWindowIsRefusedAndNothingChanges)
{
    const std::string path = write_file("many.pas", "begin\r\nend.\r\n");
    // Fills every slot with the same file.
    for (int i = 0; i < DOCUMENT_SLOTS; ++i)
        open_document(path.c_str(), main_client, LANG_PAS);
    ASSERT_EQ(open_slots(), DOCUMENT_SLOTS);
    // A byte copy of the whole table, so the memcmp below shows any field the refused open
    // changed.
    DocumentSlot before[DOCUMENT_SLOTS];
    std::memcpy(before, document_table, sizeof before);
    const LONG next_x = settings.next_x;
    const LONG next_y = settings.next_y;

    open_document(path.c_str(), main_client, LANG_PAS);

    // The refusal is reported by exactly one information box, owned by the main frame and with an
    // empty title.
    ASSERT_EQ(recorded_boxes().size(), 1u);
    const RecordedBox& box = recorded_boxes()[0];
    EXPECT_EQ(box.text, "Too many children");
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.owner, main_frame);
    EXPECT_EQ(box.id, 1001u);
    EXPECT_EQ(box.style, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    EXPECT_EQ(std::memcmp(before, document_table, sizeof before), 0);
    EXPECT_EQ(settings.next_x, next_x);
    EXPECT_EQ(settings.next_y, next_y);
    EXPECT_EQ(settings.alloc_failed, 0);
    // Every earlier window is still alive.
    for (const DocumentSlot& slot : document_table)
        EXPECT_TRUE(WinIsWindow(anchor_block, slot.frame));
}

// A name that gives no file to read: the flag for the main window's next paint, and nothing else.
void expect_refused(const std::string& name)
{
    SCOPED_TRACE(name);
    // Cleared first so that the 1 checked below comes from this open alone.
    settings.alloc_failed = 0;
    const LONG next_x = settings.next_x;
    const LONG next_y = settings.next_y;
    open_document(name.c_str(), main_client, LANG_NONE);
    // This flag is the only trace of the refusal: no slot is taken, the cursor does not move and
    // no box is shown.
    EXPECT_EQ(settings.alloc_failed, 1);
    EXPECT_EQ(open_slots(), 0);
    EXPECT_EQ(settings.next_x, next_x);
    EXPECT_EQ(settings.next_y, next_y);
    EXPECT_TRUE(recorded_boxes().empty());
}

TEST_F(OpenDocument, MissingFilesDirectoriesAndHugeFilesAreRefused)
{
    expect_refused(test_dir() + "/missing.c");
    // The test directory itself is a directory, not a file.
    expect_refused(test_dir());
    // 4 GiB does not fit the 32-bit size: refused, not read in part. Sparse, so it costs no disk.
    const std::string huge = write_file("huge.c", "");
    // 1 << 32 is 4294967296 bytes, one past the largest 32-bit value, which would read as 0 if cut
    // to 32 bits.
    ASSERT_EQ(truncate(huge.c_str(), off_t(1) << 32), 0);
    expect_refused(huge);
}

TEST_F(OpenDocument, UnreadableFileIsRefused)
{
    const std::string path = write_file("secret.c", "x\r\n");
    // Mode 0 removes every permission bit. The test goes on only when the FileModesApply object
    // reports that the modes take effect.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    FileModesApply modes;
    ASSERT_TRUE(modes.applied());
    expect_refused(path);
}

TEST_F(OpenDocument, EmptyFileGivesAWindowWithNoRecords)
{
    const std::string path = write_file("empty.c", "");
    // An empty file still gets a window, unlike the refused names above.
    open_document(path.c_str(), main_client, LANG_C);

    const DocumentSlot& slot = document_table[0];
    ASSERT_NE(slot.client, 0u);
    EXPECT_TRUE(WinIsWindow(anchor_block, slot.frame));
    EXPECT_EQ(slot.size, 0u);
    EXPECT_EQ(slot.records, 0);
    // No buffer and no line index are made for zero bytes.
    EXPECT_EQ(slot.lines, nullptr);
    EXPECT_EQ(slot.text, nullptr);
    EXPECT_EQ(settings.alloc_failed, 0);
    pump(); // it paints without records
}

TEST_F(OpenDocument, ShortLinesAreIndexedThroughChainedBlocks)
{
    std::string content;
    // Writes 100000 records of "ab\r\n", 400000 bytes in all.
    for (int i = 0; i < 100000; ++i)
        content += "ab\r\n";
    const std::string path = write_file("short.for", content);
    open_document(path.c_str(), main_client, LANG_FOR);

    const DocumentSlot& slot = document_table[0];
    ASSERT_NE(slot.client, 0u);
    ASSERT_EQ(slot.records, 100000);
    ASSERT_NE(slot.lines, nullptr);
    // The first index block holds 11024 entries and chains to a further block.
    EXPECT_EQ(slot.lines->count, 11024);
    ASSERT_NE(slot.lines->next, nullptr);
    // Index 11024 is the first entry past the first block and 99999 is the last record. Index
    // 100000 is past the end.
    EXPECT_EQ(record_text(&slot, 11024), "ab");
    EXPECT_EQ(record_text(&slot, 99999), "ab");
    EXPECT_EQ(record_text(&slot, 100000), "<none>");
}

// A large file's pages are mapped for the first screen and become the program's own copy once the
// loop has nothing to do: a later rewrite of the file in place, or cutting it short, does not change
// what the window holds.
TEST_F(OpenDocument, LargeFileStopsFollowingTheFileOnceTheLoopIsIdle)
{
    std::string content;
    char line[48];
    // Each line is padded to 39 characters plus '\n', 40 bytes, until the content reaches 40 << 20
    // = 41943040 bytes, exactly 1048576 lines. The formatted text is at most 31 characters, so the
    // padding count never goes negative.
    for (int i = 0; content.size() < (40u << 20); ++i) {
        std::snprintf(line, sizeof line, "%08d MOVE R%d,=A(TABLE+%d)", i, i % 16, i % 997);
        content += line;
        content.append(39 - std::strlen(line), ' ');
        content += '\n';
    }
    const std::string path = write_file("large.asm", content);
    open_document(path.c_str(), main_client, LANG_ASM);
    const DocumentSlot& slot = document_table[0];
    ASSERT_NE(slot.client, 0u);
    // Every line is 40 bytes, so the record count is size / 40.
    ASSERT_EQ(static_cast<std::size_t>(slot.records), content.size() / 40);
    const std::string first = record_text(&slot, 0);
    const std::string last = record_text(&slot, slot.records - 1);
    EXPECT_EQ(first, content.substr(0, 39));
    // Right after opening, the text pages still read from the file.
    EXPECT_TRUE(PmPagesFollowFile(slot.text)) << "mapped for the first screen";

    pump();
    // Waits up to 3000 rounds of 10 ms for the copy made when the loop is idle.
    for (int wait = 0; wait < 3000 && PmPagesFollowFile(slot.text); ++wait)
        PmWaitForEvents(10);
    EXPECT_FALSE(PmPagesFollowFile(slot.text)) << "copied once the loop was idle";

    // Overwrites every byte of the file in place with '#' through a separate descriptor. The
    // window's records must not change.
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string other(content.size(), '#');
    ASSERT_EQ(pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    ::close(fd);
    EXPECT_EQ(record_text(&slot, 0), first);
    EXPECT_EQ(record_text(&slot, slot.records - 1), last);
    // Cutting the file to 0 bytes must not change the records either.
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    EXPECT_EQ(record_text(&slot, 0), first);
    // The middle record is records / 2 = 524288, whose 40-byte line starts at 40 * (41943040 / 80)
    // = 20971520.
    EXPECT_EQ(record_text(&slot, slot.records / 2), content.substr(40 * (content.size() / 80), 39));
    EXPECT_EQ(record_text(&slot, slot.records - 1), last);
}

TEST_F(OpenDocument, ClosingReleasesTheSlotAndItsMemory)
{
    const std::string path = write_file("closing.c", "one\r\ntwo\r\n");
    open_document(path.c_str(), main_client, LANG_C);
    // The reference stays on slot 0, so its fields can still be read after the window is gone.
    const DocumentSlot& slot = document_table[0];
    const HWND frame = slot.frame;
    ASSERT_NE(slot.client, 0u);

    // The close is sent to the frame, and pump runs whatever messages it leaves queued before the
    // checks.
    WinSendMsg(frame, WM_CLOSE, 0, 0);
    pump();

    EXPECT_FALSE(WinIsWindow(anchor_block, frame));
    EXPECT_EQ(slot.client, 0u);
    EXPECT_EQ(slot.text, nullptr);
    EXPECT_EQ(slot.lines, nullptr);

    // The freed slot is the first one taken again.
    open_document(path.c_str(), main_client, LANG_C);
    EXPECT_NE(document_table[0].client, 0u);
    EXPECT_EQ(open_slots(), 1);
}

} // namespace
