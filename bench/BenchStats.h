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
