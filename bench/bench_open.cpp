// Opening a large file: reading it through the kernel calls and indexing its records, against the
// least any reader must do (read the file into memory and count its line ends with memchr).
#include "docs/documents.h"
#include "platform/pm.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t LINE_BYTES = 40;
constexpr std::size_t LINE_COUNT = (256u << 20) / LINE_BYTES; // 256 MB of 40-byte lines
constexpr ULONG COMMITTED_READ_WRITE = PAG_COMMIT | PAG_READ | PAG_WRITE;

struct Sample {
    const char* form;
    const char* lineEnd;
    std::string path;
};

Sample samples[] = {{"LF", "\n", {}}, {"CRLF", "\r\n", {}}};

std::string sample_dir()
{
    const char* dir = std::getenv("ZORVA_BENCH_DIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// Writes the sample once; a file of the right size from an earlier run is kept.
bool make_sample(Sample& sample)
{
    sample.path = sample_dir() + "/zorva-bench-" + sample.form + ".txt";
    const std::size_t size = LINE_COUNT * LINE_BYTES;
    struct stat st {};
    if (stat(sample.path.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) == size)
        return true;
    std::FILE* out = std::fopen(sample.path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const std::size_t endBytes = std::strlen(sample.lineEnd);
    char line[64];
    for (std::size_t i = 0; i < LINE_COUNT; ++i) {
        // Source-like text padded with blanks, then the line end, 40 bytes in all.
        const int written =
            std::snprintf(line, sizeof line, "%08zu MOVE R%zu,=A(TABLE+%zu)", i, i % 16, i % 997);
        std::memset(line + written, ' ', sizeof line - static_cast<std::size_t>(written));
        std::memcpy(line + LINE_BYTES - endBytes, sample.lineEnd, endBytes);
        std::fwrite(line, 1, LINE_BYTES, out);
    }
    return std::fclose(out) == 0;
}

std::size_t count_line_feeds(const char* data, std::size_t size)
{
    std::size_t lines = 0;
    const char* end = data + size;
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
        ++lines;
    return lines;
}

// The floor: one read into a malloc'd buffer, then memchr from line feed to line feed. With
// `layerBlock` the buffer is a block of the layer instead (huge pages where offered), which shows how
// much of the difference is the memory rather than the work.
std::size_t read_and_count(const char* path, bool layerBlock)
{
    const int fd = open(path, O_RDONLY);
    struct stat st {};
    fstat(fd, &st);
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    void* block = nullptr;
    if (layerBlock && DosAllocMem(&block, static_cast<ULONG>(size), COMMITTED_READ_WRITE) != NO_ERROR)
        std::abort();
    char* buffer = static_cast<char*>(layerBlock ? block : std::malloc(size));
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    const std::size_t lines = count_line_feeds(buffer, got);
    if (layerBlock)
        DosFreeMem(block);
    else
        std::free(buffer);
    return lines;
}

// The opener's index chain over text the caller owns, released again; gives the number of records.
int32_t index_and_release(char* text, uint32_t size)
{
    DocumentSlot slot{};
    slot.text = text;
    slot.size = size;
    if (!build_record_index(&slot))
        std::abort();
    slot.text = nullptr; // the caller's memory, not a layer block
    const int32_t records = slot.records;
    free_document_memory(&slot);
    return records;
}

// What the opener does before it creates the window, and the release when the window closes.
int32_t open_and_index(const char* path)
{
    HFILE file = 0;
    ULONG action = 0;
    if (DosOpen(path, &file, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_SEQUENTIAL,
                nullptr) != NO_ERROR)
        std::abort();
    FILESTATUS3 info{};
    void* text = nullptr;
    if (DosQueryFileInfo(file, FIL_STANDARD, &info, sizeof info) != NO_ERROR ||
        DosAllocMem(&text, info.cbFile, COMMITTED_READ_WRITE) != NO_ERROR)
        std::abort();
    ULONG actual = 0;
    DosRead(file, text, info.cbFile, &actual);
    DosClose(file);
    DocumentSlot slot{};
    slot.text = static_cast<char*>(text);
    slot.size = actual;
    if (!build_record_index(&slot))
        std::abort();
    const int32_t records = slot.records;
    free_document_memory(&slot);
    return records;
}

void check_count(benchmark::State& state, std::size_t counted)
{
    if (counted != LINE_COUNT)
        state.SkipWithError("wrong number of lines");
}

// Each benchmark first does its work once untimed: the first use of large memory blocks may make the
// kernel gather huge pages, a one-off cost that would otherwise land in a random repetition.
void bm_read_and_count(benchmark::State& state, const Sample* sample)
{
    read_and_count(sample->path.c_str(), false);
    for (auto _ : state)
        check_count(state, read_and_count(sample->path.c_str(), false));
}

void bm_read_into_layer_block_and_count(benchmark::State& state, const Sample* sample)
{
    read_and_count(sample->path.c_str(), true);
    for (auto _ : state)
        check_count(state, read_and_count(sample->path.c_str(), true));
}

void bm_open_and_index(benchmark::State& state, const Sample* sample)
{
    open_and_index(sample->path.c_str());
    for (auto _ : state)
        check_count(state, static_cast<std::size_t>(open_and_index(sample->path.c_str())));
}

// The scan alone, on a file already in memory: memchr count against the index build.
struct InMemory {
    char* text = nullptr;
    uint32_t size = 0;
};

InMemory load(const Sample* sample)
{
    InMemory file;
    const int fd = open(sample->path.c_str(), O_RDONLY);
    struct stat st {};
    fstat(fd, &st);
    file.size = static_cast<uint32_t>(st.st_size);
    file.text = static_cast<char*>(std::malloc(file.size));
    for (uint32_t got = 0; got < file.size;) {
        const ssize_t n = read(fd, file.text + got, file.size - got);
        if (n <= 0)
            break;
        got += static_cast<uint32_t>(n);
    }
    close(fd);
    return file;
}

void bm_count_in_memory(benchmark::State& state, const Sample* sample)
{
    const InMemory file = load(sample);
    for (auto _ : state)
        check_count(state, count_line_feeds(file.text, file.size));
    std::free(file.text);
}

void bm_index_in_memory(benchmark::State& state, const Sample* sample)
{
    const InMemory file = load(sample);
    index_and_release(file.text, file.size);
    for (auto _ : state)
        check_count(state, static_cast<std::size_t>(index_and_release(file.text, file.size)));
    std::free(file.text);
}

// Prints the console table, then each Zorva figure as a multiple of its reference, in wall-clock
// time and in CPU time (the steadier one while other work shares the machine).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = times;
            else if (run.run_type == Run::RT_Iteration && !firsts_.count(name))
                firsts_[name] = times;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios()
    {
        std::printf("\n%-68s %6s %6s\n", "ratio (median of the repetitions when repeated)", "real", "cpu");
        for (const Sample& sample : samples) {
            print_ratio(std::string("Zorva_open/") + sample.form,
                        std::string("Reference_read/") + sample.form);
            print_ratio(std::string("Zorva_open/") + sample.form,
                        std::string("Reference_read_layer_block/") + sample.form);
            print_ratio(std::string("Zorva_index_in_memory/") + sample.form,
                        std::string("Reference_count_in_memory/") + sample.form);
        }
    }

private:
    struct Times {
        double real;
        double cpu;
    };

    bool time_of(const std::string& name, Times& times) const
    {
        auto it = medians_.find(name);
        if (it == medians_.end())
            it = firsts_.find(name);
        if (it == firsts_.end())
            return false;
        times = it->second;
        return true;
    }

    void print_ratio(const std::string& zorva, const std::string& reference) const
    {
        Times z{}, r{};
        if (time_of(zorva, z) && time_of(reference, r) && r.real > 0 && r.cpu > 0)
            std::printf("%-68s %6.2f %6.2f\n", (zorva + " / " + reference).c_str(), z.real / r.real,
                        z.cpu / r.cpu);
    }

    std::map<std::string, Times> medians_;
    std::map<std::string, Times> firsts_;
};

void register_benchmark(const std::string& name, void (*run)(benchmark::State&, const Sample*),
                        const Sample* sample)
{
    benchmark::RegisterBenchmark(name.c_str(), run, sample)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0);
}

} // namespace

int main(int argc, char** argv)
{
    for (Sample& sample : samples) {
        if (!make_sample(sample)) {
            std::fprintf(stderr, "cannot write %s\n", sample.path.c_str());
            return 1;
        }
    }
    for (const Sample& sample : samples) {
        const std::string form = sample.form;
        register_benchmark("Reference_read/" + form, bm_read_and_count, &sample);
        register_benchmark("Reference_read_layer_block/" + form, bm_read_into_layer_block_and_count, &sample);
        register_benchmark("Zorva_open/" + form, bm_open_and_index, &sample);
        register_benchmark("Reference_count_in_memory/" + form, bm_count_in_memory, &sample);
        register_benchmark("Zorva_index_in_memory/" + form, bm_index_in_memory, &sample);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
