#ifndef TAVRIN_BENCH_BEST_RUN_REPORTER_H
#define TAVRIN_BENCH_BEST_RUN_REPORTER_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Prints the runs as the console reporter does and keeps, per benchmark, the
// best time per iteration and the highest value each counter reached, for the
// ratios and targets a program prints after all runs. Comparing best runs
// keeps a noisy moment of the machine from deciding a ratio.
class BestRunReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.function_name;
            auto best = mBest.emplace(name, std::numeric_limits<double>::max()).first;
            best->second = std::min(best->second, run.GetAdjustedRealTime());
            for (const auto& counter : run.counters) {
                double& highest = mHighest.emplace(std::make_pair(name, counter.first),
                                                   counter.second.value).first->second;
                highest = std::max(highest, counter.second.value);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark never ran without an error.
    double best(const std::string& name) const
    {
        auto found = mBest.find(name);
        return found == mBest.end() ? 0 : found->second;
    }

    double highest(const std::string& name, const std::string& counter) const
    {
        auto found = mHighest.find({name, counter});
        return found == mHighest.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> mBest;
    std::map<std::pair<std::string, std::string>, double> mHighest;
};

#endif
