// The controls of dialog templates, through their messages and what they tell their dialog: list
// boxes, drop-down combo boxes, spin buttons over an array, entry fields, automatic radio buttons and
// user buttons. Each case lists the message or the key and the notifications that must follow.
#include "test_support.h"

#include "app/settings.h"

#include <string>
#include <vector>

namespace {

// Template id under which SetUp registers CONTROL_TEMPLATE and then loads the dialog; it must
// match the id in the frame's row.
constexpr ULONG CONTROL_DIALOG = 9100;
// The ids count up from 20, so ID_COMBO is 21 and so on up to ID_OK at 29; the expected strings
// such as "CBN_EFCHANGE 21" and "WM_COMMAND 29" depend on this order.
enum : USHORT {
    ID_LIST = 20,
    ID_COMBO,
    ID_SPIN,
    ID_ENTRY,
    ID_STYLE,
    ID_BOLD,
    ID_ITALIC,
    ID_OTHER,
    ID_USER,
    ID_OK
};

// The first row is the frame and the rest are its controls in tab order. WS_GROUP starts a group,
// so Bold and Italic share one group and Other's WS_GROUP starts the next, which the radio test
// relies on. ID_OK is the BS_DEFAULT button, so Enter in the combo entry or the spin button yields
// "WM_COMMAND 29".
const DlgItemDef CONTROL_TEMPLATE[] = {
    {CONTROL_DIALOG, WC_FRAME, "Controls", 10, 10, 240, 200, WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR},
    {ID_LIST, WC_LISTBOX, "", 5, 110, 100, 50, WS_VISIBLE | WS_GROUP | WS_TABSTOP | LS_HORZSCROLL, 0},
    {ID_COMBO, WC_COMBOBOX, "", 110, 120, 120, 40, WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_DROPDOWN, 0},
    {ID_SPIN, WC_SPINBUTTON, "", 110, 100, 40, 12,
     WS_VISIBLE | WS_GROUP | WS_TABSTOP | SPBS_MASTER | SPBS_READONLY, 0},
    {ID_ENTRY, WC_ENTRYFIELD, "1", 160, 100, 40, 8, WS_VISIBLE | WS_GROUP | WS_TABSTOP | ES_MARGIN, 0},
    {ID_STYLE, WC_STATIC, "Style", 5, 90, 40, 8, WS_VISIBLE | WS_GROUP | SS_TEXT, 0},
    {ID_BOLD, WC_BUTTON, "Bold", 5, 70, 50, 12, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {ID_ITALIC, WC_BUTTON, "Italic", 60, 70, 50, 12, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {ID_OTHER, WC_BUTTON, "Other", 120, 70, 50, 12, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 0},
    {ID_USER, WC_BUTTON, "User", 5, 30, 60, 20, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_USERBUTTON, 0},
    {ID_OK, WC_BUTTON, "Ok", 100, 30, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 0},
};

// What the dialog was told, one line per message: "LN_SELECT 20", "WM_COMMAND 29".
std::vector<std::string> told;
// Every BN_PAINT the user button's owner got.
std::vector<USERBUTTON> paints;

// The control id picks the family of names, so a code number is named after the control it came
// from.
std::string code_name(USHORT id, USHORT code)
{
    switch (id) {
    case ID_LIST: return code == LN_SELECT ? "LN_SELECT" : code == LN_ENTER ? "LN_ENTER" : "LN_?";
    case ID_COMBO:
        return code == CBN_EFCHANGE ? "CBN_EFCHANGE" : code == CBN_LBSELECT ? "CBN_LBSELECT" : "CBN_?";
    case ID_SPIN:
        return code == SPBN_UPARROW     ? "SPBN_UPARROW"
               : code == SPBN_DOWNARROW ? "SPBN_DOWNARROW"
               : code == SPBN_ENDSPIN   ? "SPBN_ENDSPIN"
                                        : "SPBN_?";
    case ID_ENTRY: return code == EN_CHANGE ? "EN_CHANGE" : "EN_?";
    // Every button id lands here; an unknown code shows as its family name with a question mark,
    // so a wrong notification still fails the comparison in a readable way.
    default: return code == BN_CLICKED ? "BN_CLICKED" : code == BN_PAINT ? "BN_PAINT" : "BN_?";
    }
}

// Paints the user button yellow with a blue outline, through the presentation space it was given.
void paint_user_button(const USERBUTTON& button)
{
    // The rectangle is in the button's own pels from (0,0), so the fill covers the whole button;
    // the test later expects yellow at its centre and blue at its four corners.
    RECTL rect{};
    WinQueryWindowRect(button.hwnd, &rect);
    WinFillRect(button.hps, &rect, CLR_YELLOW);
    GpiSetColor(button.hps, CLR_BLUE);
    // GpiBox draws from the current position to the corner it is given, so GpiMove must come first
    // to place the lower left corner.
    POINTL corner{rect.xLeft, rect.yBottom};
    GpiMove(button.hps, &corner);
    // The rectangle's right and top are one past the last pel, so the box is drawn up to one less;
    // for a button 80 pels wide the outline's right column is 79, the last one the button shows.
    corner = POINTL{rect.xRight - 1, rect.yTop - 1};
    GpiBox(button.hps, DRO_OUTLINE, &corner, 0, 0);
}

// Dialog procedure for the fixture: it records each WM_CONTROL and WM_COMMAND in told as text,
// draws the user button on BN_PAINT, and passes every other message to WinDefDlgProc.
MRESULT control_test_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CONTROL: {
        const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
        // BN_PAINT carries a USERBUTTON pointer in mp2 instead of the control's handle, so it must
        // be handled before the handle check below, and it goes to paints rather than told.
        if (code == BN_PAINT && id == ID_USER) {
            const auto* button = static_cast<const USERBUTTON*>(PVOIDFROMMP(mp2));
            // The structure is copied, so the test can read hwnd, hps and both states after the
            // message has returned.
            paints.push_back(*button);
            paint_user_button(*button);
            return 0;
        }
        // Every other notification must carry the sending control's handle in mp2; if it does not,
        // the test fails but the line is still recorded.
        EXPECT_EQ(HWNDFROMMP(mp2), WinWindowFromID(dialog, id)) << "a notification carries its control";
        told.push_back(code_name(id, code) + " " + std::to_string(id));
        return 0;
    }
    // The command is recorded and answered here without reaching WinDefDlgProc, so pressing a
    // button does not end this dialog and a test can keep checking after Enter.
    case WM_COMMAND: told.push_back("WM_COMMAND " + std::to_string(SHORT1FROMMP(mp1))); return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

// Produces "[a, b]", or "[]" for no lines, which is the form of the notified strings in the test
// tables.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += (all.empty() ? "" : ", ") + line;
    return "[" + all + "]";
}

// Fixture that loads the control dialog afresh for each test, owned by main_client, and gives each
// test empty records to compare against.
class Controls : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        PmRegisterDialog(CONTROL_DIALOG, CONTROL_TEMPLATE, std::size(CONTROL_TEMPLATE));
        dialog = WinLoadDlg(HWND_DESKTOP, main_client, control_test_proc, 0, CONTROL_DIALOG, nullptr);
        ASSERT_NE(dialog, 0u);
        // Pumping handles the messages the load queued, so the clears below drop whatever creation
        // told the dialog.
        pump();
        told.clear();
        paints.clear();
    }
    void TearDown() override
    {
        // A test may already have destroyed the dialog; this check keeps TearDown from destroying
        // a stale handle.
        if (WinIsWindow(anchor_block, dialog))
            WinDestroyWindow(dialog);
        pump();
        WindowTest::TearDown();
    }
    HWND item(USHORT id) const { return WinWindowFromID(dialog, id); }
    // Every table below compares its results as LONG values, so the result is narrowed here once.
    LONG send(USHORT id, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0)
    {
        return LONGFROMMR(WinSendDlgItemMsg(dialog, id, msg, mp1, mp2));
    }
    LONG insert(USHORT id, SHORT where, const char* text)
    {
        return send(id, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text));
    }
    std::string item_text(USHORT id, LONG index, int size = 64)
    {
        // The buffer is one byte longer than the size given to the control and starts as '#', so a
        // control that keeps to the size cannot overflow it; with size 1 only the terminating zero
        // fits and the text comes back empty.
        std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
        send(id, LM_QUERYITEMTEXT, MPFROM2SHORT(index, size), MPFROMP(buffer.data()));
        return buffer.data();
    }
    std::string window_text(USHORT id)
    {
        // Zeroed, so the returned string always ends inside the 64 bytes.
        char text[64] = {};
        WinQueryDlgItemText(dialog, id, sizeof text, text);
        return text;
    }
    // A key is sent as its down transition and then its up transition, and the queue is pumped so
    // the notifications are in told before the test reads them.
    void press(USHORT id, USHORT key, USHORT modifiers = 0)
    {
        PmSendKey(item(id), key, modifiers, false);
        PmSendKey(item(id), key, modifiers, true);
        pump();
    }
    void click(HWND hwnd, LONG x, LONG y, bool twice = false)
    {
        // A click is kind 0 followed by kind 1; twice sends 0, 1, 2, 1, which the list box test
        // expects to give LN_ENTER.
        for (int kind : twice ? std::vector<int>{0, 1, 2, 1} : std::vector<int>{0, 1})
            PmSendMouse(hwnd, 1, kind, x, y);
        pump();
    }
    // What the dialog was told since the last look, as one line.
    std::string told_now() { return joined(std::exchange(told, {})); }

    // Set by SetUp; it is 0 if loading failed, and the ASSERT there stops the test.
    HWND dialog = 0;
};

// ---- list boxes -------------------------------------------------------------------------------

TEST_F(Controls, ListBoxMessages)
{
    // One message per row, with its parameters, the LONG result expected and the notifications it
    // must cause.
    struct Step {
        const char* what;
        ULONG msg;
        MPARAM mp1;
        const char* text; // mp2 as a text, or nullptr for the number below
        MPARAM mp2;
        LONG result;
        const char* notified;
    };
    const Step steps[] = {
        {"sorted into an empty list", LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), "b", 0, 0, "[]"},
        {"sorted before a greater item", LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), "a", 0, 0, "[]"},
        {"capitals sort before small letters", LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), "B", 0, 0,
         "[]"},
        {"a blank sorts first", LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), " ", 0, 0, "[]"},
        {"equal items: after the last equal one", LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), "b", 0, 4,
         "[]"},
        {"at an index", LM_INSERTITEM, MPFROMSHORT(1), "x", 0, 1, "[]"},
        {"at the end, unsorted", LM_INSERTITEM, MPFROMSHORT(LIT_END), "a", 0, 6, "[]"},
        {"count", LM_QUERYITEMCOUNT, 0, nullptr, 0, 7, "[]"},
        {"nothing selected yet", LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr, 0, LIT_NONE, "[]"},
        {"select tells the owner at once", LM_SELECTITEM, MPFROMSHORT(3), nullptr, TRUE, TRUE,
         "[LN_SELECT 20]"},
        {"the selection", LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr, 0, 3, "[]"},
        {"no selection after it", LM_QUERYSELECTION, MPFROMSHORT(3), nullptr, 0, LIT_NONE, "[]"},
        {"select past the end", LM_SELECTITEM, MPFROMSHORT(7), nullptr, TRUE, FALSE, "[]"},
        {"length", LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(1), nullptr, 0, 1, "[]"},
        {"length past the end", LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(9), nullptr, 0, LIT_ERROR, "[]"},
        {"whole-item search, exact case", LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), "A", 0,
         LIT_NONE, "[]"},
        {"whole-item search, any case", LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST), "A", 0, 3, "[]"},
        {"a prefix is no match", LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), "", 0, LIT_NONE,
         "[]"},
        {"search after an index", LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, 3), "a", 0, 6, "[]"},
        {"deselect all", LM_SELECTITEM, MPFROMSHORT(LIT_NONE), nullptr, FALSE, TRUE, "[LN_SELECT 20]"},
        {"nothing selected", LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr, 0, LIT_NONE, "[]"},
    };
    // All the rows act on one list, so each row sees what the rows before it left. After the seven
    // inserts the list reads " ", "x", "B", "a", "b", "b", "a"; item 3 is the "a" found by the
    // case-blind search, and the search after index 3 skips it and finds 6.
    for (const Step& s : steps) {
        // A row that has a text passes its address as mp2; otherwise mp2 is the row's number, such
        // as TRUE for selecting.
        LONG result = send(ID_LIST, s.msg, s.mp1, s.text ? MPFROMP(s.text) : s.mp2);
        EXPECT_EQ(result, s.result) << s.what;
        EXPECT_EQ(told_now(), s.notified) << s.what;
    }
    const char* const expected[] = {" ", "x", "B", "a", "b", "b", "a"};
    for (LONG i = 0; i < 7; ++i)
        EXPECT_EQ(item_text(ID_LIST, i), expected[i]) << "item " << i;
    // With a size of 1 only the terminating zero fits, so item 3, "a", comes back empty.
    EXPECT_EQ(item_text(ID_LIST, 3, 1), "") << "a buffer of one byte holds the zero only";
    EXPECT_EQ(item_text(ID_LIST, 9), "") << "no such item";
    EXPECT_EQ(send(ID_LIST, LM_DELETEALL), TRUE);
    EXPECT_EQ(send(ID_LIST, LM_QUERYITEMCOUNT), 0);
    EXPECT_EQ(told_now(), "[]") << "emptying the list tells nothing";
}

// The keys move the selection through the items, each move telling the owner; Enter on the list is
// the list's own, and presses no button.
TEST_F(Controls, ListBoxKeysMoveTheSelectionAndEnterTellsTheOwner)
{
    for (const char* text : {"one", "two", "three", "four"})
        insert(ID_LIST, LIT_END, text);
    WinSetFocus(HWND_DESKTOP, item(ID_LIST));
    pump();
    // Gaining the focus may tell the dialog something; clearing now leaves only what each key
    // causes.
    told.clear();
    struct Step {
        USHORT key;
        LONG selection;
        const char* notified;
    };
    // With nothing selected, Down selects item 0. At the last item Down keeps 3 and tells nothing.
    // Both Enter keys give LN_ENTER but no command, and Tab changes no selection.
    const Step steps[] = {
        {VK_DOWN, 0, "[LN_SELECT 20]"},
        {VK_DOWN, 1, "[LN_SELECT 20]"},
        {VK_END, 3, "[LN_SELECT 20]"},
        {VK_DOWN, 3, "[]"},
        {VK_UP, 2, "[LN_SELECT 20]"},
        {VK_HOME, 0, "[LN_SELECT 20]"},
        {VK_NEWLINE, 0, "[LN_ENTER 20]"},
        {VK_ENTER, 0, "[LN_ENTER 20]"},
        {VK_TAB, 0, "[]"},
    };
    for (const Step& s : steps) {
        press(ID_LIST, s.key);
        EXPECT_EQ(send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), s.selection) << "key " << s.key;
        EXPECT_EQ(told_now(), s.notified) << "key " << s.key;
    }
    // The combo box is the next WS_TABSTOP after the list in the template.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item(ID_COMBO)) << "Tab leaves the list";
    EXPECT_TRUE(WinIsWindowVisible(dialog));
}

TEST_F(Controls, ListBoxClickSelectsAndDoubleClickEnters)
{
    for (const char* text : {"one", "two", "three"})
        insert(ID_LIST, LIT_END, text);
    RECTL rect{};
    WinQueryWindowRect(item(ID_LIST), &rect);
    // The coordinates are in the list window's own pels, and rows count down from its top edge.
    const LONG x = 10, firstRow = rect.yTop - 6; // inside the frame, on the first row
    click(item(ID_LIST), x, firstRow);
    EXPECT_EQ(send(ID_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), 0);
    EXPECT_EQ(told_now(), "[LN_SELECT 20]");
    // The double click lands on item 0, which is already selected, and only LN_ENTER is expected,
    // so selecting the same item again tells nothing.
    click(item(ID_LIST), x, firstRow, true);
    EXPECT_EQ(told_now(), "[LN_ENTER 20]");
}

// ---- combo boxes ------------------------------------------------------------------------------

TEST_F(Controls, ComboBoxKeepsItsEntryWhileTheProgramFillsTheList)
{
    // Sorted inserts give " ", "/a", "/b"; the blank sorts first, as it does in the list box test.
    for (const char* text : {" ", "/b", "/a"})
        insert(ID_COMBO, LIT_SORTASCENDING, text);
    EXPECT_EQ(send(ID_COMBO, LM_QUERYITEMCOUNT), 3);
    EXPECT_EQ(item_text(ID_COMBO, 0), " ");
    EXPECT_EQ(item_text(ID_COMBO, 1), "/a");
    EXPECT_EQ(window_text(ID_COMBO), "") << "filling the list leaves the entry empty";
    EXPECT_EQ(send(ID_COMBO, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), LIT_NONE);
    EXPECT_EQ(told_now(), "[]");

    // The entry's text is the window text, 31 characters of it through a 32-byte buffer.
    const std::string typed(40, 'k');
    // Setting the text goes to the entry part and tells CBN_EFCHANGE. Of the 40 characters, 31
    // come back because the zero takes the last of the 32 bytes.
    WinSetDlgItemText(dialog, ID_COMBO, typed.c_str());
    char text[32] = {};
    EXPECT_EQ(WinQueryDlgItemText(dialog, ID_COMBO, sizeof text, text), 31u);
    EXPECT_EQ(std::string(text), typed.substr(0, 31));
    EXPECT_EQ(told_now(), "[CBN_EFCHANGE 21]");

    // Choosing an item of the list puts it into the entry.
    EXPECT_EQ(send(ID_COMBO, LM_SELECTITEM, MPFROMSHORT(2), TRUE), TRUE);
    EXPECT_EQ(window_text(ID_COMBO), "/b");
    EXPECT_EQ(told_now(), "[CBN_EFCHANGE 21, CBN_LBSELECT 21]");
    send(ID_COMBO, LM_DELETEALL);
    EXPECT_EQ(window_text(ID_COMBO), "/b") << "emptying the list leaves the entry";

    // Enter in the entry presses the dialog's default button.
    press(ID_COMBO, VK_NEWLINE);
    // 29 is ID_OK, the template's BS_DEFAULT button.
    EXPECT_EQ(told_now(), "[WM_COMMAND 29]");
}

// ---- spin buttons -----------------------------------------------------------------------------

std::string spin_value(HWND dialog, int size)
{
    // The control gets the whole size, with no extra byte, so "LPT1" needs 5 bytes to include its
    // zero, while 3 bytes give "LP".
    std::vector<char> buffer(static_cast<size_t>(size), '#');
    WinSendDlgItemMsg(dialog, ID_SPIN, SPBM_QUERYVALUE, MPFROMP(buffer.data()),
                      MPFROM2SHORT(size, SPBQ_ALWAYSUPDATE));
    return std::string(buffer.data());
}

// Items cut from one string, each ended by the text limit; Up goes to the next item, Down to the
// previous one, round the ends; typing changes nothing.
TEST_F(Controls, SpinButtonOverAnArray)
{
    // The items are pointers into one string with no zeros between them; the text limit of 4 set
    // just below is what ends each item, so the limit must match the items' length.
    const char ports[] = "LPT1LPT2LPT3";
    const char* items[] = {ports, ports + 4, ports + 8};
    EXPECT_EQ(send(ID_SPIN, SPBM_SETTEXTLIMIT, MPFROMSHORT(4)), TRUE);
    EXPECT_EQ(send(ID_SPIN, SPBM_SETARRAY, MPFROMP(items), MPFROMSHORT(3)), TRUE);
    EXPECT_EQ(send(ID_SPIN, SPBM_SETCURRENTVALUE, MPFROMLONG(0)), TRUE);
    EXPECT_EQ(spin_value(dialog, 5), "LPT1");
    // Index 3 is past the three items, so the call returns FALSE and the value stays at LPT1.
    EXPECT_EQ(send(ID_SPIN, SPBM_SETCURRENTVALUE, MPFROMLONG(3)), FALSE);
    EXPECT_EQ(spin_value(dialog, 5), "LPT1");
    EXPECT_EQ(told_now(), "[]");

    WinSetFocus(HWND_DESKTOP, item(ID_SPIN));
    pump();
    struct Step {
        USHORT key;
        const char* value;
        const char* notified;
    };
    // Up from LPT3 wraps to LPT1 and Down from LPT1 wraps to LPT3. Backspace and Delete leave the
    // value unchanged in this SPBS_READONLY spin button, and Enter reaches the default button.
    const Step steps[] = {
        {VK_UP, "LPT2", "[SPBN_UPARROW 22, SPBN_ENDSPIN 22]"},
        {VK_UP, "LPT3", "[SPBN_UPARROW 22, SPBN_ENDSPIN 22]"},
        {VK_UP, "LPT1", "[SPBN_UPARROW 22, SPBN_ENDSPIN 22]"},
        {VK_DOWN, "LPT3", "[SPBN_DOWNARROW 22, SPBN_ENDSPIN 22]"},
        {VK_BACKSPACE, "LPT3", "[]"},
        {VK_DELETE, "LPT3", "[]"},
        {VK_NEWLINE, "LPT3", "[WM_COMMAND 29]"},
    };
    for (const Step& s : steps) {
        press(ID_SPIN, s.key);
        EXPECT_EQ(spin_value(dialog, 5), s.value) << "key " << s.key;
        EXPECT_EQ(window_text(ID_SPIN), s.value) << "key " << s.key;
        EXPECT_EQ(told_now(), s.notified) << "key " << s.key;
    }
    // Three bytes hold two letters and the zero.
    EXPECT_EQ(spin_value(dialog, 3), "LP") << "cut to the buffer";

    // The up arrow, clicked.
    SWP swp{};
    WinQueryWindowPos(item(ID_SPIN), &swp);
    // swp gives the spin button's size in pels; the click lands 6 pels in from the right and 5
    // down from the top, where the up arrow is expected. Up from LPT3 wraps to LPT1.
    click(item(ID_SPIN), swp.cx - 6, swp.cy - 5);
    EXPECT_EQ(spin_value(dialog, 5), "LPT1");
    EXPECT_EQ(told_now(), "[SPBN_UPARROW 22, SPBN_ENDSPIN 22]");
}

TEST_F(Controls, SpinButtonOfDriveLettersShowsOneLetterAnItem)
{
    // With a limit of 1, "CDE" is cut into three one-letter items; index 1 is "D", and two bytes
    // hold it and its zero.
    const char letters[] = "CDE";
    const char* items[] = {letters, letters + 1, letters + 2};
    send(ID_SPIN, SPBM_SETTEXTLIMIT, MPFROMSHORT(1));
    send(ID_SPIN, SPBM_SETARRAY, MPFROMP(items), MPFROMSHORT(3));
    send(ID_SPIN, SPBM_SETCURRENTVALUE, MPFROMLONG(1));
    EXPECT_EQ(spin_value(dialog, 2), "D");
    EXPECT_EQ(window_text(ID_SPIN), "D");
}

// ---- entry fields -----------------------------------------------------------------------------

TEST_F(Controls, EntryFieldTellsOfChanges)
{
    EXPECT_EQ(window_text(ID_ENTRY), "1");
    // The template gives the field the text "1".
    EXPECT_EQ(send(ID_ENTRY, EM_QUERYCHANGED), FALSE) << "the template's text is no change";
    WinSetFocus(HWND_DESKTOP, item(ID_ENTRY));
    pump();
    // End followed by Backspace removes the only character, and that change tells EN_CHANGE once.
    press(ID_ENTRY, VK_END);
    press(ID_ENTRY, VK_BACKSPACE);
    EXPECT_EQ(window_text(ID_ENTRY), "");
    EXPECT_EQ(told_now(), "[EN_CHANGE 23]");
    EXPECT_EQ(send(ID_ENTRY, EM_QUERYCHANGED), TRUE);
    // The query returns the changed flag and clears it, so it returns FALSE until the next change.
    EXPECT_EQ(send(ID_ENTRY, EM_QUERYCHANGED), FALSE) << "asking resets it";
    // Text set by the program also sets the flag and tells EN_CHANGE, just as typing does.
    WinSetDlgItemText(dialog, ID_ENTRY, "008");
    EXPECT_EQ(send(ID_ENTRY, EM_QUERYCHANGED), TRUE);
    EXPECT_EQ(told_now(), "[EN_CHANGE 23]");
}

// ---- radio buttons ----------------------------------------------------------------------------

// A click checks the button and clears the others of its group (WS_GROUP to the next WS_GROUP), then
// tells the owner; the program's BM_SETCHECK tells nothing and touches no other button.
TEST_F(Controls, AutomaticRadioButtonsOfAGroup)
{
    // Reads the checks as a string of '1' and '0', in the order Bold, Italic, Other.
    auto checks = [&] {
        std::string s;
        for (USHORT id : {ID_BOLD, ID_ITALIC, ID_OTHER})
            s += send(id, BM_QUERYCHECK) ? '1' : '0';
        return s;
    };
    EXPECT_EQ(checks(), "000") << "radio buttons start unchecked";
    struct Step {
        const char* what;
        USHORT id;
        USHORT key; // 0: a click
        const char* checked;
        const char* notified;
    };
    // Bold and Italic form one group, so clicking one clears the other. Other starts its own group
    // with WS_GROUP, so it leaves Italic checked. Space on Bold then clears Italic but not Other:
    // "011" becomes "101".
    const Step steps[] = {
        {"click Bold", ID_BOLD, 0, "100", "[BN_CLICKED 25]"},
        {"click Italic", ID_ITALIC, 0, "010", "[BN_CLICKED 26]"},
        {"click Italic again", ID_ITALIC, 0, "010", "[BN_CLICKED 26]"},
        {"another group", ID_OTHER, 0, "011", "[BN_CLICKED 27]"},
        {"Space on Bold", ID_BOLD, VK_SPACE, "101", "[BN_CLICKED 25]"},
    };
    for (const Step& s : steps) {
        if (s.key) {
            WinSetFocus(HWND_DESKTOP, item(s.id));
            pump();
            press(s.id, s.key);
        } else
            click(item(s.id), 4, 4);
        EXPECT_EQ(checks(), s.checked) << s.what;
        EXPECT_EQ(told_now(), s.notified) << s.what;
    }
    // BM_SETCHECK returns the state before; Italic was cleared by Space on Bold, so the result is
    // 0. Bold is not cleared, which gives "111".
    EXPECT_EQ(send(ID_ITALIC, BM_SETCHECK, MPFROMSHORT(1)), 0) << "the state before";
    EXPECT_EQ(checks(), "111");
    EXPECT_EQ(told_now(), "[]");
}

// ---- user buttons -----------------------------------------------------------------------------

// The owner draws the button through the presentation space of BN_PAINT: the picture shows its fill
// and its outline, and the state tells pressed and default.
TEST_F(Controls, UserButtonIsDrawnByItsOwner)
{
    const HWND button = item(ID_USER);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // Grabbing the picture makes the button paint, and that paint reaches the owner as BN_PAINT,
    // which fills paints.
    ASSERT_TRUE(PmGrabWindow(button, pixels, width, height));
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.back().hwnd, button);
    EXPECT_NE(paints.back().hps, 0u);
    EXPECT_EQ(paints.back().fsState & (BDS_HILITED | BDS_DISABLED), 0u);
    // Picture rows count from the top; the four corners are checked together, so this makes no
    // difference for the outline.
    auto at = [&](int x, int yFromTop) { return pixels[static_cast<size_t>(yFromTop) * width + x]; };
    EXPECT_EQ(at(width / 2, height / 2), PmColourRgb(CLR_YELLOW));
    for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
        EXPECT_EQ(at(x, y), PmColourRgb(CLR_BLUE)) << "outline corner " << x << ", " << y;
    // (1,1) lies just inside the outline, so the outline is one pel and the fill starts right
    // after it.
    EXPECT_EQ(at(1, 1), PmColourRgb(CLR_YELLOW)) << "the outline is one pel wide";
    const RECTL dot{0, 0, 1, 1};
    // The hps stored from the BN_PAINT is used after that message has ended, and drawing with it
    // must fail.
    EXPECT_FALSE(WinFillRect(paints.back().hps, &dot, CLR_RED))
        << "the presentation space ends with the paint";

    // With the focus the button has the default emphasis; pressed, it is highlighted.
    WinSetFocus(HWND_DESKTOP, button);
    pump();
    paints.clear();
    PmGrabWindow(button, pixels, width, height);
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.back().fsState & BDS_DEFAULT, BDS_DEFAULT);
    paints.clear();
    // Kind 0 presses the button at (5,5). The first paint after the press must be highlighted, and
    // its fsStateOld must show the unhighlighted state before it.
    PmSendMouse(button, 1, 0, 5, 5);
    PmGrabWindow(button, pixels, width, height);
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.front().fsState & BDS_HILITED, BDS_HILITED);
    EXPECT_EQ(paints.front().fsStateOld & BDS_HILITED, 0u) << "the state of the paint before";
    // Kind 1 releases the button; the click reaches the dialog as WM_COMMAND with ID_USER, 28.
    PmSendMouse(button, 1, 1, 5, 5);
    pump();
    EXPECT_EQ(told_now(), "[WM_COMMAND 28]") << "a click is a command, as a push button's";
}

} // namespace
