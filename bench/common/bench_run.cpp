#include "bench_run.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Passes everything on to the reporter that prints, counting the runs that stopped.
class CountingReporter : public benchmark::BenchmarkReporter {
 public:
  explicit CountingReporter(benchmark::BenchmarkReporter* out) : m_pOut(out) {
    // The library's own messages (no benchmark matched, the list of names) go where the
    // reporter's lines go.
    SetOutputStream(&out->GetOutputStream());
    SetErrorStream(&out->GetErrorStream());
  }
  bool ReportContext(const Context& context) override { return m_pOut->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) m_nFailed += run.error_occurred ? 1 : 0;
    m_pOut->ReportRuns(runs);
  }
  void Finalize() override { m_pOut->Finalize(); }
  int Failed() const { return m_nFailed; }

 private:
  benchmark::BenchmarkReporter* m_pOut;
  int m_nFailed = 0;
};

}  // namespace

int ZmrBench_Run(benchmark::BenchmarkReporter* display) {
  std::unique_ptr<benchmark::BenchmarkReporter> standard;
  if (!display) {
    standard.reset(benchmark::CreateDefaultDisplayReporter());
    display = standard.get();
  }
  CountingReporter counting(display);
  const size_t nRan = benchmark::RunSpecifiedBenchmarks(&counting);
  benchmark::Shutdown();
  if (!nRan) return 1;  // no benchmark matched: the library has said so
  if (counting.Failed())
    std::fprintf(stderr, "%d benchmark run%s stopped with an error (see above)\n",
                 counting.Failed(), counting.Failed() == 1 ? "" : "s");
  return counting.Failed() ? 1 : 0;
}
