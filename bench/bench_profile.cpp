// What a drag that sizes the main window costs in user-profile writes: a burst of size notifications,
// each setting the four geometry keys, then the turn of the loop that writes them and the disk sync
// that follows once the writes pause. References measured in the same run: one plain rewrite of the
// same file (write a temporary, rename it over), the same with its disk syncs, and the four keys
// written one by one outside any window procedure, each rewrite synced, as every notification once did.
#include "app/settings.h"
#include "app/startup.h"
#include "platform/pm.h"
#include "platform/pm_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int NOTIFICATIONS = 100;

std::string bench_dir;
std::string profile_path;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool holds_geometry_keys()
{
    const std::string content = read_file(profile_path);
    for (const char* key : {"Main_x=", "Main_y=", "Main_w=", "Main_h="})
        if (content.find(key) == std::string::npos)
            return false;
    return true;
}

void bm_size_notifications(benchmark::State& state)
{
    std::filesystem::remove(profile_path);
    for (auto _ : state) {
        for (int i = 0; i < NOTIFICATIONS; ++i)
            WinSendMsg(main_client, WM_SIZE, MPFROM2SHORT(600, 400), MPFROM2SHORT(600, 400));
        PmProcessEvents();    // the loop turns: the keys are renamed into place
        PmFlushUserProfile(); // the writes have paused: the disk sync
    }
    if (!holds_geometry_keys())
        state.SkipWithError("the geometry keys did not reach the file");
}

// Rewrites the profile file as the layer does, with or without its disk syncs.
bool rewrite(const std::string& content, bool sync)
{
    const std::string temp = profile_path + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    if (sync)
        ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), profile_path.c_str()) == 0;
    if (ok && sync) {
        int dir = open(bench_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = dir >= 0 && fsync(dir) == 0;
        if (dir >= 0)
            close(dir);
    }
    return ok;
}

void bm_reference_rewrite(benchmark::State& state, bool sync)
{
    PmFlushUserProfile();
    const std::string content = read_file(profile_path);
    for (auto _ : state)
        if (!rewrite(content, sync))
            state.SkipWithError("the reference rewrite failed");
}

void bm_four_synced_writes(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* key : {"Main_x", "Main_y", "Main_h", "Main_w"}) {
            LONG value = 600;
            PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, key, &value, sizeof value);
        }
    }
}

// The console report, then each figure against its reference: medians when repeated.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration)
                singles_[name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double time_of(const char* name) const
    {
        auto median = medians_.find(name);
        if (median != medians_.end())
            return median->second;
        auto single = singles_.find(name);
        return single != singles_.end() ? single->second : -1;
    }

    void print_figures() const
    {
        const double burst = time_of("size_notifications_100");
        const double plain = time_of("reference_rewrite");
        const double synced = time_of("reference_synced_rewrite");
        const double before = time_of("four_keys_synced_one_by_one");
        if (burst <= 0 || plain <= 0 || synced <= 0 || before <= 0)
            return;
        const double each = burst / NOTIFICATIONS;
        std::printf("one size notification: %.3f ms (goal <= 1 ms)\n", each / 1000);
        std::printf("  / one plain rewrite         = %6.2fx\n", each / plain);
        std::printf("  / one synced rewrite        = %6.2fx\n", each / synced);
        std::printf("  / four keys synced one by one (each notification before) = %6.4fx\n", each / before);
    }

private:
    std::map<std::string, double> singles_;
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The syncs cost what the disk under this folder makes them cost: on a memory file system, nothing.
    const char* base = std::getenv("ZORVA_BENCH_DIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorva-bench-profile-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    bench_dir = pattern;
    profile_path = bench_dir + "/user-profile.ini";
    PmSetUserProfilePath(profile_path.c_str());
    reset_settings();
    if (!create_main_window()) {
        std::fprintf(stderr, "the main window could not be created\n");
        return 1;
    }
    PmProcessEvents();

    benchmark::RegisterBenchmark("size_notifications_100", bm_size_notifications)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("reference_rewrite", bm_reference_rewrite, false)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("reference_synced_rewrite", bm_reference_rewrite, true)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("four_keys_synced_one_by_one", bm_four_synced_writes)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_figures();
    benchmark::Shutdown();
    shut_down();
    std::error_code error;
    std::filesystem::remove_all(bench_dir, error);
    return 0;
}
