// The Print dialog against ports that are files (ZORVA_LPTn): the bytes each range of records gives,
// the port chosen, and what the user is told when there is nothing to print or the port fails.
#include "shell_fixture.h"

#include "res/dialogs.h"
#include "stand_in.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Six records: a tab and a byte above 127 go out as they stand.
const char DOCUMENT[] = "one\n\ttwo\nthr\xE9\nfour\nfive\nsix\n";
const char* const RECORDS[] = {"one", "\ttwo", "thr\xE9", "four", "five", "six"};

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Records first to last (1-based), each with CR LF.
std::string records(int first, int last)
{
    std::string bytes;
    for (int i = first; i <= last; ++i)
        bytes += std::string(RECORDS[i - 1]) + "\r\n";
    return bytes;
}

class PrintDialog : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        lpt1 = test_dir() + "/lpt1.out";
        lpt2 = test_dir() + "/lpt2.out";
        setenv("ZORVA_LPT1", lpt1.c_str(), 1);
        setenv("ZORVA_LPT2", lpt2.c_str(), 1);
    }
    void TearDown() override
    {
        if (dialog != 0 && WinIsWindow(anchor_block, dialog))
            WinDestroyWindow(dialog);
        unsetenv("ZORVA_LPT1");
        unsetenv("ZORVA_LPT2");
        PmSetPrinterDevices(nullptr, nullptr, nullptr);
        ShellTest::TearDown();
    }
    void open_text(const char* bytes)
    {
        const std::string path = write_file("PRINT.TXT", bytes);
        open_document(path.c_str(), main_client, 0);
        pump();
        ASSERT_NE(current_document, 0u);
    }
    void open_dialog()
    {
        WinSendMsg(main_client, WM_COMMAND, MPFROMSHORT(CMD_PRINT), MPFROM2SHORT(CMDSRC_MENU, 0));
        pump();
        dialog = WinQueryActiveWindow(HWND_DESKTOP);
        char title[16] = {};
        WinQueryWindowText(dialog, sizeof title, title);
        ASSERT_STREQ(title, "Print");
    }
    // Fills the fields (null keeps the template's text), chooses the port and presses Print.
    void print(const char* start, const char* end, int port = 0)
    {
        open_dialog();
        if (start)
            WinSetDlgItemText(dialog, DID_PRINT_START, start);
        if (end)
            WinSetDlgItemText(dialog, DID_PRINT_END, end);
        for (int i = 0; i < port; ++i)
            PmSendKey(WinWindowFromID(dialog, DID_PRINT_PORT), VK_UP, 0, false);
        pump();
        HWND button = WinWindowFromID(dialog, DID_PRINT_PRINT);
        PmSendMouse(button, 1, 0, 4, 4);
        PmSendMouse(button, 1, 1, 4, 4);
        pump();
        EXPECT_FALSE(WinIsWindow(anchor_block, dialog)) << "one print ends the dialog";
    }
    std::string port_value()
    {
        char name[8] = {};
        WinSendDlgItemMsg(dialog, DID_PRINT_PORT, SPBM_QUERYVALUE, MPFROMP(name),
                          MPFROM2SHORT(sizeof name, SPBQ_ALWAYSUPDATE));
        return name;
    }
    std::string boxes()
    {
        std::string all;
        for (const RecordedBox& box : recorded_boxes())
            all += "[" + box.text + "]";
        return all;
    }

    std::string lpt1, lpt2;
    HWND dialog = 0;
};

TEST_F(PrintDialog, OpensOnLpt1WithTheWholeDocument)
{
    open_dialog();
    char start[8] = {}, end[8] = {};
    WinQueryDlgItemText(dialog, DID_PRINT_START, sizeof start, start);
    WinQueryDlgItemText(dialog, DID_PRINT_END, sizeof end, end);
    EXPECT_STREQ(start, "1");
    EXPECT_STREQ(end, "*");
    EXPECT_EQ(port_value(), "LPT1");
    PmSendKey(WinWindowFromID(dialog, DID_PRINT_PORT), VK_UP, 0, false);
    pump();
    EXPECT_EQ(port_value(), "LPT2") << "an item is four characters of LPT1LPT2LPT3";
}

// Each row prints once into a port file that held older output; the file holds exactly the range.
TEST_F(PrintDialog, RangesGiveTheirRecordsWithCrLf)
{
    struct Case {
        const char* what;
        const char* start;
        const char* end;
        std::string bytes;
    };
    const Case cases[] = {
        {"defaults", nullptr, nullptr, records(1, 6)},
        {"3 to 5", "3", "5", records(3, 5)},
        {"an end before the start runs to the last", "5", "3", records(5, 6)},
        {"start 0", "0", "2", records(1, 2)},
        {"a negative start", "-4", "2", records(1, 2)},
        {"a start that is no number", "abc", "2", records(1, 2)},
        {"an end beyond the last record", "4", "99", records(4, 6)},
        {"a start beyond the last record", "9", "*", ""},
        {"ten digits read as seven", "0000003999", "4", records(3, 4)},
    };
    open_text(DOCUMENT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("lpt1.out", "older output");
        print(c.start, c.end);
        EXPECT_EQ(read_all(lpt1), c.bytes);
        EXPECT_EQ(boxes(), "");
    }
}

TEST_F(PrintDialog, OneRecordAndTheSecondPort)
{
    open_text("only");
    print(nullptr, nullptr, 1);
    EXPECT_EQ(read_all(lpt2), "only\r\n");
    EXPECT_FALSE(std::filesystem::exists(lpt1));
}

// Nothing is ever passed off as printed: no document leaves the port closed, and a port that cannot
// be opened or written is named.
TEST_F(PrintDialog, FailuresAreSaid)
{
    print(nullptr, nullptr);
    EXPECT_EQ(boxes(), "[No document to print !]");
    EXPECT_FALSE(std::filesystem::exists(lpt1)) << "the port is not opened";

    struct Case {
        const char* port_path;
        const char* box;
    };
    const Case cases[] = {
        {"/nonexistent-dir/lpt1.out", "[Can not open LPT1 !]"},
        {"/dev/full", "[Can not print to LPT1 !]"},
    };
    open_text(DOCUMENT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port_path);
        recorded_boxes().clear();
        setenv("ZORVA_LPT1", c.port_path, 1);
        print(nullptr, nullptr);
        EXPECT_EQ(boxes(), c.box);
    }
}

// With no variable and no device, the default printer's spooler gets the bytes on its input; a
// spooler that fails is said, though every write went through.
TEST_F(PrintDialog, ThroughTheSpooler)
{
    const std::string bin = test_dir() + "/bin";
    const std::string spooled = test_dir() + "/lp-input";
    install_stand_in(bin, "lp");
    ScopedEnvironment env;
    env.set("ZORVA_LPT1", nullptr);
    env.set("PATH", bin.c_str());
    env.set("ZORVA_STDIN_FILE", spooled.c_str());
    env.set("ZORVA_ARGS_FILE", (test_dir() + "/lp-args").c_str());
    PmSetPrinterDevices((test_dir() + "/lp0").c_str(), nullptr, nullptr);
    open_text(DOCUMENT);
    print("2", "3");
    EXPECT_EQ(file_bytes(spooled), records(2, 3));
    EXPECT_EQ(boxes(), "");
    env.set("ZORVA_END", "exit 1");
    print(nullptr, nullptr);
    EXPECT_EQ(boxes(), "[Can not print to LPT1 !]");
}

} // namespace
