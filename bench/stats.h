/*
 * Reduces samples to order statistics and prints results as table rows. Both functions take their
 * vector by value and sort that copy, so the caller's order survives.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

// Order statistics of a set of samples.
struct Summary
{
    double median = 0;
    double p99 = 0;
    double min = 0;
    double max = 0;
    size_t count = 0;
};

// Picks the nearest rank without interpolating; `fraction` must lie in 0 to 1. For four samples,
// 0.5 gives 0.5 * 3 + 0.5 = 2, so the median is the upper middle value.
inline double Percentile(std::vector<double> sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(fraction * (sorted.size() - 1) + 0.5));
    return sorted[index];
}

inline Summary Summarise(std::vector<double> samples)
{
    Summary s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.count = samples.size();
    s.median = Percentile(samples, 0.5);
    s.p99 = Percentile(samples, 0.99);
    s.min = samples.front();
    s.max = samples.back();
    return s;
}

// One line of the results table: "| name | figure | target | baseline | ratio |".
inline void Row(const char *name, const char *figure, const char *target, const char *baseline, const char *ratio)
{
    std::printf("| %s | %s | %s | %s | %s |\n", name, figure, target, baseline, ratio);
    std::fflush(stdout);
}
