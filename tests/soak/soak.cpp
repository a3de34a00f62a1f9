// A day of reading in a few minutes: the program starts as it always does, then its own message loop
// carries a reader's session round and round (open a document, scroll, isolate a word, open a label
// window and an include window, collapse a block, search, open and cancel every dialog, print a range
// to a file port, tile, close all), through the messages a
// person's keys, clicks, drops and menu choices cause. Every so many cycles it reports what the
// process holds, so that a slow leak or a structure that grows with every window shows.
//
//   zorva_soak [cycles [report-every]]      (10000 and 1000 by default)
//
// Exit status 1 when a step did not do what it should, a message box came up, or at the end the open
// files or the live windows are not back to their count at the start.
#include "app/settings.h"
#include "app/startup.h"
#include "docs/documents.h"
#include "lang/scanners.h"
#include "lang/tables.h"
#include "platform/pm_support.h"
#include "res/dialogs.h"
#include "res/ids.h"
#include "view/shared_state.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the process holds: resident memory, open file descriptors, windows and toolkit objects.
struct Holdings {
    long rssKb;
    int fds;
    std::size_t windows;
    std::size_t objects;
};

long resident_kb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int open_fds()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
        --count; // the listing's own
    }
    return count;
}

// What each open descriptor names, for telling which ones a run left open.
std::map<std::string, std::string> fd_targets()
{
    std::map<std::string, std::string> targets;
    const std::filesystem::path dir = "/proc/self/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        std::error_code linkError;
        const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (target != "/proc/" + std::to_string(getpid()) + "/fd") // the listing's own
            targets[entry.path().filename().string()] = target;
    }
    return targets;
}

Holdings holdings()
{
    return Holdings{resident_kb(), open_fds(), PmLiveWindowCount(), PmLiveQtObjectCount()};
}

// ---- the run ---------------------------------------------------------------------------------------

// The driver's state: written by the steps and the marker handler only; one thread.
struct SoakRun {
    int cycles;         // cycles to run
    int reportEvery;    // cycles between reports
    int cycle;          // the cycle running, from 0
    std::string source; // the document opened every cycle
    std::string port;   // the file LPT1 prints into
    HWND doc;           // its client this cycle
    HWND dialog;        // the dialog the last open step brought up
    int failures;
    std::map<std::string, int> boxes; // message boxes by text
} run;

constexpr ULONG NEXT_STEP = WM_USER + 0x100; // posted to the queue itself: mp1 = the step to run

DocumentSlot* doc_slot()
{
    return find_slot(run.doc);
}

// The command as the Command dialog leaves it, carried out by the document's next paint.
void command(const char* text)
{
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    std::memcpy(CommandState.text, text, length);
    CommandState.length = length;
    CommandState.searchLength = 0;
    if (text[0] == '/') {
        to_upper(text + 1, length - 1, CommandState.searchText, sizeof CommandState.searchText);
        CommandState.searchLength = length - 1;
    }
    CommandState.pending = 1;
    WinInvalidateRect(run.doc, nullptr, FALSE);
}

// A point on row 0 of the document window at 1-based column c.
void click(int column, bool twice)
{
    RECTL area{};
    WinQueryWindowRect(run.doc, &area);
    const LONG x = (column - 1) * settings.chr_w + settings.chr_w / 2;
    const LONG y = area.yTop - settings.chr_h / 2;
    PmSendMouse(run.doc, 1, 0, x, y);
    PmSendMouse(run.doc, 1, 1, x, y);
    if (twice) {
        PmSendMouse(run.doc, 1, 2, x, y);
        PmSendMouse(run.doc, 1, 1, x, y);
    }
}

int open_slots()
{
    int n = 0;
    for (const DocumentSlot& slot : document_table)
        n += slot.client != 0;
    return n;
}

// ---- the steps of a cycle ------------------------------------------------------------------------------
// Each acts as the user would and then, once the loop has delivered what that caused, checks the
// outcome: null when it is as it should be, else what went wrong.

void post_command(USHORT id)
{
    WinPostMsg(main_client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// The active window when it is a dialog (not the main window nor a document) titled `title` (null:
// any title), kept in run.dialog; else 0.
HWND active_dialog(const char* title)
{
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (active == 0 || active == main_frame)
        return 0;
    for (const DocumentSlot& slot : document_table)
        if (slot.client != 0 && slot.frame == active)
            return 0;
    char text[4096] = "";
    WinQueryWindowText(active, sizeof text, text);
    if (title != nullptr && std::strcmp(title, text) != 0)
        return 0;
    run.dialog = active;
    return active;
}

// Even cycles open through the Allocate dialog, odd ones by a drop.
void ask_to_open()
{
    run.dialog = 0;
    if (run.cycle % 2 == 0)
        post_command(CMD_ALLOCATE);
}
const char* asked_to_open()
{
    return run.cycle % 2 != 0 || active_dialog(nullptr) ? nullptr : "the Allocate dialog did not come up";
}

void open_source()
{
    if (run.cycle % 2 == 0) {
        WinSetDlgItemText(run.dialog, DID_ALLOC_NAME, run.source.c_str());
        WinSendMsg(run.dialog, WM_COMMAND, MPFROMSHORT(DID_ALLOC_ENTER),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    } else if (!PmSendDrop(main_client, {run.source})) {
        std::fprintf(stderr, "cycle %d: the drop was refused\n", run.cycle);
        ++run.failures;
    }
}
const char* source_opened()
{
    run.doc = 0;
    for (const DocumentSlot& slot : document_table) {
        char title[4096] = "";
        if (slot.client != 0 && !(slot.flags & SLOT_SHARED))
            WinQueryWindowText(slot.frame, sizeof title, title);
        if (run.source == title)
            run.doc = slot.client;
    }
    if (run.cycle % 2 == 0 && WinIsWindow(anchor_block, run.dialog))
        return "the Allocate dialog stayed open";
    return run.doc != 0 && open_slots() == 1 ? nullptr : "the document did not open alone";
}

void page_down()
{
    PmSendKey(run.doc, VK_PAGEDOWN, 0, false);
    PmSendKey(run.doc, VK_PAGEDOWN, 0, true);
}
const char* scrolled()
{
    return doc_slot() && doc_slot()->top > 1 ? nullptr : "Page Down did not scroll";
}

// The definition "static void fail_at(struct parser *p, int code)" is record 23, the name at column 13;
// record 24 is its opening brace; record 15 includes parser.h.
constexpr int DEFINITION = 23;
constexpr int NAME_COLUMN = 13;
constexpr int BRACE = 24;
constexpr int INCLUDE_STATEMENT = 15;

const char* at_record(int record)
{
    return doc_slot() && doc_slot()->top == record && CommandState.pending == 0 ? nullptr
                                                                                : "the goto did not land";
}

void goto_definition()
{
    command(":23");
}
const char* at_definition()
{
    return at_record(DEFINITION);
}

void isolate_name()
{
    click(NAME_COLUMN, false);
}
const char* name_isolated()
{
    return std::string(IsolatedLabel.text, std::max(IsolatedLabel.length, 0)) == "fail_at"
               ? nullptr
               : "button 1 did not isolate the name";
}

void open_label()
{
    click(NAME_COLUMN, true);
}
const char* label_window_open()
{
    for (const DocumentSlot& slot : document_table)
        if (slot.client != 0 && (slot.flags & SLOT_SHARED) && doc_slot() && slot.text == doc_slot()->text)
            return slot.top == DEFINITION ? nullptr : "the label window is not at the definition";
    return "no label window opened";
}

void goto_include()
{
    command(":15");
}
const char* at_include()
{
    return at_record(INCLUDE_STATEMENT);
}

void open_include()
{
    click(1, true);
}
const char* include_window_open()
{
    for (const DocumentSlot& slot : document_table) {
        char title[4096] = "";
        if (slot.client != 0 && !(slot.flags & SLOT_SHARED))
            WinQueryWindowText(slot.frame, sizeof title, title);
        if (std::string(title).ends_with("parser.h"))
            return open_slots() == 3 ? nullptr : "the include window is not the third";
    }
    return "no include window opened";
}

void goto_brace()
{
    command(":24");
}
const char* at_brace()
{
    return at_record(BRACE);
}

void collapse()
{
    click(1, true);
}
const char* collapsed()
{
    return doc_slot() && (doc_slot()->flags & SLOT_COLLAPSED) && doc_slot()->collapseRecord == BRACE - 1
               ? nullptr
               : "the block did not collapse";
}

void search()
{
    command("/parse_expr");
}
const char* found()
{
    return doc_slot() && doc_slot()->top > BRACE && CommandState.pending == 0 ? nullptr
                                                                              : "the search did not move";
}

// ---- the dialogs: each opened from its menu choice and dismissed by its Cancel command ----------------

struct DialogUse {
    USHORT command;
    const char* title; // null: any (Allocate's names the current directory)
    USHORT cancel;     // Allocate leaves Escape alone; its Cancel button ends it
};
const DialogUse DIALOGS[] = {
    {CMD_ALLOCATE, nullptr, DID_ALLOC_CANCEL},
    {CMD_COMMAND, "Command", DID_CANCEL},
    {CMD_FONT, "Font", DID_CANCEL},
    {CMD_COLOUR, "Colour", DID_CANCEL},
    {CMD_PRINT, "Print", DID_CANCEL},
    {CMD_SELECT_WINDOW, "Select Window", DID_CANCEL},
    {CMD_ABOUT, "About", DID_CANCEL},
};

template <int N> void open_dialog()
{
    run.dialog = 0;
    post_command(DIALOGS[N].command);
}
template <int N> const char* dialog_open()
{
    return active_dialog(DIALOGS[N].title) ? nullptr : "the dialog did not come up";
}
template <int N> void cancel_dialog()
{
    WinPostMsg(run.dialog, WM_COMMAND, MPFROMSHORT(DIALOGS[N].cancel),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}
const char* dialog_closed()
{
    return !WinIsWindow(anchor_block, run.dialog) && WinQueryActiveWindow(HWND_DESKTOP) != run.dialog
               ? nullptr
               : "the dialog stayed";
}

constexpr int PRINT_DIALOG = 4;

// Records 1 to 10 of the current document to LPT1, a file: the Print button as a click.
void print_range()
{
    WinSetDlgItemText(run.dialog, DID_PRINT_START, "1");
    WinSetDlgItemText(run.dialog, DID_PRINT_END, "10");
    const HWND button = WinWindowFromID(run.dialog, DID_PRINT_PRINT);
    PmSendMouse(button, 1, 0, 4, 4);
    PmSendMouse(button, 1, 1, 4, 4);
}
// Ten records, each ending in CR LF; the file goes so that the next print has to make it again.
const char* printed()
{
    std::ifstream in(run.port, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code error;
    std::filesystem::remove(run.port, error);
    if (WinIsWindow(anchor_block, run.dialog))
        return "the Print dialog stayed";
    std::size_t lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++lines;
    return lines == 10 && bytes.ends_with("\r\n") ? nullptr : "the range did not reach the port";
}

void tile()
{
    post_command(CMD_TILE);
}
const char* tiled()
{
    return settings.tile_mode ? nullptr : "Tile did not tile";
}

void close_all()
{
    post_command(CMD_CLOSE_ALL);
}
const char* all_closed()
{
    return open_slots() == 0 ? nullptr : "Close All left windows open";
}

struct Step {
    const char* name;
    void (*act)();
    const char* (*check)();
};

// One cycle.
const Step CYCLE[] = {
    {"Allocate for the document (every other cycle)", ask_to_open, asked_to_open},
    {"open the document (Allocate, then drop)", open_source, source_opened},
    {"Page Down", page_down, scrolled},
    {"goto the definition", goto_definition, at_definition},
    {"isolate its name", isolate_name, name_isolated},
    {"double click: label window", open_label, label_window_open},
    {"goto the include statement", goto_include, at_include},
    {"double click: include window", open_include, include_window_open},
    {"goto the brace", goto_brace, at_brace},
    {"double click: collapse the block", collapse, collapsed},
    {"search", search, found},
    {"open Allocate", open_dialog<0>, dialog_open<0>},
    {"cancel Allocate", cancel_dialog<0>, dialog_closed},
    {"open Command", open_dialog<1>, dialog_open<1>},
    {"cancel Command", cancel_dialog<1>, dialog_closed},
    {"open Font", open_dialog<2>, dialog_open<2>},
    {"cancel Font", cancel_dialog<2>, dialog_closed},
    {"open Colour", open_dialog<3>, dialog_open<3>},
    {"cancel Colour", cancel_dialog<3>, dialog_closed},
    {"open Print", open_dialog<4>, dialog_open<4>},
    {"cancel Print", cancel_dialog<4>, dialog_closed},
    {"open Select Window", open_dialog<5>, dialog_open<5>},
    {"cancel Select Window", cancel_dialog<5>, dialog_closed},
    {"open About", open_dialog<6>, dialog_open<6>},
    {"cancel About", cancel_dialog<6>, dialog_closed},
    {"open Print to print", open_dialog<PRINT_DIALOG>, dialog_open<PRINT_DIALOG>},
    {"print records 1 to 10 to LPT1", print_range, printed},
    {"Tile", tile, tiled},
    {"Close All", close_all, all_closed},
};
constexpr int STEPS = static_cast<int>(sizeof CYCLE / sizeof CYCLE[0]);

// ---- reports ---------------------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

struct Report {
    int cycles;
    Holdings held;
    double seconds;    // of the cycles since the report before, on the wall clock
    double cpuSeconds; // the same in processor time of the process: other loads on the machine show less
};
std::vector<Report> reports;
Clock::time_point block_start;
double block_start_cpu = 0;

double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void report(int cycles)
{
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - block_start).count();
    block_start = now;
    const double cpu = cpu_seconds() - block_start_cpu;
    block_start_cpu += cpu;
    const Holdings h = holdings();
    reports.push_back(Report{cycles, h, seconds, cpu});
    const int block = reports.size() > 1 ? cycles - reports[reports.size() - 2].cycles : 0;
    std::printf("cycles %6d: resident %7ld kB, fds %3d, windows %4zu, toolkit objects %5zu", cycles, h.rssKb,
                h.fds, h.windows, h.objects);
    if (block > 0)
        std::printf(", %.3f ms a cycle (processor %.3f ms)", 1000.0 * seconds / block, 1000.0 * cpu / block);
    std::printf("\n");
    std::fflush(stdout);
}

// Toolkit objects by class whose count differs from `before`.
void print_class_changes(const char* when, const std::map<std::string, int>& before)
{
    std::map<std::string, int> now = PmLiveQtObjectClasses();
    for (const auto& [name, count] : before)
        now.try_emplace(name, 0);
    for (const auto& [name, count] : now) {
        const auto it = before.find(name);
        const int was = it == before.end() ? 0 : it->second;
        if (count != was)
            std::printf("  %s: %s %d -> %d\n", when, name.c_str(), was, count);
    }
}

// What the process held once the first cycle had loaded the fonts and let the toolkit start its helper
// threads: what the end is compared with.
struct Baseline {
    Holdings held;
    std::map<std::string, std::string> fds;
    std::map<std::string, int> classes;
} baseline;

void take_baseline()
{
    baseline.fds = fd_targets();
    baseline.held = holdings();
    print_class_changes("made in the first cycle", baseline.classes);
    baseline.classes = PmLiveQtObjectClasses();
}

// ---- driving the loop ---------------------------------------------------------------------------------

ULONG count_box(HWND, const char* text, const char*, ULONG, ULONG)
{
    ++run.boxes[text];
    return MBID_CANCEL;
}

void fail(int step, const char* what)
{
    if (++run.failures <= 20)
        std::fprintf(stderr, "cycle %d, step \"%s\": %s\n", run.cycle, CYCLE[step].name, what);
}

// Runs at each NEXT_STEP taken from the queue: lets the window system catch up as it does when the
// user pauses, checks the step before, and acts the next one. False when the run is over.
bool next_step(int step)
{
    if (step < 0 || step >= STEPS)
        return false;
    PmProcessEvents();
    if (step > 0 || run.cycle > 0) {
        const int before = (step + STEPS - 1) % STEPS;
        if (const char* wrong = CYCLE[before].check())
            fail(before, wrong);
    }
    if (step == 0) {
        if (run.cycle == 1)
            take_baseline();
        if (run.cycle > 0 && (run.cycle % run.reportEvery == 0 || run.cycle == run.cycles))
            report(run.cycle);
        if (run.cycle == run.cycles)
            return false;
    }
    CYCLE[step].act();
    if (step == STEPS - 1)
        ++run.cycle;
    WinPostMsg(0, NEXT_STEP, MPFROMLONG((step + 1) % STEPS), 0);
    return true;
}

// The program's loop, with the driver answering its own message.
void soak_loop()
{
    WinPostMsg(0, NEXT_STEP, MPFROMLONG(0), 0);
    QMSG qmsg{};
    while (WinGetMsg(anchor_block, &qmsg, 0, 0, 0)) {
        if (qmsg.hwnd == 0 && qmsg.msg == NEXT_STEP) {
            if (!next_step(static_cast<int>(LONGFROMMP(qmsg.mp1))))
                WinPostMsg(main_client, WM_CLOSE, 0, 0); // as the user ends the program
            continue;
        }
        WinDispatchMsg(anchor_block, &qmsg);
    }
}

int summary(const Holdings& start, const std::map<std::string, std::string>& startFds)
{
    const Holdings end = holdings();
    std::printf("start-up:      fds %d, windows %zu, toolkit objects %zu\n", start.fds, start.windows,
                start.objects);
    for (const auto& [fd, target] : baseline.fds)
        if (!startFds.count(fd))
            std::printf("  opened in the first cycle, descriptor %s: %s\n", fd.c_str(), target.c_str());
    std::printf("after cycle 1: fds %d, windows %zu, toolkit objects %zu\n", baseline.held.fds,
                baseline.held.windows, baseline.held.objects);
    std::printf("end:           fds %d, windows %zu, toolkit objects %zu\n", end.fds, end.windows,
                end.objects);
    print_class_changes("since cycle 1", baseline.classes);
    int status = run.failures > 0 ? 1 : 0;
    if (end.fds != baseline.held.fds || end.windows != baseline.held.windows ||
        end.windows != start.windows) {
        std::printf("open files or windows are not back to their count after the first cycle\n");
        for (const auto& [fd, target] : fd_targets())
            if (!baseline.fds.count(fd))
                std::printf("  descriptor %s: %s\n", fd.c_str(), target.c_str());
        status = 1;
    }
    // reports[0] is the start; the first block ends at reports[1].
    if (reports.size() >= 3) {
        const Report& first = reports[1];
        const Report& last = reports.back();
        const int firstBlock = first.cycles;
        const int lastBlock = last.cycles - reports[reports.size() - 2].cycles;
        std::printf("resident after %d cycles %ld kB, after %d: %ld kB (%+ld kB)\n", first.cycles,
                    first.held.rssKb, last.cycles, last.held.rssKb, last.held.rssKb - first.held.rssKb);
        const auto compare = [&](const char* what, double a, double b) {
            std::printf("%s of a cycle, first block %.3f ms, last %.3f ms (%+.1f%%)\n", what,
                        1000.0 * a / firstBlock, 1000.0 * b / lastBlock,
                        100.0 * (b / lastBlock - a / firstBlock) / (a / firstBlock));
        };
        compare("wall time", first.seconds, last.seconds);
        compare("processor time", first.cpuSeconds, last.cpuSeconds);
    }
    for (const auto& [text, count] : run.boxes)
        std::printf("message box \"%s\" %d times\n", text.c_str(), count);
    if (!run.boxes.empty())
        status = 1;
    std::printf("%d cycles, %d failed steps\n", run.cycle, run.failures);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    run.cycles = argc > 1 ? std::atoi(argv[1]) : 10000;
    run.reportEvery = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (run.cycles < 1 || run.reportEvery < 1) {
        std::fprintf(stderr, "usage: zorva_soak [cycles [report-every]]\n");
        return 2;
    }
    // A profile of its own, the samples' include folder, and a current directory without include files.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("zorva-soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    std::filesystem::current_path(home);
    PmSetUserProfilePath((home / "user-profile.ini").c_str());
    setenv("INCLUDE", ZORVA_SOURCE_DIR "/samples/include", 1);
    run.source = ZORVA_SOURCE_DIR "/samples/PARSER.C";
    run.port = (home / "lpt1.out").string();
    setenv("ZORVA_LPT1", run.port.c_str(), 1);

    // Start-up as the program's main() does it.
    reset_settings();
    reset_language_tables();
    read_profiles_and_command_line(0, nullptr);
    if (!create_main_window()) {
        std::fprintf(stderr, "the main window could not be created\n");
        return 1;
    }
    PmInterceptMessageBoxes(count_box);
    if (!settings.opt_include)
        post_command(CMD_INCLUDE);
    PmProcessEvents();
    const Holdings start = holdings();
    const std::map<std::string, std::string> startFds = fd_targets();
    baseline = Baseline{start, startFds, PmLiveQtObjectClasses()};
    block_start = Clock::now();
    block_start_cpu = cpu_seconds();
    report(0);
    soak_loop();
    const int status = summary(start, startFds);
    shut_down();
    std::error_code error;
    std::filesystem::current_path("/");
    std::filesystem::remove_all(home, error);
    return status;
}
