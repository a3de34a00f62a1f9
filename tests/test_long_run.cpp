// What a long day of use leans on: window handles that are never issued twice, a full document table
// that says so and keeps what it holds, owners and label windows closed in either order, and a search
// still waiting when Close All runs.
#include "test_support.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "docs/labels.h"
#include "res/ids.h"
#include "view/shared_state.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

int open_slots()
{
    int n = 0;
    for (const DocumentSlot& slot : document_table)
        n += slot.client != 0;
    return n;
}

std::vector<std::string> box_texts()
{
    std::vector<std::string> texts;
    for (const RecordedBox& box : recorded_boxes())
        texts.push_back(box.text);
    return texts;
}

std::string record_text(const DocumentSlot* slot, int32_t index)
{
    const LineEntry* entry = find_record(slot, index);
    return entry ? std::string(record_start(slot, entry), entry->length) : std::string("(none)");
}

void isolate(const char* label)
{
    IsolatedLabel.length = static_cast<int32_t>(std::strlen(label));
    std::memcpy(IsolatedLabel.text, label, IsolatedLabel.length);
}

// Every handle of the frame, its controls and its client.
std::vector<HWND> handles_of(const DocumentSlot& slot)
{
    std::vector<HWND> handles = {slot.frame, slot.client};
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_VERTSCROLL, FID_HORZSCROLL})
        if (HWND control = WinWindowFromID(slot.frame, id))
            handles.push_back(control);
    return handles;
}

MRESULT plain_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

using LongRun = WindowTest;

// ---- handles -------------------------------------------------------------------------------------

// A million handles go out after the live ones, each above the one before: none names a live window,
// none is 0, and the next window made lies above them all, so a closed window's handle stays dead.
TEST_F(LongRun, AMillionHandlesNeverNameALiveWindow)
{
    const std::string path = write_file("a.c", "int a;\n");
    for (int i = 0; i < 3; ++i)
        open_document(path.c_str(), main_client, LANG_C);
    pump();
    std::set<HWND> live;
    for (const DocumentSlot& slot : document_table)
        if (slot.client != 0)
            for (HWND h : handles_of(slot))
                live.insert(h);
    live.insert(main_frame);
    live.insert(main_client);
    const HWND closed = document_table[0].client;
    WinSendMsg(document_table[0].frame, WM_CLOSE, 0, 0);
    pump();
    ASSERT_FALSE(WinIsWindow(anchor_block, closed));

    HWND previous = *live.rbegin();
    bool allAbove = true, anyLive = false;
    for (int i = 0; i < 1000000; ++i) {
        const HWND h = PmIssueHandle();
        allAbove = allAbove && h > previous;
        anyLive = anyLive || live.count(h) != 0 || h == closed;
        previous = h;
    }
    EXPECT_TRUE(allAbove);
    EXPECT_FALSE(anyLive);

    open_document(path.c_str(), main_client, LANG_C);
    pump();
    ASSERT_EQ(open_slots(), 3);
    for (HWND h : handles_of(document_table[0]))
        EXPECT_GT(h, previous);
    EXPECT_FALSE(WinIsWindow(anchor_block, closed));
}

// At the end of the 32 bits the layer makes no more windows rather than go round: the last handle is
// the one below the slot-reserved value, then every request is refused and told.
TEST_F(LongRun, AtTheEndOfTheHandlesNoWindowIsMade)
{
    ASSERT_TRUE(WinRegisterClass(anchor_block, "LongRunPlain", plain_window_proc, 0, 0));
    const HWND saved = PmNextHandle();
    PmSetNextHandle(SLOT_RESERVED - 12);

    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_VERTSCROLL | FCF_HORZSCROLL;
    HWND client = 0;
    const HWND frame = WinCreateStdWindow(main_client, 0, &flags, "LongRunPlain", "t", 0, 0, 0, &client);
    ASSERT_NE(frame, 0u);
    EXPECT_GE(frame, SLOT_RESERVED - 12);
    EXPECT_LT(client, SLOT_RESERVED);

    // Too few handles left for a frame and its controls: refused, with the reason.
    HWND refusedClient = 1;
    EXPECT_EQ(WinCreateStdWindow(main_client, 0, &flags, "LongRunPlain", "t", 0, 0, 0, &refusedClient), 0u);
    EXPECT_EQ(refusedClient, 0u);
    ERRINFO* info = WinGetErrorInfo(anchor_block);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->message, "No more window handles can be issued");
    WinFreeErrorInfo(info);

    HWND last = 0;
    while (HWND h = PmIssueHandle())
        last = h;
    EXPECT_EQ(last, SLOT_RESERVED - 1);
    EXPECT_EQ(PmIssueHandle(), 0u);
    EXPECT_EQ(PmIssueHandle(), 0u) << "once used up, the counter stays used up";

    EXPECT_TRUE(WinIsWindow(anchor_block, frame));
    WinDestroyWindow(frame);
    pump();
    // The handles skipped above were never issued: going back to them reuses none.
    PmSetNextHandle(saved);
}

// ---- a full table ------------------------------------------------------------------------------------

// One drop of seventeen names: sixteen windows of the same file open, each with a copy of its own, and
// the seventeenth is told once; closing fifteen leaves the last one's text whole.
TEST_F(LongRun, SeventeenDroppedCopiesOfOneFile)
{
    const std::string path = write_file("same.c", "int first;\nint second;\n");
    const std::vector<std::string> paths(DOCUMENT_SLOTS + 1, path);
    ASSERT_TRUE(PmSendDrop(main_client, paths));
    pump();

    EXPECT_EQ(open_slots(), DOCUMENT_SLOTS);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Too many children"});
    std::set<const char*> blocks;
    for (const DocumentSlot& slot : document_table)
        blocks.insert(slot.text);
    EXPECT_EQ(blocks.size(), static_cast<size_t>(DOCUMENT_SLOTS)) << "each window reads a copy of its own";

    for (int i = 0; i < DOCUMENT_SLOTS - 1; ++i)
        WinSendMsg(document_table[i].frame, WM_CLOSE, 0, 0);
    pump();
    ASSERT_EQ(open_slots(), 1);
    const DocumentSlot& last = document_table[DOCUMENT_SLOTS - 1];
    EXPECT_EQ(record_text(&last, 0), "int first;");
    EXPECT_EQ(record_text(&last, 1), "int second;");
}

// ---- owners and label windows ----------------------------------------------------------------------

// Fifteen label windows, each opened from the one before, fill the table; the next is told. Closing
// the document closes all fifteen before its text goes, and no box comes up.
TEST_F(LongRun, ClosingADocumentClosesItsChainOfLabelWindows)
{
    const std::string path = write_file("chain.c", "int target(void)\nx = target();\n");
    open_document(path.c_str(), main_client, LANG_C);
    pump();
    isolate("target");
    for (int i = 1; i < DOCUMENT_SLOTS; ++i) {
        open_label_window(document_table[i - 1].client);
        pump();
        ASSERT_EQ(open_slots(), i + 1) << box_texts().size();
        EXPECT_TRUE(document_table[i].flags & SLOT_SHARED);
        EXPECT_EQ(document_table[i].text, document_table[0].text);
    }
    EXPECT_TRUE(recorded_boxes().empty());
    open_label_window(document_table[DOCUMENT_SLOTS - 1].client);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Too many children"});

    recorded_boxes().clear();
    WinSendMsg(document_table[0].frame, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(open_slots(), 0);
    for (const DocumentSlot& slot : document_table)
        EXPECT_FALSE(slot.flags & SLOT_SHARED);
    EXPECT_TRUE(recorded_boxes().empty());
}

// The other way round: a label window closed first leaves its document whole, drawn and closable, and
// a second label window of it still opens at the definition.
TEST_F(LongRun, ClosingALabelWindowLeavesItsDocument)
{
    const std::string path = write_file("keep.c", "int target(void)\nx = target();\n");
    open_document(path.c_str(), main_client, LANG_C);
    pump();
    isolate("target");
    open_label_window(document_table[0].client);
    pump();
    ASSERT_EQ(open_slots(), 2);
    const char* text = document_table[0].text;

    WinSendMsg(document_table[1].frame, WM_CLOSE, 0, 0);
    pump();
    ASSERT_EQ(open_slots(), 1);
    EXPECT_EQ(document_table[0].text, text);
    EXPECT_EQ(record_text(&document_table[0], 1), "x = target();");
    WinInvalidateRect(document_table[0].client, nullptr, FALSE);
    pump();

    open_label_window(document_table[0].client);
    pump();
    ASSERT_EQ(open_slots(), 2);
    EXPECT_EQ(document_table[1].text, text);
    WinSendMsg(document_table[0].frame, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(open_slots(), 0);
    EXPECT_TRUE(recorded_boxes().empty());
}

// ---- Close All with a search waiting ---------------------------------------------------------------

// A search stored but not yet carried out when Close All runs: the windows close without a box, and
// the command waits for the next document's first paint, which carries it out.
TEST_F(LongRun, CloseAllDuringASearchKeepsTheSearch)
{
    const std::string path = write_file("find.c", "one\ntwo\nthree\nneedle here\nfive\n");
    open_document(path.c_str(), main_client, LANG_C);
    open_document(path.c_str(), main_client, LANG_C);
    pump();
    const char* command = "/needle";
    std::memcpy(CommandState.text, command, std::strlen(command));
    CommandState.length = static_cast<int32_t>(std::strlen(command));
    std::memcpy(CommandState.searchText, "NEEDLE", 6);
    CommandState.searchLength = 6;
    CommandState.pending = 1;
    WinInvalidateRect(document_table[0].client, nullptr, FALSE);
    WinSendMsg(main_client, WM_COMMAND, MPFROMSHORT(CMD_CLOSE_ALL), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pump();
    EXPECT_EQ(open_slots(), 0);
    EXPECT_EQ(CommandState.pending, 1);
    EXPECT_TRUE(recorded_boxes().empty());

    open_document(path.c_str(), main_client, LANG_C);
    pump();
    ASSERT_EQ(open_slots(), 1);
    EXPECT_EQ(CommandState.pending, 0);
    EXPECT_EQ(document_table[0].top, 4);
    EXPECT_TRUE(recorded_boxes().empty());
}
