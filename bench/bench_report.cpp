// The record report as a PDF: 10,000 records (about 140 pages of
// records after the summary) in pages per second, and the peak resident
// memory the report adds while it is made; then 100,000 records once, to
// show that the peak does not grow with the pages (they are drawn one at a
// time from the records, never kept).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <string>
#include <unistd.h>

#include "archive/record_pages.h"
#include "records/record_columns.h"
#include "sim/demo_data.h"
#include "ui/record_report.h"

namespace dz {
namespace {

// Kilobytes, from /proc/self/status.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
}

// Starts the peak over again from the resident memory now (Linux 4.0 on).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void ReportOf(benchmark::State& state, std::size_t count) {
  const std::vector<StoredRecord> records =
      MakeDemoRecords(count, {2026, 12, 3, 16, 9, 30, 0, 0}, DemoJudgeSettings(), 1, 8);
  const StoredRecordRows rows(records);
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath(QStringLiteral("report.pdf"));
  double pages = 0, seconds = 0, peakKb = 0;
  for (auto _ : state) {
    const long before = StatusKb("VmRSS");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    {
      const ui::RecordReport report(rows, RecordColumns,
                                        ui::MakeReportSource(QStringLiteral("データ取得日時"), QDateTime::currentDateTime()));
      QPdfWriter writer(file);
      ui::RecordReport::SetUpDevice(writer);
      if (!report.Print(writer)) state.SkipWithError("the PDF could not be written");
      pages = static_cast<double>(report.PageCount());
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakKb = static_cast<double>(StatusKb("VmHWM") - before);
    state.SetIterationTime(seconds);
  }
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = pages / seconds;
  state.counters["peak_added_MB"] = peakKb / 1024.0;
  state.counters["pdf_MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
}

void BM_Report10kRecordsToPdf(benchmark::State& state) { ReportOf(state, 10'000); }
BENCHMARK(BM_Report10kRecordsToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_Report100kRecordsToPdf(benchmark::State& state) { ReportOf(state, 100'000); }
BENCHMARK(BM_Report100kRecordsToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace
}  // namespace dz

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
