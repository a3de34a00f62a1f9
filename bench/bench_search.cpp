// Searching a large document for a string found only on its last record: the search a slash or
// double-quote command makes (through the paint's command execution), against grep searching the
// same file for the same string in the same run.
#include "app/settings.h"
#include "docs/documents.h"
#include "platform/pm.h"
#include "view/commands.h"
#include "view/shared_state.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t LINE_BYTES = 40;
constexpr ULONG COMMITTED_READ_WRITE = PAG_COMMIT | PAG_READ | PAG_WRITE;

// What is looked for: as a slash command types it, as a double-quote command types it, and as the
// last record holds it. "rare" has letters the rest of the file never holds; "common" begins like
// a text found on every line.
struct Target {
    const char* name;
    const char* anyCase;
    const char* asTyped;
};
const Target targets[] = {{"rare", "zebra_quokka", "Zebra_Quokka"}, {"common", "table+1000)", "TABLE+1000)"}};

std::size_t line_count = 0;
std::string sample_path;

std::size_t sample_megabytes()
{
    const char* mb = std::getenv("ZORVA_BENCH_SEARCH_MB");
    return mb != nullptr && std::atoi(mb) > 0 ? static_cast<std::size_t>(std::atoi(mb)) : 1024;
}

// Source-like 40-byte lines ending in CR LF; the last one holds both targets. Written once and kept.
bool make_sample()
{
    const char* dir = std::getenv("ZORVA_BENCH_DIR");
    const std::size_t size = sample_megabytes() << 20;
    line_count = size / LINE_BYTES;
    sample_path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/zorva-bench-search-" +
                  std::to_string(sample_megabytes()) + ".txt";
    struct stat st {};
    if (stat(sample_path.c_str(), &st) == 0 &&
        static_cast<std::size_t>(st.st_size) == line_count * LINE_BYTES)
        return true;
    std::FILE* out = std::fopen(sample_path.c_str(), "wb");
    if (out == nullptr)
        return false;
    char line[64];
    for (std::size_t i = 0; i + 1 < line_count; ++i) {
        const int written =
            std::snprintf(line, sizeof line, "L%07zu MOVE R%zu,=A(TABLE+%zu)", i % 10000000, i % 16, i % 997);
        std::memset(line + written, ' ', sizeof line - static_cast<std::size_t>(written));
        std::memcpy(line + LINE_BYTES - 2, "\r\n", 2);
        std::fwrite(line, 1, LINE_BYTES, out);
    }
    std::snprintf(line, sizeof line, "%-38s\r\n", "LAST CALL Zebra_Quokka(TABLE+1000)");
    std::fwrite(line, 1, LINE_BYTES, out);
    return std::fclose(out) == 0;
}

// The document as the opener holds it: one block for the file, the index chain of its records.
DocumentSlot document{};

bool open_sample()
{
    HFILE file = 0;
    ULONG action = 0;
    if (DosOpen(sample_path.c_str(), &file, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_SEQUENTIAL,
                nullptr) != NO_ERROR)
        return false;
    FILESTATUS3 info{};
    void* text = nullptr;
    if (DosQueryFileInfo(file, FIL_STANDARD, &info, sizeof info) != NO_ERROR ||
        DosAllocMem(&text, info.cbFile, COMMITTED_READ_WRITE) != NO_ERROR)
        return false;
    ULONG actual = 0;
    DosRead(file, text, info.cbFile, &actual);
    DosClose(file);
    document.text = static_cast<char*>(text);
    document.size = actual;
    return build_record_index(&document) && static_cast<std::size_t>(document.records) == line_count;
}

// A command as the Command dialog stores it, carried out as the paint does, from record 1.
void search_command(benchmark::State& state, const Target* target, char commandCharacter)
{
    const char* argument = commandCharacter == '"' ? target->asTyped : target->anyCase;
    const int32_t length = static_cast<int32_t>(std::strlen(argument));
    for (auto _ : state) {
        CommandState.text[0] = commandCharacter;
        std::memcpy(CommandState.text + 1, argument, length);
        CommandState.length = length + 1;
        for (int32_t i = 0; i < length; ++i)
            CommandState.searchText[i] =
                commandCharacter == '/'
                    ? static_cast<char>(upper_table[static_cast<unsigned char>(argument[i])])
                    : argument[i];
        CommandState.searchLength = length;
        CommandState.pending = 1;
        document.top = 1;
        carry_out_pending_command(&document, 0);
        if (static_cast<std::size_t>(document.top) != line_count)
            state.SkipWithError("the search did not stop on the last record");
    }
}

void zorva_any_case(benchmark::State& state, const Target* target)
{
    search_command(state, target, '/');
}

void zorva_as_typed(benchmark::State& state, const Target* target)
{
    search_command(state, target, '"');
}

// grep on the same file, its output read back: the number of the matching line.
std::size_t run_grep(const std::vector<const char*>& arguments, bool cLocale)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const char* argument : arguments)
        argv.push_back(const_cast<char*>(argument));
    argv.push_back(const_cast<char*>(sample_path.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0)
            environment.emplace_back(*e);
    if (cLocale)
        environment.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char output[256] = {};
    std::size_t got = 0;
    for (ssize_t n;
         got < sizeof output - 1 && (n = read(pipeEnds[0], output + got, sizeof output - 1 - got)) > 0;)
        got += static_cast<std::size_t>(n);
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    return static_cast<std::size_t>(std::strtoull(output, nullptr, 10));
}

void grep_any_case(benchmark::State& state, const Target* target)
{
    for (auto _ : state)
        if (run_grep({"grep", "-i", "-n", "-m1", "-F", target->anyCase}, true) != line_count)
            state.SkipWithError("grep did not stop on the last line");
}

void grep_as_typed(benchmark::State& state, const Target* target)
{
    for (auto _ : state)
        if (run_grep({"grep", "-n", "-m1", "-F", target->asTyped}, false) != line_count)
            state.SkipWithError("grep did not stop on the last line");
}

// Prints the console table, then each Zorva figure as a multiple of its reference in wall-clock time
// (grep runs in a process of its own, so the CPU time of this one says nothing about it).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && !firsts_.count(name))
                firsts_[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() const
    {
        std::printf("\n%-60s %6s\n", "ratio (median of the repetitions when repeated)", "real");
        for (const Target& target : targets) {
            const std::string name = target.name;
            print_ratio("Zorva_any_case/" + name, "Grep_any_case/" + name);
            print_ratio("Zorva_as_typed/" + name, "Grep_as_typed/" + name);
        }
    }

private:
    bool time_of(const std::string& name, double& time) const
    {
        auto it = medians_.find(name);
        if (it == medians_.end())
            it = firsts_.find(name);
        if (it == firsts_.end())
            return false;
        time = it->second;
        return true;
    }

    void print_ratio(const std::string& zorva, const std::string& reference) const
    {
        double z = 0, r = 0;
        if (time_of(zorva, z) && time_of(reference, r) && r > 0)
            std::printf("%-60s %6.2f\n", (zorva + " / " + reference).c_str(), z / r);
    }

    std::map<std::string, double> medians_;
    std::map<std::string, double> firsts_;
};

void register_benchmark(const std::string& name, void (*run)(benchmark::State&, const Target*),
                        const Target* target)
{
    benchmark::RegisterBenchmark(name.c_str(), run, target)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    if (!make_sample() || !open_sample()) {
        std::fprintf(stderr, "cannot write or read %s\n", sample_path.c_str());
        return 1;
    }
    for (const Target& target : targets) {
        const std::string name = target.name;
        register_benchmark("Grep_any_case/" + name, grep_any_case, &target);
        register_benchmark("Zorva_any_case/" + name, zorva_any_case, &target);
        register_benchmark("Grep_as_typed/" + name, grep_as_typed, &target);
        register_benchmark("Zorva_as_typed/" + name, zorva_as_typed, &target);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    free_document_memory(&document);
    return 0;
}
