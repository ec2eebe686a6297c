#pragma once
// The benchmarks are one program, brul_bench; each NAME_bench.cpp is a program of its own under its file's name
// (a link to brul_bench in the build's bench folder), which runs that file's benchmarks only:
//   build/bench/po_receipt_bench [--benchmark_filter=...]    or    build/bench/brul_bench po_receipt_bench
// A benchmark is registered with BRUL_BENCHMARK, which names it "<program>/<function>"; the shared main runs the
// chosen program's benchmarks, then its end steps, then frees the settings and query holders every program shares.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench_support {

// The program a source file stands for: its file name without the folder and ".cpp".
std::string ProgramOf(const char* file);

// "<program of file>/<function>", the name a benchmark of that file runs under.
std::string BenchName(const char* file, const char* function);

// Runs `step` after the program of `file` has run its benchmarks, before the shared clean-up; gives true.
bool AtEnd(const char* file, std::function<void()> step);

// The counter of a benchmark of the program running (its name without the program, as "Bare/iterations:3"),
// or 0 when it did not run or has no such counter.
double Rate(const std::string& benchmark, const std::string& counter);

}  // namespace bench_support

#define BRUL_BENCHMARK(fn) BENCHMARK(fn)->Name(::bench_support::BenchName(__FILE__, #fn))

#define BRUL_BENCH_CONCAT2(a, b) a##b
#define BRUL_BENCH_CONCAT(a, b) BRUL_BENCH_CONCAT2(a, b)
// A step of this file's program after its benchmarks (a summary line, an environment freed before the engine).
#define BRUL_BENCH_AT_END(...) \
  [[maybe_unused]] static const bool BRUL_BENCH_CONCAT(brul_bench_at_end_, __COUNTER__) = \
      ::bench_support::AtEnd(__FILE__, __VA_ARGS__)
