// A second process that writes to an archive, for the tests of what two
// processes do at once and of a writer killed part-way:
//
//   archive_writer LOCATION SEED COUNT [--wait-for FILE] [--pause-ms N] [--stall-after N]
//
// adds one download of COUNT demo records made from SEED and prints
// "added A kept K". --wait-for waits until FILE exists (both writers start
// together); --pause-ms sleeps after each write inside the transaction;
// --stall-after prints "stalled" once N records are written and then waits,
// its transaction open, until it is killed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "archive/archive.h"
#include "sim/demo_data.h"

int main(int argc, char** argv) {
  using namespace std::chrono_literals;
  if (argc < 4) {
    std::fprintf(stderr, "usage: archive_writer LOCATION SEED COUNT [options]\n");
    return 64;
  }
  const auto location = dz::ParseArchiveLocation(argv[1]);
  const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const auto count = static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 10));
  std::string waitFor;
  long pauseMs = 0;
  long stallAfter = -1;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--wait-for") waitFor = argv[i + 1];
    if (option == "--pause-ms") pauseMs = std::strtol(argv[i + 1], nullptr, 10);
    if (option == "--stall-after") stallAfter = std::strtol(argv[i + 1], nullptr, 10);
  }
  if (!location) return 64;

  const auto records = dz::MakeDemoRecords(count, {2026, 5, 20, 17, 0, 0, 0, 0}, dz::DemoJudgeSettings(), 4, seed);
  dz::ArchiveOptions options;
  options.busyTimeoutMs = 30000;
  options.afterRecordWritten = [&](std::size_t written) {
    if (stallAfter >= 0 && written >= static_cast<std::size_t>(stallAfter)) {
      std::printf("stalled\n");
      std::fflush(stdout);
      for (;;) std::this_thread::sleep_for(1s);
    }
    if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  };
  while (!waitFor.empty() && !std::filesystem::exists(waitFor)) std::this_thread::sleep_for(1ms);

  auto archive = dz::OpenArchive(*location, options);
  if (!archive.ok()) {
    std::fprintf(stderr, "archive_writer: %s\n", archive.error().detail.c_str());
    return 1;
  }
  auto added = archive.value()->AddDownload(records, {1779260400, "writer"});
  if (!added.ok()) {
    std::fprintf(stderr, "archive_writer: %s\n", added.error().detail.c_str());
    return 1;
  }
  std::printf("added %zu kept %zu\n", added.value().added, added.value().alreadyKept);
  return 0;
}
