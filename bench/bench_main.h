#pragma once
// The benchmarks are one program, brul_bench; each NAME_bench.cpp is a program of its own under its file's name
// (a link to brul_bench in the build's bench folder), which runs that file's benchmarks only:
//   build/bench/po_receipt_bench [--benchmark_filter=...]    or    build/bench/brul_bench po_receipt_bench
// A benchmark is registered with BRUL_BENCHMARK, which names it "<program>/<function>"; the shared main runs the
// chosen program's benchmarks, then its end steps, then frees the settings and query holders every program shares.
// brul_bench without a program name runs every program, each in a process of its own: the programs share the
// engine's System database and settings, which one process holds once.
//
// BRUL_BENCH_FACTOR (default 1) sizes the data every benchmark makes: the smoke pass (scripts/bench.sh --smoke)
// runs each benchmark once on a small company to show it still runs to its end; the figures need factor 1.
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

// The size factor of this run, from BRUL_BENCH_FACTOR (1 when unset).
double Factor();

// n rows (items, lines, orders ...) at this run's factor, never fewer than `least`.
int Scaled(int n, int least = 1);

// The timer resumed or paused, unless the benchmark has already failed (SkipWithError): the library then
// ends the run, and a timer call after it aborts the program.
void Resume(benchmark::State& state);
void Pause(benchmark::State& state);

// Keeps the benchmark for the run options the factor sets (one iteration in a smoke pass).
benchmark::internal::Benchmark* Track(benchmark::internal::Benchmark* registered);

}  // namespace bench_support

#define BRUL_BENCH_CONCAT2(a, b) a##b
#define BRUL_BENCH_CONCAT(a, b) BRUL_BENCH_CONCAT2(a, b)

#define BRUL_BENCHMARK(fn)                                                                           \
  [[maybe_unused]] static ::benchmark::internal::Benchmark* BRUL_BENCH_CONCAT(brul_bench_, __COUNTER__) = \
      ::bench_support::Track(::benchmark::RegisterBenchmark(::bench_support::BenchName(__FILE__, #fn).c_str(), fn))
// A step of this file's program after its benchmarks (a summary line, an environment freed before the engine).
#define BRUL_BENCH_AT_END(...) \
  [[maybe_unused]] static const bool BRUL_BENCH_CONCAT(brul_bench_at_end_, __COUNTER__) = \
      ::bench_support::AtEnd(__FILE__, __VA_ARGS__)
