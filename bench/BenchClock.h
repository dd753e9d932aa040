// Timing shared by the benchmark programs: every figure is taken on two clocks, the
// wall and the calling thread's own CPU time. On a shared machine the wall clock also
// counts whatever else ran; the thread's CPU time is what the code itself cost, so
// goals are judged on it and the wall figure beside it shows the load.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

namespace benchclock {

inline double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
// Milliseconds on the monotonic clock and on this thread's CPU clock.
inline double WallMs() {
    return Now(CLOCK_MONOTONIC);
}
inline double CpuMs() {
    return Now(CLOCK_THREAD_CPUTIME_ID);
}

// One span on both clocks, in milliseconds.
struct Span {
    double wall = 0, cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() { Restart(); }
    void Restart() {
        m_wall = WallMs();
        m_cpu = CpuMs();
    }
    Span Elapsed() const {
        const double cpu = CpuMs();
        return {WallMs() - m_wall, cpu - m_cpu};
    }

private:
    double m_wall = 0, m_cpu = 0;
};

// The q-quantile (0..1) of v, the nearest rank below.
inline double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// Spans collected on both clocks.
struct Samples {
    std::vector<double> wall, cpu;
    void Reserve(size_t n) {
        wall.reserve(n);
        cpu.reserve(n);
    }
    void Add(Span s) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    size_t Size() const { return cpu.size(); }
    double Cpu(double q) const { return Percentile(cpu, q); }
    double Wall(double q) const { return Percentile(wall, q); }
};

inline const char* Verdict(bool met) {
    return met ? "met" : "NOT met";
}

} // namespace benchclock
