// CPU and wall time of the benchmarks: each action's first run apart from the runs after it,
// since only the first pays for what a fresh page or a fresh process has to build.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace vemo {

inline double cpu_now_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double wall_now_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Timing {
  double first_cpu_ms = 0;
  double first_wall_ms = 0;
  double cpu_ms = 0;  // the median of the runs after the first
  double wall_ms = 0;
};

// `runs` runs of the action (run i gets i), each divided by `per_run` (presses in one run);
// `setup` runs before each run, off the clock.
inline Timing measure(const std::function<void(int)>& action, int runs, int per_run = 1,
                      const std::function<void(int)>& setup = {}) {
  std::vector<double> cpu, wall;
  for (int i = 0; i < runs; ++i) {
    if (setup) setup(i);
    const double c = cpu_now_ms();
    const double w = wall_now_ms();
    action(i);
    cpu.push_back((cpu_now_ms() - c) / per_run);
    wall.push_back((wall_now_ms() - w) / per_run);
  }
  Timing t;
  if (cpu.empty()) return t;
  t.first_cpu_ms = cpu.front();
  t.first_wall_ms = wall.front();
  const bool alone = cpu.size() == 1;
  t.cpu_ms = alone ? cpu.front() : median({cpu.begin() + 1, cpu.end()});
  t.wall_ms = alone ? wall.front() : median({wall.begin() + 1, wall.end()});
  return t;
}

}  // namespace vemo
