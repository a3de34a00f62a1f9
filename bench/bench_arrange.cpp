// A size change of the main window with 16 tiled documents against repainting those 16 windows once
// each. The size change is timed up to the end of the new layout; the paints it causes run untimed
// between repetitions, so every repetition starts from painted windows. Each size change also writes
// the main window's geometry to the user profile; the profile file is kept in memory (/dev/shm) so
// that the disk's flushes, which no layout can change, do not drown the figure.
#include "bench_window.h"
#include "ratios.h"
#include "docs/documents.h"
#include "platform/pm.h"
#include "res/ids.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Two main-frame sizes the resize alternates between; documents are tiled 4 x 4 in both.
constexpr LONG WIDE_W = 1600, WIDE_H = 1000;
constexpr LONG NARROW_W = 1400, NARROW_H = 900;

std::string bench_dir;

// C with keywords and a comment on every record: a paint that highlights as the program does.
std::string write_source()
{
    const std::string path = bench_dir + "/TILED.C";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 400; ++i)
        out << "    if (count > 0) return value; else while (next) { x = y; } /* record " << i << " */\r\n";
    return path;
}

bool open_tiled_documents()
{
    const std::string path = write_source();
    for (int i = 0; i < DOCUMENT_SLOTS; ++i)
        open_document(path.c_str(), main_client, LANG_C);
    WinSendMsg(main_client, WM_COMMAND, MPFROMSHORT(CMD_TILE), MPFROM2SHORT(CMDSRC_MENU, 0));
    PmProcessEvents();
    return document_table[DOCUMENT_SLOTS - 1].client != 0 && settings.tile_mode;
}

LONG width_of(HWND frame)
{
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return swp.cx;
}

void bm_resize_relayout(benchmark::State& state)
{
    bool wide = true;
    for (auto _ : state) {
        wide = !wide;
        WinSetWindowPos(main_frame, 0, 0, 0, wide ? WIDE_W : NARROW_W, wide ? WIDE_H : NARROW_H, SWP_SIZE);
        state.PauseTiming();
        PmProcessEvents();
        state.ResumeTiming();
    }
    // The last size must have been laid out: each tile a quarter of the client's width.
    RECTL client{};
    WinQueryWindowRect(main_client, &client);
    if (width_of(document_table[DOCUMENT_SLOTS - 1].frame) != client.xRight / 4)
        state.SkipWithError("the documents were not tiled again");
    WinSetWindowPos(main_frame, 0, 0, 0, WIDE_W, WIDE_H, SWP_SIZE);
    PmProcessEvents();
}

void bm_repaint_each(benchmark::State& state)
{
    for (auto _ : state) {
        for (const DocumentSlot& slot : document_table) {
            WinInvalidateRect(slot.client, nullptr, FALSE);
            WinUpdateWindow(slot.client);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench_dir =
        start_window_bench("arrange", std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    if (bench_dir.empty())
        return 1;
    WinSetWindowPos(main_frame, HWND_TOP, 0, 0, WIDE_W, WIDE_H, SWP_SIZE | SWP_MOVE);
    PmProcessEvents();
    if (!open_tiled_documents()) {
        std::fprintf(stderr, "16 tiled documents could not be opened\n");
        return 1;
    }
    benchmark::RegisterBenchmark("resize_16_tiled", bm_resize_relayout)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("repaint_each_of_16", bm_repaint_each)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_heading();
    reporter.print_ratio("resize_16_tiled", "repaint_each_of_16", 1.0);
    benchmark::Shutdown();
    shut_down();
    std::error_code error;
    std::filesystem::remove_all(bench_dir, error);
    return 0;
}
