// The label search through a large C document against one `grep -n` of the label over the same file,
// in the same run.
#include "app/settings.h"
#include "docs/documents.h"
#include "docs/labels.h"
#include "view/shared_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int32_t RECORDS = 1000000;
constexpr char LABEL[] = "target_fn";
// Every this many records a call of the label: uses the search has to look at and pass over.
constexpr int32_t USE_EVERY = 100;

std::string sample_path;

std::string sample_dir()
{
    const char* dir = std::getenv("ZORVA_BENCH_DIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A C source of a million records, the label defined on the last one. Kept for later runs.
bool make_sample()
{
    sample_path = sample_dir() + "/zorva-bench-labels.c";
    struct stat st {};
    if (stat(sample_path.c_str(), &st) == 0 && st.st_size > 0)
        return true;
    std::FILE* out = std::fopen(sample_path.c_str(), "wb");
    if (out == nullptr)
        return false;
    std::fputs("#include <stdio.h>\n#include \"local.h\"\n", out);
    for (int32_t i = 2; i < RECORDS - 1; ++i) {
        switch (i % 8) {
        case 0: std::fprintf(out, "static int helper_%d(int a, int b)\n", i); break;
        case 1: std::fputs("{\n", out); break;
        case 2: std::fprintf(out, "    total += compute(item[%d], %d); /* accumulate */\n", i % 97, i); break;
        case 3: std::fputs("    if (a > b)\n", out); break;
        case 4: std::fputs("        return a - b;  // the larger first\n", out); break;
        case 5:
            if (i % USE_EVERY == 5)
                std::fprintf(out, "    x = %s(x);\n", LABEL);
            else
                std::fputs("    x = step(x);\n", out);
            break;
        case 6: std::fputs("    return a + b;\n", out); break;
        default: std::fputs("}\n", out); break;
        }
    }
    std::fprintf(out, "int %s(int x)\n", LABEL);
    return std::fclose(out) == 0;
}

// One `grep -n` of the label over the whole file, in the C locale, its output read through a pipe:
// with its output on /dev/null grep would stop at the first match.
int run_grep()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char* const argv[] = {const_cast<char*>("grep"), const_cast<char*>("-n"), const_cast<char*>(LABEL),
                          const_cast<char*>(sample_path.c_str()), nullptr};
    char* const env[] = {const_cast<char*>("LC_ALL=C"), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv, env);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[65536];
    while (spawned == 0 && read(pipeEnds[0], buffer, sizeof buffer) > 0) {
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double children_cpu_ms()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The time grep itself spent on the processor is shown beside the wall clock (grep_cpu_ms): on a busy
// machine the wall clock also counts the waits for a core.
void bm_grep(benchmark::State& state)
{
    const double before = children_cpu_ms();
    for (auto _ : state)
        if (run_grep() != 0)
            state.SkipWithError("grep did not find the label");
    state.counters["grep_cpu_ms"] =
        benchmark::Counter((children_cpu_ms() - before) / static_cast<double>(state.iterations()));
}

// The document loaded as the opener loads it, searched with the Include option as given.
void bm_find_label(benchmark::State& state, bool include)
{
    DocumentSlot* slot = nullptr;
    if (load_document(sample_path.c_str(), LANG_C, &slot) != LoadResult::Loaded) {
        state.SkipWithError("cannot load the sample");
        return;
    }
    settings.opt_include = include;
    IsolatedLabel.length = static_cast<int32_t>(std::strlen(LABEL));
    std::memcpy(IsolatedLabel.text, LABEL, std::strlen(LABEL));
    for (auto _ : state) {
        int32_t record = -1;
        if (find_label(slot, &record) != 0 || record != slot->records - 1)
            state.SkipWithError("the definition was not found on the last record");
    }
    free_document_memory(slot);
}

// Prints the table, then each search as a multiple of one grep (medians when repeated): in wall-clock
// time, and in processor time (the search's own against grep's).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if ((run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") ||
                (run.run_type == Run::RT_Iteration && !times_.count(name))) {
                auto counter = run.counters.find("grep_cpu_ms");
                // Console times are in milliseconds, as the grep counter is.
                const double cpu =
                    counter != run.counters.end() ? counter->second.value : run.GetAdjustedCPUTime();
                times_[name] = Times{run.GetAdjustedRealTime(), cpu};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratios() const
    {
        auto reference = times_.find("Reference_grep_n");
        if (reference == times_.end() || reference->second.real <= 0 || reference->second.cpu <= 0)
            return;
        std::printf("\n%-40s %6s %6s\n", "ratio to one grep -n", "real", "cpu");
        for (const auto& [name, times] : times_)
            if (name != reference->first)
                std::printf("%-40s %6.2f %6.2f\n", name.c_str(), times.real / reference->second.real,
                            times.cpu / reference->second.cpu);
    }

private:
    struct Times {
        double real;
        double cpu;
    };
    std::map<std::string, Times> times_;
};

} // namespace

int main(int argc, char** argv)
{
    if (!make_sample()) {
        std::fprintf(stderr, "cannot write %s\n", sample_path.c_str());
        return 1;
    }
    unsetenv("INCLUDE");
    benchmark::RegisterBenchmark("Reference_grep_n", bm_grep)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Zorva_find_label", bm_find_label, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Zorva_find_label_include_on", bm_find_label, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
