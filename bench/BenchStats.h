// Summary of a set of measured times, shared by the benchmarks.
#pragma once
#include <stddef.h>

#include <algorithm>
#include <numeric>
#include <vector>

struct Stats {
    double min = 0, median = 0, mean = 0, p95 = 0, max = 0;
    size_t n = 0;
};

// Takes v by value, so sorting leaves the caller's vector unchanged, and empty input gives all
// zeros. The median is v[n/2], the upper middle for even n. For n = 20, p95 is index 19, the
// maximum.
inline Stats Summarise(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    return s;
}
