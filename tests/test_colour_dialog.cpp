// The Colour dialog: its two lists, what Enter stores in the settings and the user profile, and the
// current document repainted in the new colour.
#include "view_trace.h"

#include "app/commands.h"
#include "res/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using view_test::drawn_spans;
using view_test::ViewTest;

namespace {

// Every case first writes this into all six profile keys, so a key the dialog did not store still
// reads 99 and can be told apart from a key it wrote.
constexpr LONG UNTOUCHED = 99; // in the user profile before each case

// Reads one LONG under the application name "Zorva"; a failed query or an entry whose size is not
// a LONG gives -100, which is neither UNTOUCHED nor any colour the cases expect.
LONG profile_value(const char* key)
{
    LONG value = 0;
    ULONG size = sizeof value;
    if (!PrfQueryProfileData(HINI_USERPROFILE, "Zorva", key, &value, &size) || size != sizeof value)
        return -100;
    return value;
}

// The order matches colours() and the cases' enum: text, highlight, locate, comment, background,
// branch. profile() and the expected vectors are compared position by position, so all three must
// stay in step.
const char* const KEYS[] = {"Text_colour", "High_colour", "Locate_colour",
                            "Cmmt_colour", "Back_colour", "Branch_colour"};

class ColourDialog : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Seeds every key before the test body, so a test that never reaches the per-case reset
        // still starts from known profile values.
        for (const char* key : KEYS)
            PrfWriteProfileData(HINI_USERPROFILE, "Zorva", key, &UNTOUCHED, sizeof UNTOUCHED);
    }
    void TearDown() override
    {
        // Enter and Cancel may already have destroyed the dialog, so only a live window is
        // destroyed; the pump then drains what that posts before the base fixture tears down.
        if (WinIsWindow(anchor_block, dialog))
            WinDestroyWindow(dialog);
        pump();
        ViewTest::TearDown();
    }
    void load()
    {
        // The pump lets the dialog's start-up messages run, which fill both lists and select their
        // first items, before the test queries anything.
        dialog = WinLoadDlg(HWND_DESKTOP, main_client, dialog_procedure(DLG_COLOUR), 0, DLG_COLOUR, nullptr);
        ASSERT_NE(dialog, 0u);
        pump();
    }
    std::vector<std::string> items(USHORT list) const
    {
        std::vector<std::string> texts;
        // Each item is read into a zeroed 64-byte buffer, so every text pushed is terminated even
        // if the list box writes nothing.
        const LONG count = LONGFROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYITEMCOUNT, 0, 0));
        for (LONG i = 0; i < count; ++i) {
            char text[64] = {};
            WinSendDlgItemMsg(dialog, list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            texts.push_back(text);
        }
        return texts;
    }
    LONG selected(USHORT list) const
    {
        // Asks for the first selected index starting from LIT_FIRST; with nothing selected the
        // list answers LIT_NONE, which is -1.
        return LONGFROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    }
    void select(USHORT list, LONG index)
    {
        // A real index is selected with TRUE; LIT_NONE is sent with FALSE, which clears the list's
        // selection. This is how the "-1" cases leave a list with nothing selected.
        WinSendDlgItemMsg(dialog, list, LM_SELECTITEM, MPFROMSHORT(index),
                          MPFROMSHORT(index == LIT_NONE ? FALSE : TRUE));
    }
    void press(USHORT button)
    {
        // Posted rather than sent, so the command arrives through the queue as a pushbutton's
        // would; the pump then dispatches it.
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(button), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        pump();
    }
    std::vector<LONG> colours() const
    {
        return {settings.text_colour, settings.high_colour, settings.locate_colour,
                settings.cmmt_colour, settings.back_colour, settings.branch_colour};
    }
    std::vector<LONG> profile() const
    {
        std::vector<LONG> values;
        for (const char* key : KEYS)
            values.push_back(profile_value(key));
        return values;
    }
    HWND dialog = 0;
};

TEST_F(ColourDialog, ListsTheTargetsAndColoursWithTheFirstOfEachSelected)
{
    load();
    EXPECT_EQ(items(DID_COLOUR_TARGETS),
              (std::vector<std::string>{"Text_colour", "Highlight_colour", "Locate_colour", "Comment_colour",
                                        "Back_ground", "Branch_colour"}));
    EXPECT_EQ(items(DID_COLOUR_COLOURS),
              (std::vector<std::string>{"BLUE", "DARKCYAN", "BLACK", "DARKBLUE", "DARKPINK", "DARKGRAY",
                                        "DARKRED", "DARKGREEN", "BROWN", "CYAN", "RED", "GREEN", "PINK",
                                        "PALEGRAY", "YELLOW", "DEFAULT", "WHITE"}));
    EXPECT_EQ(selected(DID_COLOUR_TARGETS), 0);
    EXPECT_EQ(selected(DID_COLOUR_COLOURS), 0);
}

// Target and colour are list positions; -1 leaves that list without a selection. Each case starts
// from the default colours.
TEST_F(ColourDialog, EnterStoresOneColour)
{
    enum { TEXT, HIGH, LOCATE, CMMT, BACK, BRANCH };
    // These are indices in the colour list checked by the first test: RED is 10 because BLUE..CYAN
    // fill 0 to 9. DEFAULT maps to CLR_BACKGROUND for Back_ground but to CLR_DEFAULT for
    // Text_colour, as two cases show.
    enum { BLUE = 0, DARKCYAN = 1, BLACK = 2, RED = 10, PINK = 12, YELLOW = 14, DEFAULT = 15, WHITE = 16 };
    const struct {
        const char* name;
        LONG target, colour; // -2: as the dialog opened
        USHORT button;
        int changed; // the row of the six that changes, -1 none
        LONG value;
    } cases[] = {
        {"Enter at once", -2, -2, DID_COLOUR_ENTER, TEXT, CLR_BLUE},
        {"Highlight_colour RED", HIGH, RED, DID_COLOUR_ENTER, HIGH, CLR_RED},
        {"Comment_colour DARKCYAN", CMMT, DARKCYAN, DID_COLOUR_ENTER, CMMT, CLR_DARKCYAN},
        {"Locate_colour YELLOW", LOCATE, YELLOW, DID_COLOUR_ENTER, LOCATE, CLR_YELLOW},
        {"Branch_colour PINK", BRANCH, PINK, DID_COLOUR_ENTER, BRANCH, CLR_PINK},
        {"Back_ground DEFAULT", BACK, DEFAULT, DID_COLOUR_ENTER, BACK, CLR_BACKGROUND},
        {"Text_colour DEFAULT", TEXT, DEFAULT, DID_COLOUR_ENTER, TEXT, CLR_DEFAULT},
        {"Back_ground WHITE", BACK, WHITE, DID_COLOUR_ENTER, BACK, CLR_WHITE},
        {"Back_ground BLACK", BACK, BLACK, DID_COLOUR_ENTER, BACK, CLR_BLACK},
        {"no target selected", LIT_NONE, RED, DID_COLOUR_ENTER, -1, 0},
        {"no colour selected", HIGH, LIT_NONE, DID_COLOUR_ENTER, -1, 0},
        {"Cancel", HIGH, RED, DID_COLOUR_CANCEL, -1, 0},
        {"Escape", HIGH, RED, DID_CANCEL, -1, 0},
    };
    // One document serves every case. Settings and profile are reset per case, so each case sees
    // the defaults, and "Enter at once" stores BLUE, the first colour, into Text_colour, the first
    // target.
    DocumentSlot* slot = open("text\r\n", LANG_NONE, 20, 4);
    ASSERT_NE(slot, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_settings();
        for (const char* key : KEYS)
            PrfWriteProfileData(HINI_USERPROFILE, "Zorva", key, &UNTOUCHED, sizeof UNTOUCHED);
        // The dialog invalidates current_document, so it must name this client for the
        // invalidation check below.
        current_document = slot->client;
        std::vector<LONG> expected = colours();
        std::vector<LONG> expectedProfile(6, UNTOUCHED);
        if (c.changed >= 0) {
            expected[static_cast<size_t>(c.changed)] = c.value;
            expectedProfile[static_cast<size_t>(c.changed)] = c.value;
        }
        load();
        // -2 keeps whatever the dialog selected when it opened.
        if (c.target != -2)
            select(DID_COLOUR_TARGETS, c.target);
        if (c.colour != -2)
            select(DID_COLOUR_COLOURS, c.colour);
        PmClearDrawTrace();
        PmTraceDrawing(true);
        // Escape is sent as a key to the target list, not as a button press, so the dialog's own
        // Escape handling is exercised.
        if (c.button == DID_CANCEL)
            PmSendKey(WinWindowFromID(dialog, DID_COLOUR_TARGETS), VK_ESC, 0, false);
        else
            press(c.button);
        pump();
        PmTraceDrawing(false);
        // The dialog counts as gone whether it was destroyed or only hidden.
        EXPECT_FALSE(WinIsWindow(anchor_block, dialog) && WinIsWindowVisible(dialog)) << "the dialog stayed";
        EXPECT_EQ(colours(), expected);
        EXPECT_EQ(profile(), expectedProfile);
        bool invalidated = false;
        // Only a whole-window invalidation of this client with options TRUE counts. Enter
        // invalidates even in the cases where a list has no selection and nothing is stored.
        for (const UpdateTraceEntry& e : PmUpdateTrace())
            invalidated |= e.kind == UpdateTraceEntry::Invalidate && e.hwnd == slot->client && e.whole &&
                           e.options == TRUE;
        EXPECT_EQ(invalidated, c.button == DID_COLOUR_ENTER);
    }
}

// The current document repaints at once in the new text colour.
TEST_F(ColourDialog, DocumentRepaintsInTheNewColour)
{
    DocumentSlot* slot = open("plain words\r\n", LANG_NONE, 20, 4);
    ASSERT_NE(slot, nullptr);
    current_document = slot->client;
    load();
    // Index 7 in the colour list; the target list keeps its first item, Text_colour.
    select(DID_COLOUR_COLOURS, 7); // DARKGREEN
    PmClearDrawTrace();
    PmTraceDrawing(true);
    press(DID_COLOUR_ENTER);
    pump();
    PmTraceDrawing(false);
    // The single record is drawn as one span in the new colour, and the same value reaches the
    // profile.
    EXPECT_EQ(drawn_spans(slot->client), (std::vector<std::string>{"0:0 DARKGREEN 'plain words'"}));
    EXPECT_EQ(profile_value("Text_colour"), CLR_DARKGREEN);
}

} // namespace
