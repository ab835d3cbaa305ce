// The workbook file's rules, shared with the CSV: written whole or not at
// all, an old file kept when the new one cannot be written, the messages.
// What the cells hold is read back by openpyxl (workbook_read_back.py).
#include "workbook/workbook_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "live/live_rows.h"
#include "support/failing_file_calls.h"
#include "support/table_rows.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, so a lost
// file shows up as a mismatch with the expected content.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class WorkbookFileTest : public ::testing::Test {
 protected:
  test::TempFolder folder_;
  // Declared before `content_`, which takes its address.
  const test::TableRows rows_{{"1", "123.4", "056.7", "GOOD"}, {"2", "----", "", "----"}};
  const WorkbookContent content_{LiveColumns, &rows_, false};
};

TEST_F(WorkbookFileTest, AWorkbookIsAZipReplacingTheOldFileWhole) {
  const fs::path target = folder_.path() / "live.xlsx";
  // The old file is made larger than the new workbook should be: overwriting in place without
  // cutting it off would leave 200000 bytes and fail the size check below.
  std::ofstream(target, std::ios::binary) << std::string(200000, 'x');
  ASSERT_EQ(WriteWorkbookFile(target, content_), FileWriteStatus::Written);
  const std::string bytes = ReadAll(target);
  EXPECT_EQ(bytes.substr(0, 2), "PK");
  EXPECT_LT(bytes.size(), 200000u) << "the old content is gone";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1)
      << "nothing left beside it";
}

TEST_F(WorkbookFileTest, AFailureAnywhereLeavesTheOldFileAsItWas) {
  using Step = test::FailingCalls::Step;
  for (Step step : {Step::Write, Step::Sync, Step::Close, Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    const fs::path target = folder_.path() / "old.xlsx";
    std::ofstream(target, std::ios::binary) << "old content";
    test::FailingCalls calls(step);
    EXPECT_EQ(WriteWorkbookFile(target, content_, calls), FileWriteStatus::WriteFailed);
    EXPECT_EQ(ReadAll(target), "old content");
    // One entry means the target alone; a temporary file left behind by the failed step would make
    // it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
  }
}

TEST_F(WorkbookFileTest, AFileThatCannotBeMadeIsReportedAsSuch) {
  EXPECT_EQ(WriteWorkbookFile(folder_.path() / "no-such-folder" / "a.xlsx", content_),
            FileWriteStatus::CannotCreate);
  EXPECT_EQ(WriteWorkbookFile(folder_.path(), content_), FileWriteStatus::CannotCreate) << "a folder";
  // Covers both attempts: neither may leave a partial file, and the first may not create the
  // missing parent folder.
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST(WorkbookMessages, InTheStyleOfTheCsvMessages) {
  // Success has no message, so a caller must test the pointer before reading `text` or `caption`.
  EXPECT_EQ(WorkbookWriteMessage(FileWriteStatus::Written), nullptr);
  EXPECT_EQ(WorkbookWriteMessage(FileWriteStatus::CannotCreate)->text, "xlsxファイルが作成できません");
  EXPECT_EQ(WorkbookWriteMessage(FileWriteStatus::WriteFailed)->text, "xlsxファイルの書き込みに失敗しました");
  EXPECT_EQ(WorkbookWriteMessage(FileWriteStatus::WriteFailed)->caption, "");
}

// The ending is compared without regard to case and needs its dot, and only the last one counts:
// `a.xlsx.csv` is no workbook.
TEST(WorkbookNames, OnlyANameEndingInXlsxAsksForAWorkbook) {
  EXPECT_TRUE(NamesWorkbook("a.xlsx"));
  EXPECT_TRUE(NamesWorkbook("/tmp/記録.XLSX"));
  EXPECT_FALSE(NamesWorkbook("a.csv"));
  EXPECT_FALSE(NamesWorkbook("xlsx"));
  EXPECT_FALSE(NamesWorkbook("a.xlsx.csv"));
}

}  // namespace
}  // namespace dz
