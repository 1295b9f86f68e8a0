#pragma once
// Small helpers shared by the benchmark programs: durations, medians and the printed table.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The median, the figure the ratios are built on: one slow outlier (a page cache flush, a
// scheduler hiccup) must not move it.
inline double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

inline std::string Fixed(double v, int decimals = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// One measured series: a name and its samples in milliseconds, in run order.
struct Series {
    std::string Name;
    std::vector<double> Samples;
};

// Prints the samples side by side, one run a line, then the medians.
inline void PrintTable(const std::vector<Series> &columns) {
    std::printf("%-6s", "run");
    for (const Series &c : columns)
        std::printf(" %14s", c.Name.c_str());
    std::printf("\n");
    size_t rows = 0;
    for (const Series &c : columns)
        rows = std::max(rows, c.Samples.size());
    for (size_t i = 0; i < rows; ++i) {
        std::printf("%-6zu", i + 1);
        for (const Series &c : columns)
            std::printf(" %14s", i < c.Samples.size() ? Fixed(c.Samples[i]).c_str() : "-");
        std::printf("\n");
    }
    std::printf("%-6s", "median");
    for (const Series &c : columns)
        std::printf(" %14s", Fixed(Median(c.Samples)).c_str());
    std::printf("\n");
}

} // namespace bench

namespace bench {

// One row of the table bench/run.sh prints over all the benches: what was measured, the
// program and its figure, the baseline and its figure, and the ratio, tab-separated and
// appended to the file the bench was given with --summary.
inline void SummaryRow(const std::string &file, const std::string &measure,
                       const std::string &program, const std::string &figure,
                       const std::string &baseline, const std::string &baseFigure,
                       const std::string &ratio) {
    if (file.empty())
        return;
    if (std::FILE *f = std::fopen(file.c_str(), "a")) {
        std::fprintf(f, "%s\t%s\t%s\t%s\t%s\t%s\n", measure.c_str(), program.c_str(),
                     figure.c_str(), baseline.c_str(), baseFigure.c_str(), ratio.c_str());
        std::fclose(f);
    }
}

// A median with its range: "12.3 (10.1–15.0)".
inline std::string MedianRange(const std::vector<double> &v, int decimals = 1,
                               const std::string &unit = "") {
    if (v.empty())
        return "-";
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return Fixed(Median(v), decimals) + unit + " (" + Fixed(*lo, decimals) + "–" +
           Fixed(*hi, decimals) + ")";
}

} // namespace bench
