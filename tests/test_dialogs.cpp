// Dialogs from templates: dialog units placed from the lower left, WM_INITDLG before the dialog shows,
// the keys a dialog answers, the tab order, and the end of a dialog. Then the About box.
#include "test_support.h"

#include "app/about.h"
#include "app/settings.h"
#include "res/dialogs.h"

#include <string>
#include <vector>

namespace {

// Id under which SetUp registers TEST_TEMPLATE; 9999 in the dismiss test has no template.
constexpr ULONG TEST_DIALOG = 9000;
// The ids run from 10 to 14, so "WM_COMMAND 12" is Enter, 13 is Skip and 14 is Cancel.
enum : USHORT { ID_LABEL = 10, ID_NAME, ID_ENTER, ID_SKIP, ID_CANCEL };

// The label touches the top edge, Enter sits at the origin, Cancel touches the right edge.
const DlgItemDef TEST_TEMPLATE[] = {
    {TEST_DIALOG, WC_FRAME, "Test", 20, 30, 200, 100, WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU},
    {ID_LABEL, WC_STATIC, "Name", 0, 92, 40, 8, WS_VISIBLE | WS_GROUP | SS_TEXT, 0},
    {ID_NAME, WC_ENTRYFIELD, "", 10, 60, 120, 12, WS_VISIBLE | WS_GROUP | WS_TABSTOP | ES_MARGIN, 0},
    {ID_ENTER, WC_BUTTON, "Enter", 0, 0, 40, 14, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFAULT, 0},
    {ID_SKIP, WC_BUTTON, "Skip", 50, 0, 40, 14, WS_VISIBLE, 0},
    {ID_CANCEL, WC_BUTTON, "Cancel", 160, 0, 40, 14, WS_VISIBLE | WS_TABSTOP, 0},
};

// The messages recording_proc saw, in order, as text.
std::vector<std::string> seen;
// Every load passes this variable's address as the create data, and WM_INITDLG compares mp2 with
// that address; the value 42 is never read.
int create_params = 42;

// Records the messages the tests check, then passes every message on to WinDefDlgProc, so the
// default handling, such as ending the dialog on a command, still takes place.
MRESULT recording_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        // The line records whether the dialog is visible yet, whether mp1 names the entry field as
        // the focus window and whether mp2 is the create data; the init test expects all three.
        seen.push_back(std::string("WM_INITDLG ") + (WinIsWindowVisible(dialog) ? "shown" : "hidden") +
                       (HWNDFROMMP(mp1) == WinWindowFromID(dialog, ID_NAME) ? ", focus to the name" : "") +
                       (reinterpret_cast<int*>(mp2) == &create_params ? ", with its data" : ""));
        break;
    case WM_CHAR:
        // Only the down transition is recorded, so a press and its release appear once, keyed by
        // the virtual key in mp2's second short.
        if (!(SHORT1FROMMP(mp1) & KC_KEYUP))
            seen.push_back("WM_CHAR " + std::to_string(SHORT2FROMMP(mp2)));
        break;
    case WM_COMMAND: seen.push_back("WM_COMMAND " + std::to_string(SHORT1FROMMP(mp1))); break;
    case WM_DESTROY: seen.push_back("WM_DESTROY"); break;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

// One indented line per entry, used to print both lists when expect_seen fails.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += "  " + line + "\n";
    return all;
}

// Registers the template for each test and remembers each loaded dialog, so TearDown destroys
// those still alive.
class Dialogs : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        PmRegisterDialog(TEST_DIALOG, TEST_TEMPLATE, std::size(TEST_TEMPLATE));
        seen.clear();
    }
    void TearDown() override
    {
        for (HWND d : loaded)
            if (WinIsWindow(anchor_block, d))
                WinDestroyWindow(d);
        pump();
        WindowTest::TearDown();
    }
    HWND load(PFNWP proc = recording_proc, ULONG id = TEST_DIALOG)
    {
        // The owner is main_client and the parent is the desktop; &create_params arrives with
        // WM_INITDLG.
        HWND d = WinLoadDlg(HWND_DESKTOP, main_client, proc, 0, id, &create_params);
        EXPECT_NE(d, 0u);
        loaded.push_back(d);
        pump();
        return d;
    }
    void expect_seen(const std::vector<std::string>& expected)
    {
        // Clearing after the comparison lets the next expectation see only the messages that came
        // later.
        EXPECT_EQ(seen, expected) << "expected:\n" << joined(expected) << "seen:\n" << joined(seen);
        seen.clear();
    }
    USHORT focused_id(HWND dialog)
    {
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        // The focus != 0 check stops an id with no window (handle 0) from matching when nothing
        // has the focus.
        for (const DlgItemDef& row : TEST_TEMPLATE)
            if (focus != 0 && WinWindowFromID(dialog, row.id) == focus)
                return row.id;
        return 0;
    }
    std::vector<HWND> loaded;
};

TEST_F(Dialogs, TemplateUnitsArePelsFromTheLowerLeft)
{
    HWND dialog = load();
    POINTL unit{4, 8}; // one average character width across, one line height up
    // Mapping (4,8) gives pels for 4 horizontal and 8 vertical units, so a template x becomes x *
    // cw / 4 pels and y becomes y * ch / 8.
    ASSERT_TRUE(WinMapDlgPoints(dialog, &unit, 1, TRUE));
    const LONG cw = unit.x, ch = unit.y;
    ASSERT_GE(cw, 4);
    ASSERT_GE(ch, 8);
    // The frame's lower left corner stands where the template says; its border and title bar come
    // around the contents, which have the template's size (the controls below stand in them).
    const DlgItemDef& frame = TEST_TEMPLATE[0];
    SWP outer{};
    WinQueryWindowPos(dialog, &outer);
    // For example, the frame's x of 20 with cw of 8 gives 40 pels.
    EXPECT_EQ(outer.x, frame.x * cw / 4);
    EXPECT_EQ(outer.y, frame.y * ch / 8);
    EXPECT_GT(outer.cx, (frame.x + frame.cx) * cw / 4 - frame.x * cw / 4);
    EXPECT_GT(outer.cy, (frame.y + frame.cy) * ch / 8 - frame.y * ch / 8);
    for (const DlgItemDef& row : TEST_TEMPLATE) {
        if (row.kind == WC_FRAME)
            continue;
        HWND hwnd = WinWindowFromID(dialog, row.id);
        SWP swp{};
        ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp)) << row.text;
        EXPECT_EQ(swp.x, row.x * cw / 4) << row.text;
        EXPECT_EQ(swp.y, row.y * ch / 8) << row.text;
        // Sizes are taken as the difference of the two mapped edges, so the rounding matches the
        // positions. For the entry field with cw 6: 130*6/4 - 10*6/4 = 195 - 15 = 180 pels.
        EXPECT_EQ(swp.cx, (row.x + row.cx) * cw / 4 - row.x * cw / 4) << row.text;
        EXPECT_EQ(swp.cy, (row.y + row.cy) * ch / 8 - row.y * ch / 8) << row.text;
    }
    // On the picture (rows from the top) the entry field stands 28 to 40 units below the top of the
    // contents; the same band counted from their bottom is empty dialog.
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(PmGrabWindow(dialog, pixels, width, height));
    // The border's width, half of the width the contents do not take, is used as the border's
    // height too; this gives the picture row just below the contents.
    const LONG bottom = height - (outer.cx - (frame.cx * cw / 4)) / 2; // below the contents: the border
    // Subtracting the contents' mapped height from the bottom row gives their top row.
    const LONG top = bottom - ((frame.y + frame.cy) * ch / 8 - frame.y * ch / 8);
    auto at = [&](LONG x, LONG yFromTop) { return pixels[static_cast<size_t>(yFromTop) * width + x]; };
    // The point 50 units below the top, at x 180, is y 50 in template terms, which lies outside
    // every control, so it shows the plain dialog background.
    uint32_t background = at(180 * cw / 4, top + 50 * ch / 8);
    // The entry field spans y 60 to 72, which is 28 to 40 units below the top of 100; 34 is inside
    // that band, and x 70 is inside 10 to 130.
    EXPECT_NE(at(70 * cw / 4, top + 34 * ch / 8), background) << "no entry field where the template puts it";
    EXPECT_EQ(at(70 * cw / 4, bottom - 34 * ch / 8), background) << "the entry field is placed from the top";
}

TEST_F(Dialogs, InitDlgReachesTheProcedureBeforeTheDialogShows)
{
    HWND dialog = load();
    // The frame has WS_VISIBLE, yet WM_INITDLG must arrive while it is still hidden; it shows only
    // after the load.
    expect_seen({"WM_INITDLG hidden, focus to the name, with its data"});
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    EXPECT_EQ(focused_id(dialog), ID_NAME);
    EXPECT_EQ(WinQueryWindow(dialog, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), main_client);
    // The controls are owned by the dialog, so their notifications go to it and not to
    // main_client.
    EXPECT_EQ(WinQueryWindow(WinWindowFromID(dialog, ID_NAME), QW_OWNER), dialog);
}

// Enter presses the push button with the focus, else the default button; Escape and Close give
// DID_CANCEL; the default handling of any command ends the dialog.
TEST_F(Dialogs, EnterEscapeAndCloseEndTheDialogThroughACommand)
{
    struct Case {
        USHORT focus;
        USHORT key; // 0: a close request instead of a key
        const char* command;
    };
    // With the focus in the entry field, Enter presses the default button, 12. With the focus on a
    // push button, Enter presses that button, Skip included even though it has no tab stop. Escape
    // and a close request give 2.
    const Case cases[] = {
        {ID_NAME, VK_NEWLINE, "WM_COMMAND 12"},
        {ID_NAME, VK_ENTER, "WM_COMMAND 12"},
        {ID_CANCEL, VK_NEWLINE, "WM_COMMAND 14"},
        {ID_SKIP, VK_NEWLINE, "WM_COMMAND 13"},
        {ID_NAME, VK_ESC, "WM_COMMAND 2"},
        {ID_ENTER, VK_ESC, "WM_COMMAND 2"},
        {ID_NAME, 0, "WM_COMMAND 2"},
    };
    for (const Case& c : cases) {
        // Each case ends its dialog, so each one loads a new one.
        HWND dialog = load();
        HWND control = WinWindowFromID(dialog, c.focus);
        WinSetFocus(HWND_DESKTOP, control);
        pump();
        ASSERT_EQ(focused_id(dialog), c.focus);
        seen.clear();
        if (c.key) {
            PmSendKey(control, c.key, 0, false);
            PmSendKey(control, c.key, 0, true);
        } else
            WinSendMsg(dialog, WM_CLOSE, 0, 0);
        pump();
        // The key comes before the command it becomes, and WM_DESTROY comes last.
        if (c.key)
            expect_seen({"WM_CHAR " + std::to_string(c.key), c.command, "WM_DESTROY"});
        else
            expect_seen({c.command, "WM_DESTROY"});
        EXPECT_FALSE(WinIsWindow(anchor_block, dialog)) << c.command;
    }
}

// Editing keys stay with the entry field; Tab leaves it.
TEST_F(Dialogs, EditingKeysStayInTheEntryField)
{
    HWND dialog = load();
    HWND name = WinWindowFromID(dialog, ID_NAME);
    // The limit of 3 cuts "abcd" to "abc". Home then Delete leaves "bc"; End, Left and Backspace
    // then remove the "b", leaving "c". Without the cut the result would be "bd".
    WinSendMsg(name, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
    WinSetDlgItemText(dialog, ID_NAME, "abcd");
    for (USHORT key : {VK_HOME, VK_DELETE, VK_END, VK_LEFT, VK_BACKSPACE})
        PmSendKey(name, key, 0, false);
    pump();
    char text[16] = {};
    WinQueryWindowText(name, sizeof text, text);
    EXPECT_STREQ(text, "c");
    // The editing keys never reached the dialog procedure; only the init line is left.
    expect_seen({"WM_INITDLG hidden, focus to the name, with its data"});
    PmSendKey(name, VK_TAB, 0, false);
    pump();
    // Tab reaches the dialog and moves the focus to the next tab stop, the Enter button.
    expect_seen({"WM_CHAR " + std::to_string(VK_TAB)});
    EXPECT_EQ(focused_id(dialog), ID_ENTER);
}

// Tab follows the template's tab stops and wraps; the arrow keys move within a group.
TEST_F(Dialogs, TabAndArrowKeysMoveTheFocus)
{
    HWND dialog = load();
    struct Step {
        USHORT key;
        USHORT modifiers;
        USHORT focus;
    };
    // The tab stops are Name, Enter and Cancel; Skip has none, so Tab goes Name, Enter, Cancel and
    // back to Name. The arrow keys move through the group that starts at Enter's WS_GROUP (Enter,
    // Skip, Cancel) and wrap. Down in the entry field's own group stays there.
    const Step steps[] = {
        {VK_TAB, 0, ID_ENTER},
        {VK_TAB, 0, ID_CANCEL},
        {VK_TAB, 0, ID_NAME},
        {VK_BACKTAB, KC_SHIFT, ID_CANCEL},
        {VK_BACKTAB, KC_SHIFT, ID_ENTER},
        {VK_RIGHT, 0, ID_SKIP},
        {VK_DOWN, 0, ID_CANCEL},
        {VK_RIGHT, 0, ID_ENTER},
        {VK_LEFT, 0, ID_CANCEL},
        {VK_TAB, 0, ID_NAME},
        {VK_DOWN, 0, ID_NAME},
    };
    ASSERT_EQ(focused_id(dialog), ID_NAME);
    for (const Step& step : steps) {
        USHORT from = focused_id(dialog);
        // The key goes to whatever window has the focus, so each step starts where the step before
        // it left off.
        PmSendKey(WinQueryFocus(HWND_DESKTOP), step.key, step.modifiers, false);
        pump();
        EXPECT_EQ(focused_id(dialog), step.focus) << "key " << step.key << " from " << from;
    }
}

TEST_F(Dialogs, DismissingHidesAtOnceAndDestroysAfterTheMessage)
{
    HWND dialog = load();
    seen.clear();
    // Dismissing hides the dialog at once, but it stays a window until the pump, so its controls
    // can still be read; "Name" gives 4.
    EXPECT_TRUE(WinDismissDlg(dialog, 0));
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    EXPECT_TRUE(WinIsWindow(anchor_block, dialog));
    EXPECT_EQ(WinQueryDlgItemText(dialog, ID_LABEL, 16, std::vector<char>(16).data()), 4u);
    pump();
    expect_seen({"WM_DESTROY"});
    EXPECT_FALSE(WinIsWindow(anchor_block, dialog));
    // Dismissing a destroyed dialog fails, and loading an id with no registered template returns
    // 0.
    EXPECT_FALSE(WinDismissDlg(dialog, 0));
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, main_client, recording_proc, 0, 9999, nullptr), 0u);
}

// ---- the About box ----------------------------------------------------------------------------

using AboutBox = Dialogs;

TEST_F(AboutBox, TitleOkButtonAndSize)
{
    HWND about = load(about_dialog_proc, DLG_ABOUT);
    char text[64] = {};
    WinQueryWindowText(about, sizeof text, text);
    EXPECT_STREQ(text, "About");
    WinQueryDlgItemText(about, DID_ABOUT_OK, sizeof text, text);
    EXPECT_STREQ(text, "Ok");
    EXPECT_EQ(WinQueryWindow(about, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(about, QW_OWNER), main_client);
    // The About template's position and size in dialog units; once mapped to pels, the frame's
    // corner must match them, and the frame must be larger than the contents because of its border
    // and title bar.
    POINTL corners[] = {{67, 85}, {67 + 266, 85 + 91}};
    WinMapDlgPoints(about, corners, 2, TRUE);
    SWP frame{};
    WinQueryWindowPos(about, &frame);
    EXPECT_EQ(frame.x, corners[0].x);
    EXPECT_EQ(frame.y, corners[0].y);
    EXPECT_GT(frame.cx, corners[1].x - corners[0].x);
    EXPECT_GT(frame.cy, corners[1].y - corners[0].y);
    EXPECT_TRUE(WinIsWindowVisible(about));
    // The About box must give the focus to its Ok button.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(about, DID_ABOUT_OK));
}

TEST_F(AboutBox, OkEnterEscapeAndCloseEachEndIt)
{
    enum Way { Click, Enter, Escape, Close };
    // Each way ends the box, so each loads a new one.
    for (Way way : {Click, Enter, Escape, Close}) {
        HWND about = load(about_dialog_proc, DLG_ABOUT);
        HWND ok = WinWindowFromID(about, DID_ABOUT_OK);
        switch (way) {
        case Click:
            PmSendMouse(ok, 1, 0, 5, 5);
            PmSendMouse(ok, 1, 1, 5, 5);
            break;
        case Enter: PmSendKey(ok, VK_NEWLINE, 0, false); break;
        case Escape: PmSendKey(ok, VK_ESC, 0, false); break;
        case Close: WinSendMsg(about, WM_CLOSE, 0, 0); break;
        }
        // Right after the input the box must still exist; it goes away only when the pump runs.
        EXPECT_TRUE(WinIsWindow(anchor_block, about)) << "the command is posted, not sent: " << way;
        pump();
        EXPECT_FALSE(WinIsWindow(anchor_block, about)) << way;
    }
}

TEST_F(AboutBox, EachCommandLoadsANewInstance)
{
    HWND first = load(about_dialog_proc, DLG_ABOUT);
    HWND second = load(about_dialog_proc, DLG_ABOUT);
    // Two loads give two boxes, and ending the second leaves the first shown.
    EXPECT_NE(first, second);
    HWND ok = WinWindowFromID(second, DID_ABOUT_OK);
    PmSendMouse(ok, 1, 0, 5, 5);
    PmSendMouse(ok, 1, 1, 5, 5);
    pump();
    EXPECT_FALSE(WinIsWindow(anchor_block, second));
    EXPECT_TRUE(WinIsWindowVisible(first));
}

} // namespace
