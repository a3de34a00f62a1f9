// The console table of a benchmark run, then measured figures as multiples of their references. With
// --benchmark_repetitions a figure is the median of the repetitions; without, the one run. The other
// aggregates (mean, standard deviation, coefficient of variation) are never taken for a time.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
            else if (run.run_type == Run::RT_Iteration && firsts_.count(name) == 0)
                firsts_[name] = times;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_heading() const
    {
        std::printf("\n%-64s %7s %7s %s\n", "ratio (medians when repeated)", "real", "cpu", "goal");
    }

    // `goal` 0: none. Prints nothing when either figure is missing (filtered out or failed). Without
    // `cpuCounts` (the reference runs in a process of its own) the processor time is left out.
    void print_ratio(const std::string& measured, const std::string& reference, double goal = 0,
                     bool cpuCounts = true) const
    {
        Times m{}, r{};
        if (!time_of(measured, m) || !time_of(reference, r) || r.real <= 0 || (cpuCounts && r.cpu <= 0))
            return;
        const std::string name = measured + " / " + reference;
        char cpu[16] = "      -";
        if (cpuCounts)
            std::snprintf(cpu, sizeof cpu, "%7.2f", m.cpu / r.cpu);
        if (goal > 0)
            std::printf("%-64s %7.2f %s <= %.1f\n", name.c_str(), m.real / r.real, cpu, goal);
        else
            std::printf("%-64s %7.2f %s\n", name.c_str(), m.real / r.real, cpu);
    }

private:
    struct Times {
        double real;
        double cpu;
    };

    // By the name the benchmark was registered with.
    bool time_of(const std::string& name, Times& times) const
    {
        auto it = medians_.find(name);
        if (it != medians_.end()) {
            times = it->second;
            return true;
        }
        it = firsts_.find(name);
        if (it == firsts_.end())
            return false;
        times = it->second;
        return true;
    }

    std::map<std::string, Times> medians_;
    std::map<std::string, Times> firsts_;
};
