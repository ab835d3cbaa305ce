// The live list the export benchmarks write: rows graded from a fixed set
// of demo packets, a million of them made once per process, and a scratch
// folder of the benchmark's own for the files written.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "live/live_grading.h"
#include "live/live_rows.h"
#include "sim/demo_data.h"

namespace dz::bench {

inline std::vector<LivePacket> DemoLivePackets(std::size_t count) {
  std::mt19937 random(20241216);
  std::vector<LivePacket> packets;
  packets.reserve(count);
  for (std::size_t i = 0; i < count; ++i) packets.emplace_back(MakeDemoLivePacket(random));
  return packets;
}

inline void FillLiveRows(LiveRowStore& rows, std::size_t count) {
  const std::vector<LivePacket> packets = DemoLivePackets(4096);
  for (std::size_t i = 0; i < count; ++i) {
    const LivePacket& packet = packets[i % packets.size()];
    rows.Append(packet, GradeLivePacket(packet, GradingBasis::Tension, 150, 100));
  }
}

inline const LiveRowStore& MillionLiveRows() {
  static const LiveRowStore rows = [] {
    LiveRowStore r;
    FillLiveRows(r, 1'000'000);
    return r;
  }();
  return rows;
}

// `name` in a folder of this process under the temporary folder.
inline std::filesystem::path ScratchFile(const std::string& benchmark, const char* name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dz-bench-" + benchmark + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder / name;
}

}  // namespace dz::bench
