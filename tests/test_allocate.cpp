// The Allocate dialog: the listing of the current directory, changing directory, opening a typed or
// listed name with its language, the history of names, the profile-file name, the transfer programme
// and its outcome texts, Escape, and the Profile button drawn in the dialog's colours.
#include "test_support.h"

#include "app/settings.h"
#include "dialogs/allocate_dialog.h"
#include "docs/documents.h"
#include "res/dialogs.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& items)
{
    std::string all;
    for (const std::string& item : items)
        all += "[" + item + "]";
    return all;
}

class Allocate : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        reset_file_name_history();
        home = fs::current_path();
        dir = test_dir() + "/work";
        fs::create_directories(dir);
        fs::current_path(dir);
        path = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override
    {
        for (HWND d : loaded)
            if (WinIsWindow(anchor_block, d))
                WinDestroyWindow(d);
        PmFailDirectoryListing(-1);
        setenv("PATH", path.c_str(), 1);
        fs::current_path(home);
        WindowTest::TearDown();
    }

    HWND load()
    {
        HWND d = WinLoadDlg(HWND_DESKTOP, main_client, allocate_dialog_proc, 0, DLG_ALLOCATE, nullptr);
        EXPECT_NE(d, 0u);
        loaded.push_back(d);
        pump();
        return d;
    }
    static void touch(const std::string& name, const std::string& bytes = "")
    {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::vector<std::string> items(HWND d, USHORT id)
    {
        std::vector<std::string> all;
        const LONG count = LONGFROMMR(WinSendDlgItemMsg(d, id, LM_QUERYITEMCOUNT, 0, 0));
        for (LONG i = 0; i < count; ++i) {
            char text[ALLOC_NAME_SIZE];
            WinSendDlgItemMsg(d, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            all.push_back(text);
        }
        return all;
    }
    static std::string title(HWND d)
    {
        char text[ALLOC_NAME_SIZE];
        WinQueryWindowText(d, sizeof text, text);
        return text;
    }
    static void type_name(HWND d, const char* name) { WinSetDlgItemText(d, DID_ALLOC_NAME, name); }
    static void press(HWND d, USHORT button) { WinSendMsg(d, WM_COMMAND, MPFROMSHORT(button), 0); }
    // Selects the list's item of that text and presses Enter on the list, as a user would.
    static void enter_on(HWND d, USHORT list, const char* text)
    {
        const LONG row = LONGFROMMR(WinSendDlgItemMsg(
            d, list, LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(text)));
        ASSERT_GE(row, 0) << text << " is not listed";
        WinSendDlgItemMsg(d, list, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
        PmSendKey(WinWindowFromID(d, list), VK_ENTER, 0, false);
        pump();
    }
    // The open documents' first bytes and languages, in slot order.
    static std::string opened()
    {
        std::string all;
        for (const DocumentSlot& slot : document_table)
            if (slot.client != 0 && slot.client != SLOT_RESERVED)
                all += "[" + std::string(slot.text, slot.size) + " " + std::to_string(slot.language) + "]";
        return all;
    }
    std::string cwd_title() const { return fs::current_path().string().substr(1); }

    std::vector<HWND> loaded;
    fs::path home;
    std::string dir;
    std::string path;
};

// ---- the listing -------------------------------------------------------------------------------

// Normal files sorted by bytes (blanks and non-ASCII bytes as they are; dot files, directories and a
// pipe left out); every directory, "." and ".." among them; the title is the current directory.
TEST_F(Allocate, ListsTheCurrentDirectory)
{
    for (const char* name : {"b.c", "A.PAS", ".hidden", "with blank.c", "caf\xe9.c"})
        touch(name);
    fs::create_directory("sub");
    fs::create_directory(".git");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    HWND d = load();
    EXPECT_EQ(joined(items(d, DID_ALLOC_FILES)), "[A.PAS][b.c][caf\xe9.c][with blank.c]");
    EXPECT_EQ(joined(items(d, DID_ALLOC_DIRS)), "[.][..][.git][sub]");
    EXPECT_EQ(title(d), cwd_title());
    char drive[2] = {};
    WinSendDlgItemMsg(d, DID_ALLOC_DRIVE, SPBM_QUERYVALUE, MPFROMP(drive),
                      MPFROM2SHORT(2, SPBQ_ALWAYSUPDATE));
    EXPECT_STREQ(drive, "C") << "one drive, C, current";
    EXPECT_EQ(joined(items(d, DID_ALLOC_NAME)), "[ ][ ][ ]") << "three blank history entries at first";
    char typed[8] = "x";
    WinQueryDlgItemText(d, DID_ALLOC_NAME, sizeof typed, typed);
    EXPECT_STREQ(typed, "") << "the entry field starts empty";
}

// ".." moves up, a directory's name moves into it, both lists and the title follow; the directory
// stays current after the dialog ends. In the root the title is empty.
TEST_F(Allocate, DirectoryListMovesThroughTheTree)
{
    fs::create_directory("sub dir");
    touch("sub dir/inner.c");
    touch("outer.c");
    HWND d = load();
    enter_on(d, DID_ALLOC_DIRS, "sub dir");
    EXPECT_EQ(fs::current_path(), fs::path(dir) / "sub dir");
    EXPECT_EQ(title(d), cwd_title());
    EXPECT_EQ(joined(items(d, DID_ALLOC_FILES)), "[inner.c]");
    EXPECT_EQ(joined(items(d, DID_ALLOC_DIRS)), "[.][..]");
    enter_on(d, DID_ALLOC_DIRS, "..");
    EXPECT_EQ(fs::current_path(), fs::path(dir));
    EXPECT_EQ(joined(items(d, DID_ALLOC_FILES)), "[outer.c]");
    EXPECT_TRUE(WinIsWindowVisible(d)) << "a directory change leaves the dialog open";
    fs::current_path("/");
    press(d, DID_ALLOC_OK); // drive C again: the listing is read anew
    EXPECT_EQ(title(d), "") << "the root's title";
    EXPECT_EQ(fs::current_path(), fs::path("/"));
}

// A directory that cannot be read lists nothing; a search that fails part way keeps what it found.
TEST_F(Allocate, UnreadableDirectoryListsWhatWasFound)
{
    for (const char* name : {"a.c", "b.c", "c.c"})
        touch(name);
    PmFailDirectoryListing(0);
    HWND d = load();
    EXPECT_EQ(joined(items(d, DID_ALLOC_FILES)), "");
    EXPECT_EQ(joined(items(d, DID_ALLOC_DIRS)), "");
    EXPECT_EQ(title(d), cwd_title());
    PmFailDirectoryListing(2);
    press(d, DID_ALLOC_OK);
    EXPECT_EQ(items(d, DID_ALLOC_FILES).size(), 2u);
    EXPECT_EQ(items(d, DID_ALLOC_DIRS).size(), 2u);
    PmFailDirectoryListing(-1);
    enter_on(d, DID_ALLOC_DIRS, "."); // listed again whole
    EXPECT_EQ(joined(items(d, DID_ALLOC_FILES)), "[a.c][b.c][c.c]");
}

// ---- opening a file -----------------------------------------------------------------------------

// A typed name finds its language through capitals; a listed one as it is spelt. Only typed names
// are remembered. The name itself is opened as given.
TEST_F(Allocate, TypedAndListedNamesAndTheirLanguages)
{
    struct Case {
        const char* file;
        bool typed;
        LanguageId language;
    };
    const Case cases[] = {
        {"lower.pas", true, 3},      {"UPPER.PAS", true, 3},   {"lower.c", false, 0},
        {"LISTED.KVT", false, 1},    {"a.b.c", true, 0},       {"noext", true, 0},
        {"with blank.for", true, 6}, {"caf\xe9.srx", true, 4}, {"caf\xe9.c", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        touch(c.file, c.file);
        HWND d = load();
        if (c.typed) {
            type_name(d, c.file);
            press(d, DID_ALLOC_ENTER);
        } else {
            enter_on(d, DID_ALLOC_FILES, c.file);
        }
        pump();
        EXPECT_FALSE(WinIsWindowVisible(d)) << "the dialog ends";
        EXPECT_EQ(opened(), "[" + std::string(c.file) + " " + std::to_string(c.language) + "]");
        const bool remembered =
            std::strcmp(FileNameHistory.entries[(FileNameHistory.next + 2) % 3], c.file) == 0;
        EXPECT_EQ(remembered, c.typed);
        reset_app_state();
        fs::remove(c.file);
    }
}

// Names are UTF-8 on Linux: a name typed with letters beyond ASCII opens the file of that name, and a
// listed one shows its letters; a listed name that is not UTF-8 keeps its bytes.
TEST_F(Allocate, NamesBeyondAsciiAreTypedAndShownAsUtf8)
{
    const char* name = "\xc3\xbcn\xc3\xaf.c"; // "ünï.c"
    touch(name, name);
    HWND d = load();
    const HWND field = WinWindowFromID(d, DID_ALLOC_NAME);
    WinSetFocus(HWND_DESKTOP, field);
    PmTypeText(WinQueryFocus(HWND_DESKTOP), name);
    press(d, DID_ALLOC_ENTER);
    pump();
    EXPECT_EQ(opened(), "[" + std::string(name) + " 5]"); // typed: the type in capitals, C
    reset_app_state();

    const struct {
        const char* bytes;
        const char* shown;
    } texts[] = {
        {"\xc3\xbcn\xc3\xaf.c", "\xc3\xbcn\xc3\xaf.c"},
        {"caf\xe9.c", "caf\xce\x98.c"}, // not UTF-8: through code page 437, as a document shows it
        {"one\ntwo", "one\ntwo"},       // a line break, not the glyph of byte 10
        {"one\n\xe9", "one\n\xce\x98"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(PmShownText(t.bytes), t.shown) << t.bytes;
}

// A name that cannot be opened is told as soon as the dialog has gone: the main window it lay over
// repaints, and its paint shows the deferred error.
TEST_F(Allocate, NameThatCannotBeOpenedIsToldWhenTheDialogGoes)
{
    for (const char* name : {"nosuch.c", ""}) {
        SCOPED_TRACE(name);
        recorded_boxes().clear();
        HWND d = load();
        type_name(d, name);
        press(d, DID_ALLOC_ENTER);
        pump();
        EXPECT_FALSE(WinIsWindowVisible(d));
        ASSERT_EQ(recorded_boxes().size(), 1u);
        EXPECT_EQ(recorded_boxes()[0].text, "Can not allocate file !");
        reset_app_state();
    }
}

// A name of the platform's length is opened whole, not cut to the short names of the history.
TEST_F(Allocate, LongPathOpensWhole)
{
    std::string deep = dir;
    while (deep.size() < 300)
        deep += "/deeper_directory";
    fs::create_directories(deep);
    const std::string name = deep + "/long.c";
    touch(name, "long");
    HWND d = load();
    type_name(d, name.c_str());
    press(d, DID_ALLOC_ENTER);
    pump();
    EXPECT_EQ(opened(), "[long 5]");
    EXPECT_STREQ(FileNameHistory.entries[0], name.c_str());
}

// Enter with nothing typed or selected opens nothing, remembers nothing, ends the dialog and leaves
// the report to the main window.
TEST_F(Allocate, EmptyEnterReportsThatNothingOpens)
{
    HWND d = load();
    press(d, DID_ALLOC_ENTER);
    EXPECT_FALSE(WinIsWindowVisible(d));
    EXPECT_EQ(settings.alloc_failed, 1);
    EXPECT_EQ(opened(), "");
    EXPECT_STREQ(FileNameHistory.entries[0], " ");
}

// Four names typed: the first is gone, the next dialog lists the other three sorted; dialogs open
// earlier keep the list they started with.
TEST_F(Allocate, HistoryKeepsTheLastThreeNames)
{
    HWND early = load();
    for (const char* name : {"one.c", "two.c", "three.c", "four.c"}) {
        HWND d = load();
        type_name(d, name);
        press(d, DID_ALLOC_ENTER);
    }
    EXPECT_EQ(joined(items(load(), DID_ALLOC_NAME)), "[four.c][three.c][two.c]");
    EXPECT_EQ(joined(items(early, DID_ALLOC_NAME)), "[ ][ ][ ]");
}

// ---- the other buttons ------------------------------------------------------------------------

// Profile stores the combo box text, empty or not, as the profile-file name and ends the dialog.
TEST_F(Allocate, ProfileStoresTheProfileFileName)
{
    for (const char* name : {"TEST.PRF", "", "/a dir/caf\xe9.prf"}) {
        HWND d = load();
        PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "Profile", "before");
        type_name(d, name);
        press(d, DID_ALLOC_PROFILE);
        char stored[ALLOC_NAME_SIZE] = {};
        PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "Profile", "absent", stored, sizeof stored);
        EXPECT_STREQ(stored, name);
        EXPECT_FALSE(WinIsWindowVisible(d));
    }
}

// Escape and Cancel: Escape leaves the dialog open, Cancel ends it, neither opens anything.
TEST_F(Allocate, EscapeDoesNotCloseCancelDoes)
{
    HWND d = load();
    type_name(d, "x.c");
    PmSendKey(d, VK_ESC, 0, false);
    pump();
    EXPECT_TRUE(WinIsWindowVisible(d));
    press(d, DID_ALLOC_CANCEL);
    EXPECT_FALSE(WinIsWindowVisible(d));
    EXPECT_EQ(opened(), "");
    EXPECT_STREQ(FileNameHistory.entries[0], " ");
}

// The transfer programme is found as NAME.EXE along PATH, else NAME; its argument text is split at
// blanks and passed without a shell. The outcome texts are exact; the dialog stays open.
TEST_F(Allocate, TransferReportsTheOutcome)
{
    const std::string bin = test_dir() + "/bin";
    fs::create_directories(bin);
    auto script = [&](const std::string& name, const std::string& body) {
        const std::string file = bin + "/" + name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(file, fs::perms::owner_all);
    };
    script("XFROK.EXE", "printf '%s\\n' \"$@\" > \"" + dir + "/args.txt\"\nexit 0");
    script("XFRTHRE", "exit 3");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    touch("x", "keep");
    struct Case {
        const char* programme;
        const char* text;
        const char* boxText;
        const char* boxTitle;
    };
    const Case cases[] = {
        {"XFROK", "host.file ; rm -rf x", "Host transfer successful !", "Transfer Ok !"},
        {"XFRTHRE", "host.file", "Transfer programme failed ! \n Terminate=00000  Result=00003.",
         "Transfer error !"},
        {"XFRNONE", "host.file", "Transfer programme failed, \n DosExecPgm rc=00002 ! \n ",
         "Transfer error !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programme);
        std::strcpy(settings.transfer_pgm, c.programme);
        recorded_boxes().clear();
        HWND d = load();
        type_name(d, c.text);
        press(d, DID_ALLOC_TRANSFER);
        ASSERT_EQ(recorded_boxes().size(), 1u);
        const RecordedBox& box = recorded_boxes()[0];
        EXPECT_EQ(box.text, c.boxText);
        EXPECT_EQ(box.title, c.boxTitle);
        EXPECT_EQ(box.owner, main_frame);
        EXPECT_EQ(box.id, 1001u);
        EXPECT_EQ(box.style, MB_OK | MB_INFORMATION | MB_MOVEABLE);
        EXPECT_TRUE(WinIsWindowVisible(d)) << "Transfer leaves the dialog open";
        EXPECT_EQ(opened(), "") << "and opens nothing";
    }
    std::ifstream args(dir + "/args.txt");
    std::string received((std::istreambuf_iterator<char>(args)), std::istreambuf_iterator<char>());
    EXPECT_EQ(received, "host.file\n;\nrm\n-rf\nx\n") << "each blank-separated word one argument, as typed";
    EXPECT_TRUE(fs::exists("x")) << "no shell ran the text";
    EXPECT_STREQ(FileNameHistory.entries[0], "host.file ; rm -rf x") << "only the success is remembered";
    EXPECT_STREQ(FileNameHistory.entries[1], " ");

    recorded_boxes().clear();
    HWND d = load();
    press(d, DID_ALLOC_TRANSFER);
    EXPECT_TRUE(recorded_boxes().empty()) << "an empty combo box runs nothing";
}

// The dialog paints the Profile button: the button's middle colour, the text red (yellow while
// pressed), a red outline.
TEST_F(Allocate, ProfileButtonIsDrawnInTheDialogsColours)
{
    HWND d = load();
    HWND button = WinWindowFromID(d, DID_ALLOC_PROFILE);
    auto drawn = [&] {
        std::string all;
        for (const DrawTraceEntry& e : PmDrawTrace())
            if (e.hwnd == button)
                all += e.kind == DrawTraceEntry::Text
                           ? "[text " + e.text + " " + std::to_string(e.colour) + "]"
                           : "[fill " + std::to_string(e.colour) + "]";
        return all;
    };
    PmTraceDrawing(true);
    WinInvalidateRect(button, nullptr, FALSE);
    pump();
    EXPECT_EQ(drawn(), "[fill -40][text Profile 2]");
    PmClearDrawTrace();
    RECTL rect{};
    WinQueryWindowRect(button, &rect);
    PmSendMouse(button, 1, 0, rect.xRight / 2, rect.yTop / 2);
    pump();
    EXPECT_EQ(drawn(), "[fill -40][text Profile 6]") << "pressed";
    PmSendMouse(button, 1, 3, rect.xRight + 50, rect.yTop + 50);
    PmSendMouse(button, 1, 1, rect.xRight + 50, rect.yTop + 50);
    pump();
    EXPECT_TRUE(WinIsWindowVisible(d)) << "released outside: not pressed";
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(PmGrabWindow(button, pixels, w, h));
    const uint32_t red = PmColourRgb(CLR_RED) & 0xFFFFFF;
    EXPECT_EQ(pixels[static_cast<std::size_t>(h - 1) * w] & 0xFFFFFF, red)
        << "the outline's lower-left corner";
    EXPECT_EQ(pixels[static_cast<std::size_t>(w - 1)] & 0xFFFFFF, red) << "the outline's upper-right corner";
}

} // namespace
