// download --max: which words the tool takes as the number of records, on
// the demo terminal (120 records); anything else is a usage error before
// the terminal is asked anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>

#include "cli/cli_app.h"
#include "cli/exit_status.h"

namespace dz::cli {
namespace {

struct MaxCase {
  const char* text;
  int status;
  int rows;  // CSV rows written (without the header)
};

TEST(DownloadMax, TakesOneTo65535AndNothingElse) {
  const MaxCase cases[] = {
      {"1", kExitDone, 1},        {"007", kExitDone, 7},        {"120", kExitDone, 120},
      {"65535", kExitDone, 120},  {"0", kExitUsage, 0},         {"65536", kExitUsage, 0},
      {"99999", kExitUsage, 0},   {"100000", kExitUsage, 0},    {"-1", kExitUsage, 0},
      {"+5", kExitUsage, 0},      {" 5", kExitUsage, 0},        {"5 ", kExitUsage, 0},
      {"1.5", kExitUsage, 0},     {"0x10", kExitUsage, 0},      {"", kExitUsage, 0},
      {"abc", kExitUsage, 0},
  };
  for (const MaxCase& c : cases) {
    SCOPED_TRACE(std::string("--max '") + c.text + "'");
    std::ostringstream out, err;
    const std::atomic<bool> interrupted{false};
    const int status = RunCli({"--virtual-terminal", "download", "--max", c.text}, out, err, interrupted);
    EXPECT_EQ(status, c.status) << err.str();
    const std::string csv = out.str();
    const int lines = static_cast<int>(std::count(csv.begin(), csv.end(), '\n'));
    EXPECT_EQ(lines, c.rows == 0 ? 0 : c.rows + 1);
    if (c.status == kExitUsage) {
      EXPECT_EQ(err.str(), "download: --max には1から65535までの数を指定してください\n");
    }
  }
}

}  // namespace
}  // namespace dz::cli
