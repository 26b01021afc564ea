// SPDX-License-Identifier: MIT
#pragma once
// What the benchmarks that time whole runs print: medians, and the machine's
// load beside them, since others' work on a shared machine slows a run.

#include <algorithm>
#include <cstdio>
#include <vector>

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The load average over the last minute; -1 where /proc does not say.
inline double LoadAverage() {
    double dLoad = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &dLoad) != 1)
            dLoad = -1;
        std::fclose(f);
    }
    return dLoad;
}
