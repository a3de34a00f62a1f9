// Opening a large file: the opener's kernel calls and its record index, against what a competent
// reader does with the same file: the same read (the layer's, with its threads and its pages) and a
// vectorised line count, as `wc -l` does, in one thread as the index is cut in one. Times are wall
// clock, and the processor time of every thread of the process.
#include "docs/documents.h"
#include "platform/pm.h"
#include "platform/pm_support.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr std::size_t SAMPLE_BYTES = 256u << 20;
constexpr ULONG COMMITTED_READ_WRITE = PAG_COMMIT | PAG_READ | PAG_WRITE;

struct Sample {
    const char* form;
    const char* lineEnd;
    std::size_t lineBytes; // line end included
    std::string path;
    std::size_t lines() const { return SAMPLE_BYTES / lineBytes; }
};

// 40-byte lines fill one index block; 20-byte lines need a chain of them.
Sample samples[] = {{"LF", "\n", 40, {}}, {"CRLF", "\r\n", 40, {}}, {"LF_20", "\n", 20, {}}};

std::string sample_dir()
{
    const char* dir = std::getenv("ZORVA_BENCH_DIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// Writes the sample once; a file of the right size from an earlier run is kept.
bool make_sample(Sample& sample)
{
    sample.path = sample_dir() + "/zorva-bench-" + sample.form + ".txt";
    const std::size_t size = sample.lines() * sample.lineBytes;
    struct stat st {};
    if (stat(sample.path.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) == size)
        return true;
    std::FILE* out = std::fopen(sample.path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const std::size_t endBytes = std::strlen(sample.lineEnd);
    char line[64];
    for (std::size_t i = 0; i < sample.lines(); ++i) {
        // Source-like text padded with blanks, then the line end.
        const int written =
            std::snprintf(line, sizeof line, "%08zu MOVE R%zu,=A(TABLE+%zu)", i, i % 16, i % 997);
        std::memset(line + written, ' ', sizeof line - static_cast<std::size_t>(written));
        std::memcpy(line + sample.lineBytes - endBytes, sample.lineEnd, endBytes);
        std::fwrite(line, 1, sample.lineBytes, out);
    }
    return std::fclose(out) == 0;
}

// ---- the competent reader -------------------------------------------------------------------------

// Line feeds counted 32 bytes at a step: each compare adds one to a byte lane, and the lanes are
// summed before any can pass 255.
__attribute__((target("avx2"))) std::size_t count_line_feeds_avx2(const char* data, std::size_t size)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    std::size_t lines = 0;
    std::size_t i = 0;
    while (i + 32 <= size) {
        __m256i lanes = zero;
        for (int steps = 0; steps < 255 && i + 32 <= size; ++steps, i += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, lf));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, zero);
        lines += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                          _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
    }
    for (; i < size; ++i)
        lines += data[i] == '\n';
    return lines;
}

std::size_t count_line_feeds_sse2(const char* data, std::size_t size)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    std::size_t lines = 0;
    std::size_t i = 0;
    while (i + 16 <= size) {
        __m128i lanes = zero;
        for (int steps = 0; steps < 255 && i + 16 <= size; ++steps, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        lines += static_cast<std::size_t>(_mm_cvtsi128_si64(sums) +
                                          _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    for (; i < size; ++i)
        lines += data[i] == '\n';
    return lines;
}

std::size_t count_line_feeds(const char* data, std::size_t size)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? count_line_feeds_avx2(data, size) : count_line_feeds_sse2(data, size);
}

// ---- reading as the opener does ----------------------------------------------------------------

// The opener's kernel calls: open, size, one block of that size, one read, close. The block is the
// caller's to free.
char* read_whole(const char* path, uint32_t* size)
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
    if (DosRead(file, text, info.cbFile, &actual) != NO_ERROR || actual != info.cbFile)
        std::abort();
    DosClose(file);
    *size = actual;
    return static_cast<char*>(text);
}

// The opener's index chain over the text, released again; gives the number of records.
std::size_t index_and_release(char* text, uint32_t size)
{
    DocumentSlot slot{};
    slot.text = text;
    slot.size = size;
    if (!build_record_index(&slot))
        std::abort();
    slot.text = nullptr; // the caller's
    free_document_memory(&slot);
    return static_cast<std::size_t>(slot.records);
}

std::size_t reference_open(const Sample* sample)
{
    uint32_t size = 0;
    char* text = read_whole(sample->path.c_str(), &size);
    const std::size_t lines = count_line_feeds(text, size);
    DosFreeMem(text);
    return lines;
}

// The opener's work; with `copy`, also what the idle loop does after the first screen: the mapped
// pages of the text made the program's own copy.
template <bool copy> std::size_t zorva_open(const Sample* sample)
{
    uint32_t size = 0;
    char* text = read_whole(sample->path.c_str(), &size);
    const std::size_t records = index_and_release(text, size);
    if constexpr (copy)
        PmFinishPageCopies();
    DosFreeMem(text);
    return records;
}

void check_count(benchmark::State& state, const Sample* sample, std::size_t counted)
{
    if (counted != sample->lines())
        state.SkipWithError("wrong number of lines");
}

// A whole open, done once untimed first: the first use of large memory blocks may make the kernel
// gather huge pages, a one-off cost that would otherwise land in a random repetition.
template <std::size_t (*open)(const Sample*)>
void bm_whole_open(benchmark::State& state, const Sample* sample)
{
    open(sample);
    for (auto _ : state)
        check_count(state, sample, open(sample));
}

// The work alone, on a file already read: the count against the index, fresh index blocks each time.
void bm_reference_count_in_memory(benchmark::State& state, const Sample* sample)
{
    uint32_t size = 0;
    char* text = read_whole(sample->path.c_str(), &size);
    for (auto _ : state)
        check_count(state, sample, count_line_feeds(text, size));
    DosFreeMem(text);
}

void bm_zorva_index_in_memory(benchmark::State& state, const Sample* sample)
{
    uint32_t size = 0;
    char* text = read_whole(sample->path.c_str(), &size);
    index_and_release(text, size);
    for (auto _ : state)
        check_count(state, sample, index_and_release(text, size));
    DosFreeMem(text);
}

void register_benchmark(const std::string& name, void (*run)(benchmark::State&, const Sample*),
                        const Sample* sample)
{
    benchmark::RegisterBenchmark(name.c_str(), run, sample)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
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
        register_benchmark("Reference_open/" + form, bm_whole_open<reference_open>, &sample);
        register_benchmark("Zorva_open/" + form, bm_whole_open<zorva_open<false>>, &sample);
        register_benchmark("Zorva_open_and_copy/" + form, bm_whole_open<zorva_open<true>>, &sample);
        register_benchmark("Reference_count_in_memory/" + form, bm_reference_count_in_memory, &sample);
        register_benchmark("Zorva_index_in_memory/" + form, bm_zorva_index_in_memory, &sample);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_heading();
    for (const Sample& sample : samples) {
        const std::string form = sample.form;
        reporter.print_ratio("Zorva_open/" + form, "Reference_open/" + form, 1.3);
        reporter.print_ratio("Zorva_open_and_copy/" + form, "Reference_open/" + form);
        reporter.print_ratio("Zorva_index_in_memory/" + form, "Reference_count_in_memory/" + form);
    }
    benchmark::Shutdown();
    return 0;
}
