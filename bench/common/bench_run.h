// The benchmark programs' run: as Google Benchmark's own, except that the exit status
// says whether every benchmark ran. A benchmark that stops with SkipWithError (no
// display, a file missing, a server that did not start) leaves the program with status 1,
// so that no script takes a failed run for figures.
#ifndef BENCH_RUN_H
#define BENCH_RUN_H

#include <benchmark/benchmark.h>

// Runs the benchmarks chosen on the command line through the display reporter (by
// default the one --benchmark_format names), shuts the library down and returns the
// program's exit status. Call after benchmark::Initialize.
int ZmrBench_Run(benchmark::BenchmarkReporter* display = nullptr);

// BENCHMARK_MAIN with that exit status.
#define ZMR_BENCHMARK_MAIN()                                          \
  int main(int argc, char** argv) {                                   \
    benchmark::Initialize(&argc, argv);                               \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    return ZmrBench_Run();                                            \
  }

#endif
