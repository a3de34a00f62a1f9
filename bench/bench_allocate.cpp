// Listing a directory of 100 000 files into the Allocate dialog (both lists filled, the file list shown)
// against `ls -f | sort` on the same directory, in the same run.
#include "app/settings.h"
#include "app/startup.h"
#include "lang/tables.h"
#include "platform/pm.h"
#include "platform/pm_support.h"
#include "res/ids.h"
#include "dialogs/allocate_dialog.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int FILE_COUNT = 100000;
std::string bench_dir;

// Names that the directory gives back in no particular order, as a source tree's would.
bool make_files()
{
    for (uint32_t i = 0; i < FILE_COUNT; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/mod_%08x.c", bench_dir.c_str(), i * 2654435761u);
        std::FILE* f = std::fopen(name, "wb");
        if (f == nullptr)
            return false;
        std::fclose(f);
    }
    return true;
}

// The whole dialog: created from its template, filled, its lists shown once the loop turns, ended.
void bm_allocate_listing(benchmark::State& state)
{
    for (auto _ : state) {
        HWND dialog = WinLoadDlg(HWND_DESKTOP, main_client, allocate_dialog_proc, 0, DLG_ALLOCATE, nullptr);
        PmProcessEvents();
        const LONG listed = LONGFROMMR(WinSendDlgItemMsg(dialog, 105, LM_QUERYITEMCOUNT, 0, 0));
        WinDestroyWindow(dialog);
        if (listed != FILE_COUNT)
            state.SkipWithError("the file list does not hold every file");
    }
}

// The directory read unsorted and sorted by byte value, the least any listing must do.
void bm_ls_sort(benchmark::State& state)
{
    for (auto _ : state) {
        const int status = std::system("LC_ALL=C ls -f | LC_ALL=C sort > /dev/null");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("ls -f | sort failed");
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (!run.error_occurred && (!aggregate || run.aggregate_name == "median"))
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratio(const char* measured, const char* reference, double goal) const
    {
        auto m = times_.find(measured);
        auto r = times_.find(reference);
        if (m == times_.end() || r == times_.end() || r->second <= 0)
            return;
        std::printf("%-20s / %-20s = %5.2fx (goal <= %.1fx)\n", measured, reference, m->second / r->second,
                    goal);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* base = std::getenv("ZORVA_BENCH_DIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zorva-bench-allocate-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    bench_dir = pattern;
    PmSetUserProfilePath((bench_dir + ".ini").c_str());
    reset_settings();
    reset_language_tables();
    if (!make_files() || chdir(bench_dir.c_str()) != 0) {
        std::fprintf(stderr, "the sample directory could not be made\n");
        return 1;
    }
    if (!create_main_window()) {
        std::fprintf(stderr, "the main window could not be created\n");
        return 1;
    }
    PmProcessEvents();
    benchmark::RegisterBenchmark("allocate_listing", bm_allocate_listing)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ls_f_sort", bm_ls_sort)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("allocate_listing", "ls_f_sort", 3.0);
    benchmark::Shutdown();
    shut_down();
    std::error_code error;
    std::filesystem::remove_all(bench_dir, error);
    std::filesystem::remove(bench_dir + ".ini", error);
    return 0;
}
