// Printer ports: LPTn goes to the path in ZORVA_LPTn, else to the device, else to the spooler's `lp`,
// else it cannot be opened. The bytes arrive exactly as written; a port that takes nothing fails after
// a bounded wait instead of holding the window for good.
#include "child_process.h"
#include "stand_in.h"
#include "test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr ULONG print_flags = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
constexpr ULONG print_mode = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT |
                             OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_WRITE_THROUGH;
constexpr int patience_ms = 300;

struct Printed {
    APIRET open = NO_ERROR;
    std::vector<APIRET> writes;
    APIRET close = NO_ERROR;
};

APIRET open_port(const char* port, HFILE* file)
{
    ULONG action = 0;
    return DosOpen(port, file, &action, 0, FILE_NORMAL, print_flags, print_mode, nullptr);
}

// Opens the port, writes each piece, closes it: what the Print button does.
Printed print(const char* port, const std::vector<std::string>& pieces)
{
    Printed p;
    HFILE file = 0;
    p.open = open_port(port, &file);
    if (p.open != NO_ERROR)
        return p;
    for (const std::string& piece : pieces) {
        ULONG written = 0;
        p.writes.push_back(DosWrite(file, piece.data(), static_cast<ULONG>(piece.size()), &written));
        if (p.writes.back() == NO_ERROR) {
            EXPECT_EQ(written, piece.size());
        }
    }
    p.close = DosClose(file);
    return p;
}

const std::vector<std::string> records = {"first\trecord", "\r\n", std::string("\0\x1A\xFF\xFE bytes", 10),
                                          "\r\n",          "",     "\r\n"};

std::string joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const std::string& p : pieces)
        all += p;
    return all;
}

// A megabyte in records of a thousand bytes: more than any pipe holds.
std::vector<std::string> megabyte()
{
    std::vector<std::string> pieces;
    for (int i = 0; i < 1024; ++i)
        pieces.push_back(std::string(1022, static_cast<char>('a' + i % 26)) + "\r\n");
    return pieces;
}

class PrinterPorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test_dir();
        std::filesystem::remove_all(dir); // empty again when a test is repeated
        std::filesystem::create_directories(dir);
        bin = dir + "/bin";
        std::filesystem::create_directories(bin);
        for (const char* name : {"ZORVA_LPT1", "ZORVA_LPT2", "ZORVA_LPT3", "ZORVA_END"})
            env.set(name, nullptr);
        env.set("PATH", bin.c_str());
        env.set("ZORVA_STDIN_FILE", spooled().c_str());
        env.set("ZORVA_ARGS_FILE", (dir + "/lp-args").c_str());
        // This machine's own printers are never reached.
        PmSetPrinterDevices((dir + "/lp0").c_str(), (dir + "/lp1").c_str(), (dir + "/lp2").c_str());
        PmSetPrinterPatience(patience_ms);
    }
    void TearDown() override
    {
        PmSetPrinterDevices(nullptr, nullptr, nullptr);
        PmSetPrinterPatience(0);
    }

    std::string spooled() const { return dir + "/lp-input"; }

    ScopedEnvironment env;
    std::string dir, bin;
};

TEST_F(PrinterPorts, EachRouteInTurnReceivesTheExactBytes)
{
    const std::string out = dir + "/printed";
    struct Case {
        const char* what;
        std::string variable; // "-": unset
        bool device;
        bool spooler;
        APIRET open;
        const char* lands; // "file", "spooler" or "" (neither)
    };
    const Case cases[] = {
        {"the variable's file, replaced", out, true, true, NO_ERROR, "file"},
        {"the device before the spooler", "-", true, true, NO_ERROR, ""},
        {"the spooler", "-", false, true, NO_ERROR, "spooler"},
        {"an empty variable counts as unset", "", false, true, NO_ERROR, "spooler"},
        {"nothing at all", "-", false, false, ERROR_FILE_NOT_FOUND, ""},
        {"a variable naming a missing folder", dir + "/missing/out", false, true, ERROR_FILE_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        std::filesystem::remove(spooled());
        std::filesystem::remove(bin + "/lp");
        write_file("printed", "an older and much longer content that the print replaces");
        env.set("ZORVA_LPT1", c.variable == "-" ? nullptr : c.variable.c_str());
        PmSetPrinterDevices(c.device ? "/dev/null" : (dir + "/lp0").c_str(), nullptr, nullptr);
        if (c.spooler)
            install_stand_in(bin, "lp");

        const Printed p = print("LPT1", records);
        EXPECT_EQ(p.open, c.open) << c.what;
        if (c.open == NO_ERROR) {
            EXPECT_EQ(p.writes, std::vector<APIRET>(records.size(), NO_ERROR)) << c.what;
            EXPECT_EQ(p.close, NO_ERROR) << c.what;
        }
        const std::string lands = c.lands;
        EXPECT_EQ(file_bytes(out), lands == "file"
                                       ? joined(records)
                                       : "an older and much longer content that the print replaces")
            << c.what;
        EXPECT_EQ(std::filesystem::exists(spooled()), lands == "spooler") << c.what;
        if (lands == "spooler") {
            EXPECT_EQ(file_bytes(spooled()), joined(records)) << c.what;
            EXPECT_EQ(file_bytes(dir + "/lp-args"), "lp\n") << c.what << ": no options, no shell";
        }
    }
}

TEST_F(PrinterPorts, PortNamesAndTheirVariables)
{
    env.set("ZORVA_LPT2", (dir + "/two").c_str());
    env.set("ZORVA_LPT3", (dir + "/three").c_str());
    EXPECT_EQ(print("LPT2", {"to two"}).close, NO_ERROR);
    EXPECT_EQ(print("lpt3", {"to three"}).close, NO_ERROR);
    EXPECT_EQ(file_bytes(dir + "/two"), "to two");
    EXPECT_EQ(file_bytes(dir + "/three"), "to three");

    // Other names are not ports, and nothing else is opened for writing.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const char* name : {"LPT4", "LPT0", "LPT", "LPT1:", "printed"}) {
        HFILE file = 0;
        EXPECT_EQ(open_port(name, &file), ERROR_ACCESS_DENIED) << name;
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + name)) << name;
    }
    // Read, "LPT1" is a file like any other.
    HFILE file = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen("LPT1", &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY, nullptr),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(chdir(here), 0);
}

TEST_F(PrinterPorts, SpoolerTakesAMegabyteAndReportsItsFailure)
{
    install_stand_in(bin, "lp");
    const std::vector<std::string> pieces = megabyte();
    const Printed p = print("LPT1", pieces);
    EXPECT_EQ(p.writes, std::vector<APIRET>(pieces.size(), NO_ERROR));
    EXPECT_EQ(p.close, NO_ERROR);
    EXPECT_TRUE(file_bytes(spooled()) == joined(pieces)) << "the bytes the spooler received differ";

    env.set("ZORVA_END", "exit 1");
    EXPECT_EQ(print("LPT1", records).close, ERROR_WRITE_FAULT) << "a spooler that failed is not a success";
}

// A reader that comes while the port waits gets everything.
TEST_F(PrinterPorts, PipeReaderArrivingWithinThePatience)
{
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    env.set("ZORVA_LPT1", fifo.c_str());
    PmSetPrinterPatience(5000);
    // The reader waits at most a few seconds for a writer, so a port that gave up fails the test
    // instead of leaving the reader stuck.
    std::string received;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        pollfd data{fd, POLLIN, 0};
        if (fd < 0 || poll(&data, 1, 5000) != 1)
            return;
        fcntl(fd, F_SETFL, 0);
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
        close(fd);
    });
    const Printed p = print("LPT1", records);
    reader.join();
    EXPECT_EQ(p.open, NO_ERROR);
    EXPECT_EQ(p.close, NO_ERROR);
    EXPECT_EQ(received, joined(records));
}

// A reader that goes away fails the write; the program lives on, with no signal left waiting.
TEST_F(PrinterPorts, PipeReaderThatLeavesFailsTheWrite)
{
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    env.set("ZORVA_LPT1", fifo.c_str());
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    HFILE file = 0;
    ASSERT_EQ(open_port("LPT1", &file), NO_ERROR);
    close(reader);
    ULONG written = 99;
    EXPECT_EQ(DosWrite(file, "abc", 3, &written), ERROR_WRITE_FAULT);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(DosWrite(file, "abc", 3, &written), ERROR_WRITE_FAULT) << "a failed port stays failed";
    EXPECT_EQ(DosClose(file), ERROR_WRITE_FAULT);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

// Ports that take nothing: each call gives up after the patience, and the next calls of a port that
// gave up do not wait again. Run in a child process, so that a port that hangs fails the test.
TEST_F(PrinterPorts, PortThatTakesNothingFailsWithinTheBound)
{
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    using Clock = std::chrono::steady_clock;
    const auto within_bound = [](Clock::time_point start) {
        return Clock::now() - start < std::chrono::milliseconds(patience_ms + 2000);
    };
    enum Outcome { ok, wrong_open, wrong_write, wrong_close, too_slow, too_soon };
    struct Case {
        const char* what;
        const char* variable; // null: the spooler
        const char* end;      // how the spooler behaves
        bool reader;          // a reader holds the pipe open and never reads
        APIRET open;
    };
    const Case cases[] = {
        {"a pipe with no reader", "fifo", nullptr, false, ERROR_NOT_READY},
        {"a pipe whose reader never reads", "fifo", nullptr, true, NO_ERROR},
        {"a spooler that hangs", nullptr, "hang", false, NO_ERROR},
    };
    install_stand_in(bin, "lp");
    for (const Case& c : cases) {
        env.set("ZORVA_LPT1", c.variable ? fifo.c_str() : nullptr);
        env.set("ZORVA_END", c.end);
        const int outcome = exit_code_in_child([&] {
            const int reader = c.reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            const Clock::time_point start = Clock::now();
            HFILE file = 0;
            if (open_port("LPT1", &file) != c.open)
                return wrong_open;
            if (c.open != NO_ERROR)
                return !within_bound(start)                                            ? too_slow
                       : Clock::now() - start < std::chrono::milliseconds(patience_ms) ? too_soon
                                                                                       : ok;
            const std::vector<std::string> pieces = megabyte();
            std::size_t failed = 0;
            for (const std::string& piece : pieces) {
                ULONG written = 0;
                failed +=
                    DosWrite(file, piece.data(), static_cast<ULONG>(piece.size()), &written) != NO_ERROR;
            }
            if (failed == 0)
                return wrong_write;
            if (DosClose(file) != ERROR_WRITE_FAULT)
                return wrong_close;
            if (reader >= 0)
                close(reader);
            return within_bound(start) ? ok : too_slow;
        });
        EXPECT_EQ(outcome, ok) << c.what
                               << " (1 wrong open, 2 no write failed, 3 close, 4 too slow, 5 no wait, "
                               << "-1 hung)";
    }
}

} // namespace
