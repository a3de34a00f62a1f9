// Painting a document window with a 1920 x 1080 client area: highlighted C with many keywords per
// record against the same visible text drawn as one plain string per row, records of a megabyte
// against records of 80 columns, and the last screenful of a long index chain against the first.
// Each paint redraws the whole window, as the program does.
#include "bench_window.h"
#include "app/settings.h"
#include "app/startup.h"
#include "docs/documents.h"
#include "lang/scanners.h"
#include "lang/tables.h"
#include "platform/pm.h"
#include "platform/pm_support.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
constexpr int RECORDS = 200;
constexpr int MEGABYTE_RECORDS = 80; // more than the 77 rows of the window
constexpr std::size_t MEGABYTE = 1u << 20;

// About a dozen keywords in every 100 columns; every record ends with a comment.
const char* const C_PATTERN = "if (a) return b; else while (c) for (;;) do break; switch (d) case 1: "
                              "goto e; continue; x = y; ";
const char* const COMMENT = " /* note */";

std::string c_record(std::size_t width)
{
    std::string record;
    const std::string pattern = C_PATTERN;
    const std::size_t code = width - std::string(COMMENT).size();
    while (record.size() < code)
        record += pattern;
    record.resize(code);
    return record + COMMENT;
}

std::string bench_dir;

// Plain 20-byte lines: millions of records, shorter than the 40 bytes an index block is sized for, so
// the index is a chain of many blocks and the last records are reached through all of them.
constexpr int SHORT_LINE_BYTES = 20;

std::string write_short_lines(const char* name, int count)
{
    const std::string path = bench_dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    char line[SHORT_LINE_BYTES + 1];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%010d %8s", i, "xxxxxxxx");
        line[SHORT_LINE_BYTES - 1] = '\n';
        out.write(line, SHORT_LINE_BYTES);
    }
    return path;
}

int index_blocks(const DocumentSlot* slot)
{
    int blocks = 0;
    for (const LineIndexBlock* block = slot->lines; block != nullptr; block = block->next)
        ++blocks;
    return blocks;
}

std::string write_records(const char* name, std::size_t width, int count)
{
    const std::string path = bench_dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    const std::string record = c_record(width) + "\r\n";
    for (int i = 0; i < count; ++i)
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    return path;
}

struct Document {
    std::string path;
    LanguageId language;
    bool lastPage = false; // start at the screenful that ends with the last record
};

std::map<std::string, Document> documents;

// Opens the document with a 1920 x 1080 client area on top of the main window.
DocumentSlot* show(const Document& document)
{
    DocumentSlot* slot = find_free_slot();
    if (slot == nullptr)
        return nullptr;
    open_document(document.path.c_str(), main_client, document.language);
    if (slot->client == 0)
        return nullptr;
    SWP frame{};
    WinQueryWindowPos(slot->frame, &frame);
    RECTL area{};
    WinQueryWindowRect(slot->client, &area);
    WinSetWindowPos(slot->frame, HWND_TOP, 0, 0, frame.cx + CLIENT_W - area.xRight,
                    frame.cy + CLIENT_H - area.yTop, SWP_SIZE | SWP_MOVE | SWP_ZORDER);
    PmProcessEvents();
    return slot;
}

void paint(HWND client)
{
    WinInvalidateRect(client, nullptr, FALSE);
    WinUpdateWindow(client);
}

// Texts drawn by one paint: a window that is not painted would time nothing.
std::size_t texts_of_one_paint(HWND client)
{
    PmClearDrawTrace();
    PmTraceDrawing(true);
    paint(client);
    PmTraceDrawing(false);
    std::size_t texts = 0;
    for (const DrawTraceEntry& e : PmDrawTrace())
        texts += e.kind == DrawTraceEntry::Text && e.hwnd == client;
    PmClearDrawTrace();
    return texts;
}

void bm_paint(benchmark::State& state, const char* name)
{
    DocumentSlot* slot = show(documents.at(name));
    if (slot == nullptr) {
        state.SkipWithError("the document could not be opened");
        return;
    }
    const HWND client = slot->client;
    const HWND frame = slot->frame;
    if (documents.at(name).lastPage)
        slot->top = std::max(1, slot->records - CLIENT_H / settings.chr_h + 1);
    const std::size_t texts = texts_of_one_paint(client);
    if (texts == 0) {
        state.SkipWithError("the window was not painted");
    } else {
        for (auto _ : state)
            paint(client);
        state.counters["texts"] = static_cast<double>(texts);
        state.counters["index_blocks"] = index_blocks(slot);
    }
    WinSendMsg(frame, WM_CLOSE, 0, 0);
    PmProcessEvents();
}

// What a megabyte-record paint cannot avoid: the comment detection reads every visible record whole,
// each from its own memory as in the document.
void bm_comment_scan(benchmark::State& state)
{
    const std::string record = c_record(MEGABYTE);
    const int rows = CLIENT_H / settings.chr_h + 1;
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += record;
    const int32_t length = static_cast<int32_t>(record.size());
    for (auto _ : state) {
        for (int row = 0; row < rows; ++row) {
            const char* start = text.data() + static_cast<std::size_t>(row) * record.size();
            const int32_t column = find_comment_start(start, length, LANG_C);
            benchmark::DoNotOptimize(find_comment_end(start, column, length, LANG_C));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench_dir = start_window_bench("paint");
    if (bench_dir.empty())
        return 1;
    WinSetWindowPos(main_frame, HWND_TOP, 0, 0, CLIENT_W + 200, CLIENT_H + 200, SWP_SIZE | SWP_MOVE);
    PmProcessEvents();

    const std::string wide = write_records("wide.c", CLIENT_W / 8, RECORDS);
    documents["highlighted_C"] = {wide, LANG_C};
    documents["plain_text"] = {wide, LANG_NONE};
    documents["records_80_columns"] = {write_records("narrow.c", 80, RECORDS), LANG_C};
    documents["records_1_MB"] = {write_records("megabyte.c", MEGABYTE, MEGABYTE_RECORDS), LANG_C};
    const std::string millions = write_short_lines("three-million.txt", 3000000);
    documents["three_million_first_page"] = {millions, LANG_NONE};
    documents["three_million_last_page"] = {millions, LANG_NONE, true};
    for (const char* name : {"plain_text", "highlighted_C", "records_80_columns", "records_1_MB",
                             "three_million_first_page", "three_million_last_page"}) {
        benchmark::RegisterBenchmark(name, bm_paint, name)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime()
            ->MinTime(1.0);
    }
    benchmark::RegisterBenchmark("comment_scan_of_1_MB_rows", bm_comment_scan)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_heading();
    reporter.print_ratio("highlighted_C", "plain_text", 2.0);
    reporter.print_ratio("records_1_MB", "records_80_columns", 2.0);
    // The same window filled edge to edge by records that end there.
    reporter.print_ratio("records_1_MB", "highlighted_C");
    reporter.print_ratio("three_million_last_page", "three_million_first_page", 1.2);
    benchmark::Shutdown();
    shut_down();
    std::error_code error;
    std::filesystem::remove_all(bench_dir, error);
    return 0;
}
