// Holding the down arrow on a document of three million records: 1 000 line moves (the key, then the
// paint it leaves behind) against 1 000 whole repaints of the same 1920 x 1080 window, in one run.
#include "bench_window.h"
#include "app/settings.h"
#include "app/startup.h"
#include "docs/documents.h"
#include "lang/tables.h"
#include "platform/pm.h"
#include "platform/pm_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr LONG CLIENT_W = 1920;
constexpr LONG CLIENT_H = 1080;
constexpr int RECORDS = 3000000;
constexpr int MOVES = 1000;

std::string bench_dir;
DocumentSlot* slot = nullptr;

// Source-like records of 40 bytes, each numbered.
std::string write_records(const char* name)
{
    const std::string path = bench_dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    char line[64];
    for (int i = 0; i < RECORDS; ++i) {
        const int length = std::snprintf(line, sizeof line, "%08d  move.l  d0,(a0)+  ; copy %08d", i, i);
        out.write(line, length);
        out.put('\n');
    }
    return path;
}

// Opens the document with a 1920 x 1080 client area on top of the main window.
DocumentSlot* show(const std::string& path)
{
    DocumentSlot* free = find_free_slot();
    if (free == nullptr)
        return nullptr;
    open_document(path.c_str(), main_client, LANG_NONE);
    if (free->client == 0)
        return nullptr;
    SWP frame{};
    WinQueryWindowPos(free->frame, &frame);
    RECTL area{};
    WinQueryWindowRect(free->client, &area);
    WinSetWindowPos(free->frame, HWND_TOP, 0, 0, frame.cx + CLIENT_W - area.xRight,
                    frame.cy + CLIENT_H - area.yTop, SWP_SIZE | SWP_MOVE | SWP_ZORDER);
    PmProcessEvents();
    return free;
}

void press_down(HWND client)
{
    WinSendMsg(client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_DOWN));
}

// Texts drawn by the paint after one line move and after a whole repaint: a paint that draws nothing
// would time nothing, and a line move that draws every row would not be one.
bool paints_as_expected(benchmark::State& state, HWND client)
{
    PmClearDrawTrace();
    PmTraceDrawing(true);
    press_down(client);
    WinUpdateWindow(client);
    std::size_t strip = 0;
    for (const DrawTraceEntry& e : PmDrawTrace())
        strip += e.kind == DrawTraceEntry::Text && e.hwnd == client;
    PmClearDrawTrace();
    WinInvalidateRect(client, nullptr, FALSE);
    WinUpdateWindow(client);
    PmTraceDrawing(false);
    std::size_t whole = 0;
    for (const DrawTraceEntry& e : PmDrawTrace())
        whole += e.kind == DrawTraceEntry::Text && e.hwnd == client;
    PmClearDrawTrace();
    state.counters["rows_after_a_move"] = static_cast<double>(strip);
    state.counters["rows_of_a_repaint"] = static_cast<double>(whole);
    if (strip == 0 || whole <= strip) {
        state.SkipWithError("the line move did not paint a strip");
        return false;
    }
    return true;
}

void bm_line_moves(benchmark::State& state)
{
    const HWND client = slot->client;
    slot->top = 1;
    if (!paints_as_expected(state, client))
        return;
    for (auto _ : state) {
        press_down(client);
        WinUpdateWindow(client);
    }
    state.counters["top"] = slot->top;
}

void bm_whole_repaints(benchmark::State& state)
{
    const HWND client = slot->client;
    slot->top = 1;
    if (!paints_as_expected(state, client))
        return;
    for (auto _ : state) {
        WinInvalidateRect(client, nullptr, FALSE);
        WinUpdateWindow(client);
    }
}

// The console report, then the line moves against the repaints, in wall-clock and in CPU time (summed
// over the repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                Times& t = times_[run.run_name.function_name];
                t.real += run.GetAdjustedRealTime();
                t.cpu += run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratio(const char* measured, const char* reference, double goal) const
    {
        auto m = times_.find(measured);
        auto r = times_.find(reference);
        if (m == times_.end() || r == times_.end() || r->second.real <= 0 || r->second.cpu <= 0)
            return;
        std::printf("%s / %s = %.3f real, %.3f cpu (goal <= %.1f)\n", measured, reference,
                    m->second.real / r->second.real, m->second.cpu / r->second.cpu, goal);
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> times_;
};

} // namespace

int main(int argc, char** argv)
{
    bench_dir = start_window_bench("scroll");
    if (bench_dir.empty())
        return 1;
    WinSetWindowPos(main_frame, HWND_TOP, 0, 0, CLIENT_W + 200, CLIENT_H + 200, SWP_SIZE | SWP_MOVE);
    PmProcessEvents();
    slot = show(write_records("three-million.asm"));
    if (slot == nullptr || slot->records != RECORDS) {
        std::fprintf(stderr, "the document could not be opened\n");
        return 1;
    }
    // The same number of operations on both sides, as holding the key for 1 000 repeats would do.
    benchmark::RegisterBenchmark("line_moves", bm_line_moves)
        ->Iterations(MOVES)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("whole_repaints", bm_whole_repaints)
        ->Iterations(MOVES)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("line_moves", "whole_repaints", 0.3);
    benchmark::Shutdown();
    WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    shut_down();
    std::error_code error;
    std::filesystem::remove_all(bench_dir, error);
    return 0;
}
