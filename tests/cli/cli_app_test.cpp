// The tool in one process: what escapes a command becomes one line and
// the status for it, never an abort.
#include "cli/cli_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ios>
#include <sstream>
#include <streambuf>

#include "cli/exit_status.h"

namespace dz::cli {
namespace {

// Standard output on a disk that is full, with a stream that throws on it.
class FullDisk : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CliApp, AnExceptionFromBelowBecomesOneLineAndItsStatus) {
  FullDisk disk;
  std::ostream out(&disk);
  out.exceptions(std::ios::badbit);
  std::ostringstream err;
  const std::atomic<bool> interrupted{false};
  const int status = RunCli({"--virtual-terminal", "download"}, out, err, interrupted);
  EXPECT_EQ(status, kExitUnexpected);
  const std::string text = err.str();
  const std::string prefix = "dazozeda-cli: 予期しないエラーが発生しました: ";
  ASSERT_GE(text.size(), prefix.size());
  EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1, prefix.size()), prefix) << text;
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace dz::cli
