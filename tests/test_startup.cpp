#include "test_support.h"

#include "child_process.h"

#include "app/settings.h"
#include "app/startup.h"
#include "docs/documents.h"
#include "lang/tables.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the command line in a folder whose ZORVA.PRF (when written) renames the transfer programme,
// so the test can tell which profile files were parsed.
struct CommandLineCase {
    std::vector<const char*> words;
    const char* startFile;   // expected start_file, "" for none
    const char* transferPgm; // which profile set it: "DEFAULT" (ZORVA.PRF), "NAMED", or "HOSTXFR" (none)
    bool badParameter;
};

class CommandLine : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(test_dir());
        write_file("ZORVA.PRF", "Transfer_pgm=\"DEFAULT\"\n");
        write_file("named.prf", "Transfer_pgm=\"NAMED\"\n");
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        // reset_settings() leaves the name as typed alone; a later test's start file is its own.
        start_file_as_typed[0] = 0;
        WindowTest::TearDown();
    }
    std::filesystem::path previous;
};

TEST_F(CommandLine, EveryRowOfTheTable)
{
    const CommandLineCase cases[] = {
        {{}, "", "HOSTXFR", false},
        {{"/p"}, "", "DEFAULT", false},
        {{"prog.asm"}, "PROG.ASM", "HOSTXFR", false},
        {{"/P"}, "/P", "HOSTXFR", false}, // only /p in exactly this spelling is the switch
        {{"/p", "named.prf"}, "", "NAMED", false},
        {{"a", "b"}, "A", "DEFAULT", false},
        {{"a", "/p", "named.prf"}, "A", "NAMED", false},
        {{"a", "b", "named.prf"}, "", "HOSTXFR", true},
        {{"a", "/p", "named.prf", "d"}, "", "HOSTXFR", true},
    };
    for (const CommandLineCase& c : cases) {
        reset_settings();
        read_command_line(static_cast<int>(c.words.size()), c.words.data());
        std::string words;
        for (const char* w : c.words)
            words += std::string(w) + " ";
        SCOPED_TRACE("arguments: " + words);
        EXPECT_STREQ(settings.start_file, c.startFile);
        EXPECT_EQ(settings.start_file_pending, c.startFile[0] ? 1 : 0);
        EXPECT_STREQ(settings.transfer_pgm, c.transferPgm);
        EXPECT_EQ(settings.bad_parameter, c.badParameter ? 1 : 0);
    }
}

TEST_F(CommandLine, MissingProfileFileIsAnInvalidParameter)
{
    std::filesystem::remove(test_dir() + "/ZORVA.PRF");
    const char* words[] = {"/p"};
    read_command_line(1, words);
    EXPECT_EQ(settings.bad_parameter, 1);
}

TEST_F(CommandLine, StartFileIsUpperCasedThroughTheTable)
{
    const char* words[] = {"prog~x\x01.asm"};
    read_command_line(1, words);
    EXPECT_STREQ(settings.start_file, "PROG X .ASM");
}

TEST_F(CommandLine, OverlongStartFileIsRefusedAsUnopenable)
{
    std::string name(5000, 'a');
    const char* words[] = {name.c_str()};
    read_command_line(1, words);
    EXPECT_EQ(settings.start_file[0], 0);
    EXPECT_EQ(settings.start_file_pending, 0);
    EXPECT_EQ(settings.alloc_failed, 1);
}

// Neither a profile named in the user profile nor one named after /p may hold up start-up when it is
// no regular file: it is reported as "Invalid parameter.", like a missing one. Each start runs in a
// child process, so a hang fails the test.
TEST_F(CommandLine, ProfileThatIsNoRegularFileIsAnInvalidParameter)
{
    const std::string fifo = test_dir() + "/FIFO.PRF";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {std::string("/dev/zero"), fifo, test_dir()}) {
        for (bool fromKey : {true, false}) {
            SCOPED_TRACE(name + (fromKey ? " in the Profile key" : " after /p"));
            PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Profile", fromKey ? name.c_str() : "");
            const int code = exit_code_in_child([&] {
                reset_settings();
                const char* words[] = {"/p", name.c_str()};
                read_profiles_and_command_line(fromKey ? 0 : 2, words);
                return static_cast<int>(settings.bad_parameter);
            });
            EXPECT_EQ(code, 1) << (code == -1 ? "start-up still reading after 10 s" : "not reported");
        }
    }
    PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Profile", "");
}

// The file type comes from the file's own name, whatever dots the path holds before it; the title is
// the name as typed.
TEST_F(CommandLine, StartFileTypeComesFromTheFilesOwnName)
{
    std::filesystem::create_directories(test_dir() + "/work/src.old");
    std::filesystem::create_directories(test_dir() + "/src");
    for (const char* file : {"work/STDIO.C", "src/STDIO.C", "work/src.old/STDIO.C"})
        write_file(file, "int x; /* c */\n");
    std::filesystem::current_path(test_dir() + "/work");
    const char* words[] = {"./STDIO.C", "../src/STDIO.C", "src.old/STDIO.C"};
    for (size_t i = 0; i < std::size(words); ++i) {
        SCOPED_TRACE(words[i]);
        read_command_line(1, &words[i]);
        WinInvalidateRect(main_client, nullptr, FALSE);
        WinUpdateWindow(main_client);
        ASSERT_NE(document_table[i].client, 0u);
        EXPECT_EQ(document_table[i].language, LANG_C);
        char title[256];
        WinQueryWindowText(document_table[i].frame, sizeof title, title);
        EXPECT_STREQ(title, words[i]);
    }
    EXPECT_TRUE(recorded_boxes().empty());
}

// A file manager hands over an absolute path in the file's own case, with whatever bytes its name
// holds. The file opens in the language of its upper-cased type, titled with its own name only.
TEST_F(CommandLine, AbsoluteStartFileFromAFileManager)
{
    std::filesystem::create_directories(test_dir() + "/home/u/src");
    const struct {
        const char* name;
        const char* text;
        LanguageId language;
    } cases[] = {
        {"main.c", "int x; /* c */\n", LANG_C},
        {"it's a \"quoted\" caf\xc3\xa9 \xe9.for", "C     remark\n      END\n", LANG_FOR},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string path = write_file(std::string("home/u/src/") + cases[i].name, cases[i].text);
        const char* words[] = {path.c_str()};
        read_command_line(1, words);
        WinInvalidateRect(main_client, nullptr, FALSE);
        WinUpdateWindow(main_client);
        ASSERT_NE(document_table[i].client, 0u);
        EXPECT_EQ(document_table[i].size, std::strlen(cases[i].text));
        EXPECT_EQ(document_table[i].language, cases[i].language);
        char title[256];
        WinQueryWindowText(document_table[i].frame, sizeof title, title);
        EXPECT_STREQ(title, cases[i].name);
    }
    EXPECT_TRUE(recorded_boxes().empty());
}

TEST(FileType, LanguageOfTheStartFile)
{
    reset_language_tables();
    const struct {
        const char* name;
        LanguageId language;
    } cases[] = {{"PROG.ASM", LANG_ASM}, {"PROG.XYZ", 0}, {"PROG", 0}, {"PROG.C", LANG_C}, {"PROG.C.BAK", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(language_of_name(c.name), c.language) << c.name;
}

// Rebuilds the main window as start-up does, with the user profile and profile file of the test.
class StartUp : public WindowTest {
protected:
    void recreate_main_window()
    {
        WinDestroyWindow(main_frame);
        main_frame = main_client = 0;
        pump();
        ASSERT_TRUE(create_main_window());
        pump();
    }
    void TearDown() override
    {
        remove_user_profile();
        reset_settings();
        recreate_main_window();
        WindowTest::TearDown();
    }
    static void write_long(const char* key, LONG value)
    {
        PrfWriteProfileData(HINI_USERPROFILE, "Zorva", key, &value, sizeof value);
    }
    // Writes made by the windows reach the file at the next turn of the loop: let them land first.
    static void remove_user_profile()
    {
        pump();
        std::filesystem::remove(PmUserProfilePath());
    }
};

TEST_F(StartUp, DefaultsWithoutProfileEntries)
{
    remove_user_profile();
    reset_settings();
    recreate_main_window();
    SWP swp{};
    WinQueryWindowPos(main_frame, &swp);
    EXPECT_EQ(swp.x, 0);
    EXPECT_EQ(swp.y, 60);
    EXPECT_EQ(swp.cx, 635);
    EXPECT_EQ(swp.cy, 420);
    HWND menu = WinWindowFromID(main_frame, FID_MENU);
    const struct {
        USHORT id;
        bool checked;
    } items[] = {{401, false}, {402, false}, {403, true}, {404, false}};
    for (const auto& item : items)
        EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(item.id, TRUE), MIA_CHECKED) != 0,
                  item.checked)
            << item.id;
    EXPECT_EQ(settings.text_colour, CLR_BLUE);
    EXPECT_STREQ(settings.font_attrs.szFacename, "Zorva");
    EXPECT_EQ(settings.chr_h, 14);
    EXPECT_EQ(settings.chr_w, 8);
}

TEST_F(StartUp, ProfileWindowLineIsTheDefaultAndKeysOverrideIt)
{
    remove_user_profile();
    std::string prf = write_file("geo.prf", "Window= 10,20,700,500\n");
    reset_settings();
    const char* words[] = {"/p", prf.c_str()};
    read_command_line(2, words);
    recreate_main_window();
    SWP swp{};
    WinQueryWindowPos(main_frame, &swp);
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 20);
    EXPECT_EQ(swp.cx, 700);
    EXPECT_EQ(swp.cy, 500);

    write_long("Main_x", 30);
    write_long("Main_y", 40);
    write_long("Main_w", 600);
    write_long("Main_h", 450);
    reset_settings();
    read_command_line(2, words);
    recreate_main_window();
    WinQueryWindowPos(main_frame, &swp);
    EXPECT_EQ(swp.x, 30);
    EXPECT_EQ(swp.y, 40);
    EXPECT_EQ(swp.cx, 600);
    EXPECT_EQ(swp.cy, 450);
}

// The main window's geometry: from a profile file's Window line (or the user profile), and what the
// first size notification writes back.
struct Geometry {
    LONG x, y, w, h;
};

Geometry main_frame_geometry()
{
    SWP swp{};
    WinQueryWindowPos(main_frame, &swp);
    return {swp.x, swp.y, swp.cx, swp.cy};
}

// The four geometry keys; a key that is absent reads as -1.
Geometry geometry_keys()
{
    pump();
    Geometry keys{-1, -1, -1, -1};
    const struct {
        const char* key;
        LONG* value;
    } reads[] = {{"Main_x", &keys.x}, {"Main_y", &keys.y}, {"Main_w", &keys.w}, {"Main_h", &keys.h}};
    for (const auto& read : reads) {
        ULONG size = sizeof(LONG);
        PrfQueryProfileData(HINI_USERPROFILE, "Zorva", read.key, read.value, &size);
    }
    return keys;
}

std::string text_of(const Geometry& g)
{
    return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.w) + "x" +
           std::to_string(g.h);
}

// A Window line that gives no usable window (no numbers, too small, too large, wholly off the screen
// or its title bar above it) leaves the built-in geometry, and only that reaches the user profile; a
// window that still shows a corner on the screen, or is just the smallest size, is kept.
TEST_F(StartUp, UnusableWindowLineGivesTheBuiltInGeometry)
{
    const LONG screen_w = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screen_h = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    const Geometry builtIn{0, 60, 635, 420};
    const struct {
        std::string line;
        Geometry expected;
    } cases[] = {
        {"Window=abc,def", builtIn},
        {"Window= 10,20,199,500", builtIn},
        {"Window= 10,20,700,99", builtIn},
        {"Window= 10,20,0,0", builtIn},
        {"Window= -700,20,700,500", builtIn},
        {"Window= " + std::to_string(screen_w) + ",20,700,500", builtIn},
        {"Window= 10,-500,700,500", builtIn},
        {"Window= 10," + std::to_string(screen_h) + ",700,500", builtIn},
        {"Window= 2147483647,2147483647,2147483647,2147483647", builtIn},
        {"Window= 0,60,99999,99999", builtIn},
        {"Window= 0,60,700," + std::to_string(screen_h), builtIn},
        {"Window= 0,0,700," + std::to_string(screen_h), {0, 0, 700, screen_h}},
        {"Window= " + std::to_string(screen_w - 100) + ",20,700,500", {screen_w - 100, 20, 700, 500}},
        {"Window= 10,20,400,300", {10, 20, 400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        remove_user_profile();
        std::string prf = write_file("geo.prf", c.line + "\n");
        reset_settings();
        const char* words[] = {"/p", prf.c_str()};
        read_command_line(2, words);
        recreate_main_window();
        EXPECT_EQ(text_of(main_frame_geometry()), text_of(c.expected));
        EXPECT_EQ(text_of(geometry_keys()), text_of(c.expected));
    }
}

TEST_F(StartUp, UnusableGeometryKeysGiveTheBuiltInGeometry)
{
    const Geometry builtIn{0, 60, 635, 420};
    const Geometry cases[] = {
        {30, 40, 1, 1}, {30, 40, 600, 0}, {-100000, 40, 600, 450}, {30, 100000, 600, 450}};
    for (const Geometry& c : cases) {
        SCOPED_TRACE(text_of(c));
        remove_user_profile();
        write_long("Main_x", c.x);
        write_long("Main_y", c.y);
        write_long("Main_w", c.w);
        write_long("Main_h", c.h);
        reset_settings();
        recreate_main_window();
        EXPECT_EQ(text_of(main_frame_geometry()), text_of(builtIn));
        EXPECT_EQ(text_of(geometry_keys()), text_of(builtIn));
    }
}

// However the main window comes to be too small or off the screen, that size is not kept.
TEST_F(StartUp, UnusableSizeIsNeverWrittenToTheUserProfile)
{
    const LONG screen_w = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const Geometry usable{20, 30, 520, 410}; // a new size: a move alone sends no size notification
    const Geometry unusable[] = {{20, 30, 150, 80}, {screen_w + 10, 30, 500, 400}};
    for (const Geometry& g : unusable) {
        SCOPED_TRACE(text_of(g));
        remove_user_profile();
        WinSetWindowPos(main_frame, 0, g.x, g.y, g.w, g.h, SWP_MOVE | SWP_SIZE);
        ASSERT_EQ(text_of(main_frame_geometry()), text_of(g));
        EXPECT_EQ(text_of(geometry_keys()), text_of({-1, -1, -1, -1}));
    }
    WinSetWindowPos(main_frame, 0, usable.x, usable.y, usable.w, usable.h, SWP_MOVE | SWP_SIZE);
    EXPECT_EQ(text_of(geometry_keys()), text_of(usable));
}

TEST_F(StartUp, ColoursFontAndBoldWithItalicGivesItalic)
{
    write_long("Text_colour", CLR_DARKRED);
    write_long("Back_colour", CLR_PALEGRAY);
    write_long("Chrh", 16);
    write_long("Chrw", 8);
    USHORT on = 1;
    PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Bold", &on, sizeof on);
    PrfWriteProfileData(HINI_USERPROFILE, "Zorva", "Italic", &on, sizeof on);
    PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Font", "Courier");
    reset_settings();
    recreate_main_window();
    EXPECT_EQ(settings.text_colour, CLR_DARKRED);
    EXPECT_EQ(settings.back_colour, CLR_PALEGRAY);
    EXPECT_EQ(settings.font_attrs.lMaxBaselineExt, 16);
    EXPECT_EQ(settings.chr_h, 16);
    EXPECT_EQ(settings.font_attrs.fsSelection, FATTR_SEL_ITALIC);
    EXPECT_STREQ(settings.font_attrs.szFacename, "Courier");
}

TEST_F(StartUp, ProfileKeyNamingAMissingFileIsReportedAtTheFirstPaint)
{
    PrfWriteProfileString(HINI_USERPROFILE, "Zorva", "Profile", (test_dir() + "/missing.prf").c_str());
    reset_settings();
    read_profiles_and_command_line(0, nullptr);
    EXPECT_EQ(settings.bad_parameter, 1);
    WinInvalidateRect(main_client, nullptr, FALSE);
    WinUpdateWindow(main_client);
    ASSERT_EQ(recorded_boxes().size(), 1u);
    EXPECT_EQ(recorded_boxes()[0].text, "Invalid parameter.");
    EXPECT_EQ(recorded_boxes()[0].title, "Error Msg");
    EXPECT_EQ(recorded_boxes()[0].style, MB_CANCEL | MB_ERROR | MB_MOVEABLE);
    EXPECT_EQ(settings.bad_parameter, 0);
}

TEST_F(StartUp, StartFileOpensAtTheFirstPaintAndUnopenableOneIsReported)
{
    // The first dot of the whole name chooses the type, so the name is given relative to its folder.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(test_dir());
    write_file("PROG.ASM", "start: mov ax,1\r\n");
    std::strcpy(settings.start_file, "PROG.ASM");
    settings.start_file_pending = 1;
    WinInvalidateRect(main_client, nullptr, FALSE);
    WinUpdateWindow(main_client);
    EXPECT_EQ(settings.start_file_pending, 0);
    ASSERT_NE(document_table[0].client, 0u);
    EXPECT_EQ(document_table[0].language, LANG_ASM);
    EXPECT_EQ(document_table[0].records, 1);

    std::strcpy(settings.start_file, "NOPE.ASM");
    settings.start_file_pending = 1;
    WinInvalidateRect(main_client, nullptr, FALSE);
    WinUpdateWindow(main_client);
    ASSERT_EQ(recorded_boxes().size(), 1u);
    EXPECT_EQ(recorded_boxes()[0].text, "Can not allocate file !");
    std::filesystem::current_path(previous);
}

} // namespace

namespace {

// A window that cannot be made is reported on standard output with the system's text, and the
// message loop ends at its next turn.
TEST_F(StartUp, FatalErrorPrintsTheSystemTextAndEndsTheLoop)
{
    ULONG flags = FCF_TITLEBAR;
    HWND client = 0;
    EXPECT_EQ(WinCreateStdWindow(main_client, 0, &flags, "NoSuchClass", "", 0, 0, 0, &client), 0u);
    testing::internal::CaptureStdout();
    report_fatal_error(0, 0);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Error = ", 0), 0u) << printed;
    EXPECT_GT(printed.size(), std::string("Error = ").size());
    EXPECT_EQ(printed.back() == '\n', false) << "no line end is added";
    EXPECT_TRUE(recorded_boxes().empty()) << "no owner: no message box";
    EXPECT_TRUE(loop_ends_at_quit());
}

} // namespace
