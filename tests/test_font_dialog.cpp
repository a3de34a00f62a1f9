// The Font dialog over a font list of our own: the faces and whole-point sizes it lists, the record a
// size stands for, Bold and Italic, and what Enter and Cancel leave in the settings and the profile.
#include "shell_fixture.h"

#include "app/commands.h"
#include "res/dialogs.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

FONTMETRICS font(const char* face, SHORT tenths, LONG height, LONG width, LONG match, USHORT defn = 0)
{
    FONTMETRICS fm{};
    std::strncpy(fm.szFacename, face, sizeof fm.szFacename);
    fm.sNominalPointSize = tenths;
    fm.lMaxBaselineExt = height;
    fm.lAveCharWidth = width;
    fm.lMatch = match;
    fm.fsDefn = defn;
    return fm;
}

// Zorva in 12, 8, 9.5 and 10 points, the 10-point record first too narrow to draw with and then two
// usable ones; a face with outline records only; Mono with an outline size beside its bitmap one; and
// Wide, whose only record is wider than tall.
const FONTMETRICS FONTS[] = {
    font("Zorva", 120, 16, 9, 1),
    font("Zorva", 80, 11, 6, 2),
    font("Zorva", 95, 12, 7, 3),
    font("Zorva", 100, 5, 9, 4),
    font("Zorva", 100, 13, 7, 5),
    font("Zorva", 100, 20, 10, 6),
    font("Alpha", 100, 14, 8, 7, FM_DEFN_OUTLINE),
    font("Mono", 140, 18, 10, 8),
    font("Mono", 200, 24, 12, 9, FM_DEFN_OUTLINE),
    font("Wide", 100, 5, 9, 10),
};

LONG profile_long(const char* key)
{
    LONG value = -99;
    ULONG size = sizeof value;
    PrfQueryProfileData(HINI_USERPROFILE, PROFILE_APP, key, &value, &size);
    return size == sizeof value ? value : -98;
}

USHORT profile_flag(const char* key)
{
    USHORT value = 99;
    ULONG size = sizeof value;
    PrfQueryProfileData(HINI_USERPROFILE, PROFILE_APP, key, &value, &size);
    return size == sizeof value ? value : 98;
}

std::string profile_face()
{
    char face[64] = {};
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "Font", "", face, sizeof face);
    return face;
}

class FontDialog : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        PmSetPublicFonts(FONTS, std::size(FONTS));
        open_documents(1);
        ASSERT_NE(current_document, 0u);
        // Values Enter must overwrite, and that Cancel must leave.
        const LONG stale = 77;
        const USHORT old_flag = 0;
        PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "Font", "Stale");
        for (const char* key : {"Chrh", "Chrw"})
            PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, key, &stale, sizeof stale);
        for (const char* key : {"Bold", "Italic"})
            PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, key, &old_flag, sizeof old_flag);
    }
    void TearDown() override
    {
        if (dialog != 0 && WinIsWindow(anchor_block, dialog))
            WinDestroyWindow(dialog);
        PmTraceDrawing(false);
        PmSetPublicFonts(nullptr, 0);
        ShellTest::TearDown();
    }
    // The Font command, as F2 gives it; the dialog is the active window afterwards.
    void open_dialog()
    {
        WinSendMsg(main_client, WM_COMMAND, MPFROMSHORT(CMD_FONT), MPFROM2SHORT(CMDSRC_MENU, 0));
        pump();
        dialog = WinQueryActiveWindow(HWND_DESKTOP);
        char title[16] = {};
        WinQueryWindowText(dialog, sizeof title, title);
        ASSERT_STREQ(title, "Font");
    }
    MRESULT send(USHORT id, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0)
    {
        return WinSendDlgItemMsg(dialog, id, msg, mp1, mp2);
    }
    // The items of a list, the selected one in brackets: "08 [10] 12".
    std::string items(USHORT list)
    {
        const SHORT selected =
            static_cast<SHORT>(SHORT1FROMMR(send(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))));
        const LONG count = LONGFROMMR(send(list, LM_QUERYITEMCOUNT));
        std::string all;
        for (LONG i = 0; i < count; ++i) {
            char text[40] = {};
            send(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            all += std::string(all.empty() ? "" : " ") + (i == selected ? "[" : "") + text +
                   (i == selected ? "]" : "");
        }
        return all;
    }
    std::string field(USHORT id)
    {
        char text[16] = {};
        WinQueryDlgItemText(dialog, id, sizeof text, text);
        return text;
    }
    std::string cell() { return field(DID_FONT_WIDTH) + " x " + field(DID_FONT_HEIGHT); }
    void choose(USHORT list, const char* text)
    {
        const SHORT index = static_cast<SHORT>(SHORT1FROMMR(
            send(list, LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(text))));
        ASSERT_NE(index, LIT_NONE) << text;
        send(list, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
        pump();
    }
    void click(USHORT id)
    {
        // Halfway up: a radio button takes clicks on its circle and its text only.
        HWND button = WinWindowFromID(dialog, id);
        RECTL area{};
        WinQueryWindowRect(button, &area);
        PmSendMouse(button, 1, 0, 6, area.yTop / 2);
        PmSendMouse(button, 1, 1, 6, area.yTop / 2);
        pump();
    }
    // Whether the current document was invalidated since tracing began.
    bool document_invalidated()
    {
        for (const UpdateTraceEntry& e : PmUpdateTrace())
            if (e.kind == UpdateTraceEntry::Invalidate && e.hwnd == current_document && e.whole)
                return true;
        return false;
    }

    HWND dialog = 0;
};

TEST_F(FontDialog, OpensOnTheShippedFaceWithItsWholePointSizes)
{
    settings.bold = 1;
    settings.italic = 1;
    settings.font_attrs.fsSelection = FATTR_SEL_ITALIC;
    open_dialog();
    EXPECT_EQ(items(DID_FONT_FACES), "Mono Wide [Zorva]") << "outline-only faces are not listed";
    EXPECT_EQ(items(DID_FONT_SIZES), "[08] 09 10 12") << "9.5 points lists as 09";
    EXPECT_EQ(cell(), "006 x 011");
    EXPECT_EQ(settings.bold, 0);
    EXPECT_EQ(settings.italic, 0);
    EXPECT_EQ(settings.font_attrs.fsSelection, 0);
    EXPECT_EQ(send(DID_FONT_BOLD, BM_QUERYCHECK), 0);
    EXPECT_EQ(send(DID_FONT_ITALIC, BM_QUERYCHECK), 0);
}

// Each row chooses a face and a size, then presses Enter: the cell shown, and the record Enter takes
// (match 0: none, the settings keep their values). Enter writes all five keys either way.
TEST_F(FontDialog, EnterTakesTheFirstUsableRecordOfTheSize)
{
    struct Case {
        const char* face;
        const char* size;
        const char* sizes_listed;
        const char* cell;
        LONG match, height, width;
    };
    const Case cases[] = {
        {"Zorva", "08", "[08] 09 10 12", "006 x 011", 2, 11, 6},
        {"Zorva", "09", "08 [09] 10 12", "006 x 011", 0, 14, 8},
        {"Zorva", "10", "08 09 [10] 12", "007 x 013", 5, 13, 7},
        {"Zorva", "12", "08 09 10 [12]", "009 x 016", 1, 16, 9},
        {"Mono", "14", "[14]", "010 x 018", 8, 18, 10},
        {"Wide", "10", "[10]", "006 x 011", 0, 14, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.size);
        reset_app_state();
        open_documents(1);
        const FATTRS before = settings.font_attrs;
        open_dialog();
        choose(DID_FONT_FACES, c.face);
        choose(DID_FONT_SIZES, c.size);
        EXPECT_EQ(items(DID_FONT_SIZES), c.sizes_listed);
        EXPECT_EQ(cell(), c.cell);
        PmTraceDrawing(true);
        click(DID_FONT_ENTER);
        EXPECT_FALSE(WinIsWindow(anchor_block, dialog)) << "Enter ends the dialog";
        EXPECT_TRUE(document_invalidated());
        PmTraceDrawing(false);
        const std::string face = c.match ? c.face : std::string(before.szFacename);
        EXPECT_EQ(std::string(settings.font_attrs.szFacename), face);
        EXPECT_EQ(settings.font_attrs.lMatch, c.match ? c.match : before.lMatch);
        EXPECT_EQ(settings.font_attrs.lMaxBaselineExt, c.height);
        EXPECT_EQ(settings.font_attrs.lAveCharWidth, c.width);
        EXPECT_EQ(settings.chr_h, c.height);
        EXPECT_EQ(settings.chr_w, c.width);
        EXPECT_EQ(profile_face(), face);
        EXPECT_EQ(profile_long("Chrh"), c.height);
        EXPECT_EQ(profile_long("Chrw"), c.width);
        EXPECT_EQ(profile_flag("Bold"), 0);
        EXPECT_EQ(profile_flag("Italic"), 0);
    }
}

// Neither button clears the other's flag; the selection flags keep the one clicked last.
TEST_F(FontDialog, ItalicThenBoldSavesBoth)
{
    open_dialog();
    click(DID_FONT_ITALIC);
    EXPECT_EQ(settings.italic, 1);
    EXPECT_EQ(settings.font_attrs.fsSelection, FATTR_SEL_ITALIC);
    click(DID_FONT_BOLD);
    EXPECT_EQ(send(DID_FONT_ITALIC, BM_QUERYCHECK), 0) << "one group on screen";
    EXPECT_EQ(settings.bold, 1);
    EXPECT_EQ(settings.italic, 1);
    EXPECT_EQ(settings.font_attrs.fsSelection, FATTR_SEL_BOLD);
    click(DID_FONT_ENTER);
    EXPECT_EQ(profile_flag("Bold"), 1);
    EXPECT_EQ(profile_flag("Italic"), 1);
}

// Bold stays in the settings, so the next paint draws bold, but nothing reaches the profile and
// nothing is repainted.
TEST_F(FontDialog, CancelAfterBoldKeepsTheProfile)
{
    open_dialog();
    click(DID_FONT_BOLD);
    PmTraceDrawing(true);
    click(DID_FONT_CANCEL);
    EXPECT_FALSE(WinIsWindow(anchor_block, dialog));
    EXPECT_FALSE(document_invalidated());
    EXPECT_EQ(settings.bold, 1);
    EXPECT_EQ(settings.font_attrs.fsSelection, FATTR_SEL_BOLD);
    EXPECT_EQ(profile_flag("Bold"), 0);
    EXPECT_EQ(profile_face(), "Stale");
    EXPECT_EQ(profile_long("Chrh"), 77);
}

// No fixed-pitch font at all, or outline ones only: nothing to choose, the template's 8 and 12 stay,
// and Enter saves the font already in use.
TEST_F(FontDialog, NoFixedPitchFonts)
{
    const FONTMETRICS outline_only[] = {font("Zorva", 100, 14, 8, 1, FM_DEFN_OUTLINE)};
    for (std::size_t count : {std::size_t{0}, std::size(outline_only)}) {
        SCOPED_TRACE(count);
        PmSetPublicFonts(outline_only, count);
        open_dialog();
        const FATTRS before = settings.font_attrs;
        const LONG chr_h = settings.chr_h;
        const LONG chrw = settings.chr_w;
        EXPECT_EQ(items(DID_FONT_FACES), "");
        EXPECT_EQ(items(DID_FONT_SIZES), "");
        EXPECT_EQ(cell(), "8 x 12");
        click(DID_FONT_ENTER);
        // The profile shows what Enter left: the repaint that follows puts a face missing from the
        // list aside in the settings.
        EXPECT_EQ(settings.chr_h, chr_h);
        EXPECT_EQ(profile_face(), std::string(before.szFacename));
        EXPECT_EQ(profile_long("Chrh"), chr_h);
        EXPECT_EQ(profile_long("Chrw"), chrw);
    }
}

// The fonts this system has: the face the program ships opens selected, its cell in three digits.
TEST_F(FontDialog, InstalledFontsOpenOnTheShippedFace)
{
    PmSetPublicFonts(nullptr, 0);
    open_dialog();
    const std::string faces = items(DID_FONT_FACES);
    EXPECT_NE(faces.find("[Zorva]"), std::string::npos) << faces;
    EXPECT_EQ(items(DID_FONT_SIZES).rfind("[", 0), 0u) << "the first size is selected";
    EXPECT_EQ(field(DID_FONT_WIDTH).size(), 3u);
    EXPECT_EQ(field(DID_FONT_HEIGHT).size(), 3u);
}

} // namespace
