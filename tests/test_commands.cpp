// The main window's commands and function keys, and the end of the program.
#include "shell_fixture.h"

#include "app/commands.h"
#include "app/help_window.h"
#include "view/shared_state.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<ULONG> dialogs_loaded;
// What a Font dialog finds while it starts: the font list it fills through font_ps.
LONG fonts_read_at_load = -1;

void record_dialog(ULONG id)
{
    dialogs_loaded.push_back(id);
    if (id == 601 && font_ps != 0 && font_list != nullptr) {
        LONG count = font_count;
        GpiQueryFonts(font_ps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), font_list);
        fonts_read_at_load = count;
    }
}

class Commands : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        dialogs_loaded.clear();
        fonts_read_at_load = -1;
        observe_dialog_loads(record_dialog);
    }
    void TearDown() override
    {
        observe_dialog_loads(nullptr);
        ShellTest::TearDown();
    }
};

void command(USHORT id)
{
    WinSendMsg(main_client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, 0));
}

void key(USHORT vk, USHORT flags = 0)
{
    WinSendMsg(main_client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | flags, 1, 0), MPFROM2SHORT(0, vk));
}

// Whether a quit message waits in the queue; everything before it is dispatched, the quit taken.
bool quit_is_queued()
{
    WinPostMsg(0, WM_USER, 0, 0);
    QMSG qmsg{};
    while (WinGetMsg(anchor_block, &qmsg, 0, 0, 0)) {
        if (qmsg.hwnd == 0 && qmsg.msg == WM_USER)
            return false;
        WinDispatchMsg(anchor_block, &qmsg);
    }
    // Take the marker too, so the next test starts with an empty queue.
    while (WinGetMsg(anchor_block, &qmsg, 0, 0, 0) && !(qmsg.hwnd == 0 && qmsg.msg == WM_USER))
        WinDispatchMsg(anchor_block, &qmsg);
    return true;
}

TEST_F(Commands, DialogCommandsLoadTheirTemplates)
{
    const struct {
        const char* how;
        ULONG msg;
        USHORT value;
        ULONG dialog;
    } cases[] = {
        {"Allocate", WM_COMMAND, 100, 101}, {"Command", WM_COMMAND, 300, 301},
        {"About", WM_COMMAND, 501, 200},    {"Font", WM_COMMAND, 600, 601},
        {"Colour", WM_COMMAND, 700, 701},   {"Print", WM_COMMAND, 800, 800},
        {"Select", WM_COMMAND, 804, 900},   {"F2", WM_CHAR, VK_F2, 601},
        {"F4", WM_CHAR, VK_F4, 101},        {"F6", WM_CHAR, VK_F6, 301},
    };
    for (const auto& c : cases) {
        dialogs_loaded.clear();
        if (c.msg == WM_COMMAND)
            command(c.value);
        else
            key(c.value);
        EXPECT_EQ(dialogs_loaded, std::vector<ULONG>{c.dialog}) << c.how;
    }
    key(VK_F4);
    key(VK_F4);
    EXPECT_EQ(dialogs_loaded.size(), 3u) << "each command loads a new instance";
    EXPECT_FALSE(quit_is_queued());
}

TEST_F(Commands, WindowAndHelpCommandsReachTheirActions)
{
    open_documents(2);
    command(802);
    EXPECT_EQ(settings.tile_mode, 1);
    command(801);
    EXPECT_EQ(settings.tile_mode, 0);
    EXPECT_EQ(placement_of(document_table[1].frame).x, settings.cascade_step);
    command(502);
    EXPECT_NE(help_frame, 0u);
    command(803);
    EXPECT_EQ(document_table[0].client, 0u);
    EXPECT_EQ(help_frame, 0u);
    WinSendMsg(main_client, WM_HELP, 0, 0);
    EXPECT_NE(help_frame, 0u);
    EXPECT_TRUE(dialogs_loaded.empty());
}

USHORT checked(USHORT id)
{
    HWND menu = WinWindowFromID(main_frame, FID_MENU);
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_CHECKED));
}

// Each option flips its flag and its check mark, twice back to where it started: Keyword only.
TEST_F(Commands, OptionsToggleWithTheirCheckMarks)
{
    const struct {
        USHORT id;
        USHORT* flag;
        USHORT initial;
    } options[] = {{401, &settings.opt_tab, 0},
                   {402, &settings.opt_statement_no, 0},
                   {403, &settings.opt_keyword, 1},
                   {404, &settings.opt_include, 0}};
    for (const auto& o : options) {
        ASSERT_EQ(*o.flag, o.initial) << o.id;
        EXPECT_EQ(checked(o.id), o.initial ? MIA_CHECKED : 0) << o.id;
    }
    for (const auto& o : options) {
        for (int round = 1; round <= 2; ++round) {
            command(o.id);
            const USHORT expected = round == 1 ? !o.initial : o.initial;
            EXPECT_EQ(*o.flag, expected) << o.id << " round " << round;
            EXPECT_EQ(checked(o.id), expected ? MIA_CHECKED : 0) << o.id << " round " << round;
            for (const auto& other : options) {
                if (other.id != o.id) {
                    EXPECT_EQ(*other.flag, other.initial) << other.id << " after " << o.id;
                }
            }
        }
    }
}

// The close requests reach the document windows in slot order, before the quit message.
std::vector<std::string> closed;

MRESULT close_recorder(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CLOSE) {
        for (int i = 0; i < DOCUMENT_SLOTS; ++i)
            if (document_table[i].client == hwnd) {
                closed.push_back("slot " + std::to_string(i));
                WinDestroyWindow(document_table[i].frame);
                document_table[i].client = 0;
            }
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Commands, EndingClosesTheDocumentsInSlotOrderThenQuits)
{
    ASSERT_TRUE(WinRegisterClass(anchor_block, "ZorvaCloseRecorder", close_recorder, 0, 0));
    for (ULONG ending : {ULONG(WM_COMMAND), ULONG(WM_CLOSE)}) {
        closed.clear();
        for (int slot : {4, 0, 9}) {
            ULONG flags = FCF_TITLEBAR;
            HWND client = 0;
            HWND frame =
                WinCreateStdWindow(main_client, 0, &flags, "ZorvaCloseRecorder", "", 0, 0, 0, &client);
            ASSERT_NE(frame, 0u);
            document_table[slot].client = client;
            document_table[slot].frame = frame;
        }
        WinSendMsg(main_client, ending, ending == WM_COMMAND ? MPFROMSHORT(261) : 0, 0);
        EXPECT_EQ(closed, (std::vector<std::string>{"slot 0", "slot 4", "slot 9"})) << ending;
        EXPECT_TRUE(quit_is_queued()) << ending;
    }
}

TEST_F(Commands, RepeatKeyMarksTheCommandPendingAndActivatesTheDocument)
{
    key(VK_F5);
    EXPECT_EQ(CommandState.pending, 1) << "no document ever focused";

    open_documents(2);
    CommandState.pending = 0;
    current_document = document_table[0].client;
    key(VK_F5);
    EXPECT_EQ(CommandState.pending, 1);
    pump();
    EXPECT_EQ(CommandState.pending, 0) << "the document's paint carried the command out";
    EXPECT_EQ(current_document, document_table[0].client);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), document_table[0].client);

    // A closed document is no slot's client any more: nothing is activated.
    const HWND closed_client = document_table[0].client;
    WinSendMsg(document_table[0].frame, WM_CLOSE, 0, 0);
    current_document = closed_client;
    key(VK_F5);
    key(VK_F6);
    EXPECT_EQ(CommandState.pending, 1);
}

// Keys pressed while a message box is up reach their windows as usual and lose nothing: the document
// moves, the help window opens, and the box's answer is the one given.
DocumentSlot* box_document = nullptr;
ULONG press_keys_in_box(HWND owner, const char* text, const char* title, ULONG id, ULONG style)
{
    record_box(owner, text, title, id, style);
    WinSendMsg(box_document->client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_DOWN));
    key(VK_F1);
    return MBID_OK;
}

TEST_F(Commands, KeysWhileAMessageBoxIsOpen)
{
    const std::string path = write_file("TEN.TXT", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    open_document(path.c_str(), main_client, LANG_NONE);
    box_document = &document_table[0];
    ASSERT_NE(box_document->client, 0u);
    PmInterceptMessageBoxes(press_keys_in_box);
    const ULONG answer =
        WinMessageBox(HWND_DESKTOP, main_frame, "Not found", "Error !", 1001, MB_OK | MB_INFORMATION);
    PmInterceptMessageBoxes(record_box);
    pump();
    EXPECT_EQ(answer, MBID_OK);
    ASSERT_EQ(recorded_boxes().size(), 1u);
    EXPECT_EQ(box_document->top, 2) << "the line move made while the box was up";
    EXPECT_NE(help_frame, 0u) << "F1 while the box was up";
}

// No key does harm while no document exists: only F1 and the dialog keys act.
TEST_F(Commands, EveryKeyWhileNoDocumentExists)
{
    for (USHORT vk = VK_BUTTON1; vk <= VK_F12; ++vk)
        for (USHORT flags : {USHORT(0), USHORT(KC_SHIFT), USHORT(KC_CTRL), USHORT(KC_KEYUP)})
            key(vk, flags);
    WinSendMsg(main_client, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('a', 0));
    pump();
    for (const DocumentSlot& slot : document_table)
        EXPECT_EQ(slot.client, 0u);
    EXPECT_NE(help_frame, 0u);
    EXPECT_EQ(dialogs_loaded, (std::vector<ULONG>{601, 601, 601, 101, 101, 101, 301, 301, 301}));
    EXPECT_FALSE(quit_is_queued());
}

// The Font dialog fills the list through font_ps while it starts; the list outlives the command and
// a second Font command keeps the block, so a first dialog still open reads valid memory.
TEST_F(Commands, FontCommandPreparesTheListThatOutlivesIt)
{
    LONG none = 0;
    const LONG fonts = GpiQueryFonts(0, QF_PUBLIC, nullptr, &none, sizeof(FONTMETRICS), nullptr);
    ASSERT_GT(fonts, 0);
    command(600);
    EXPECT_EQ(font_count, fonts);
    EXPECT_EQ(fonts_read_at_load, fonts);
    EXPECT_EQ(font_ps, 0u);
    EXPECT_EQ(font_dc, 0u);
    const FONTMETRICS* first = font_list;
    const std::string face(first[0].szFacename, strnlen(first[0].szFacename, 32));
    EXPECT_FALSE(face.empty());
    key(VK_F2);
    EXPECT_EQ(font_list, first);
    EXPECT_EQ(std::string(first[0].szFacename, strnlen(first[0].szFacename, 32)), face);
}

} // namespace
