#include "table/csv_file.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "records/record_columns.h"
#include "records/stored_record.h"
#include "support/table_rows.h"
#include "table/file_paths.h"

namespace dz {
namespace {

constexpr std::array<ColumnSpec, 4> kFourColumns{{{42, "No."}, {120, "A"}, {120, "B"}, {60, "C"}}};

std::string Lines(ColumnTable columns, const RowSource& rows) {
  std::string out;
  AppendCsvHeader(out, columns);
  for (std::size_t i = 0; i < rows.RowCount(); ++i) AppendCsvRow(out, rows, i, columns.size());
  return out;
}

TEST(CsvFormat, OneRowGivesExactlyTwoLinesEndingInACommaAndCrLf) {
  const test::TableRows rows({{"1", "12.34", "56.78", "GOOD"}});
  EXPECT_EQ(Lines(kFourColumns, rows), "No.,A,B,C,\r\n1,12.34,56.78,GOOD,\r\n");
}

TEST(CsvFormat, TheRecordTableLineOfTheWorkedExample) {
  const RecordRow row{"1", "007", "012.3", "050.0", "0600", "05", "24/03/15 10:30:45",
                      "123.4", "056.7", "100.0", "150", "N ", "GOOD"};
  const RecordRowSource rows(std::span(&row, 1));
  EXPECT_EQ(Lines(RecordColumns, rows),
            "RecNo.,UnitNo.,Mass,Width,Span,SelNo.,DateTime,Tension(N),Freq(Hz),Lower,Upper,"
            "JdgType,JdgRslt,\r\n"
            "1,007,012.3,050.0,0600,05,24/03/15 10:30:45,123.4,056.7,100.0,150,N ,GOOD,\r\n");
}

TEST(CsvFormat, CellsAreWrittenAsHeldOrQuotedWhenTheyWouldShiftFields) {
  const struct {
    std::string cell;
    std::string field;
  } cases[] = {
      {"", ","},
      {" 12 ", " 12 ,"},                       // no trimming
      {"\x82\x50", "\x82\x50,"},               // code page 932 bytes as they are
      {"a;b\tc'", "a;b\tc',"},
      {"1,5", "\"1,5\","},
      {"say \"hi\"", "\"say \"\"hi\"\"\","},
      {"\"", "\"\"\"\","},
      {"two\r\nlines", "\"two\r\nlines\","},
      {"cr\r", "\"cr\r\","},
      {"lf\n", "\"lf\n\","},
  };
  for (const auto& c : cases) {
    std::string direct;
    AppendCsvField(direct, c.cell);
    EXPECT_EQ(direct, c.field) << c.cell;
    std::string line;
    const test::TableRows row{{c.cell}};
    AppendCsvRow(line, row, 0, 1);
    EXPECT_EQ(line, c.field + "\r\n") << c.cell;
  }
}

TEST(CsvFormat, UnsetColumnsGiveOneCommaEach) {
  // A row whose fill stopped after its second text.
  const test::TableRows rows({{"1", "007"}});
  std::string line;
  AppendCsvRow(line, rows, 0, RecordColumns.size());
  EXPECT_EQ(line, "1,007,,,,,,,,,,,,\r\n");
}

TEST(CsvFormat, TheHeaderComesFromTheColumnTableAlone) {
  std::string expected;
  AppendCsvHeader(expected, kFourColumns);
  EXPECT_EQ(expected, "No.,A,B,C,\r\n");
  for (const test::TableRows& rows :
       {test::TableRows(), test::TableRows({{"x,y", "\"", "\r\n"}}), test::TableRows({{"1"}, {"2"}})}) {
    EXPECT_EQ(Lines(kFourColumns, rows).substr(0, expected.size()), expected);
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

constexpr std::array<ColumnSpec, 4> kColumns{{{42, "No."}, {120, "Tension(N)"}, {120, "Freq(Hz)"}, {60, "Judge"}}};
constexpr std::string_view kOldContent = "an old file that is longer than the new one\r\n...\r\n...\r\n";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Expected(ColumnTable columns, const RowSource& rows) {
  std::string out;
  AppendCsvHeader(out, columns);
  for (std::size_t i = 0; i < rows.RowCount(); ++i) AppendCsvRow(out, rows, i, columns.size());
  return out;
}

class CsvWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("dz-csv-" + std::to_string(::getpid()) + "-" + info->name());
    RemoveFolder();
    fs::create_directories(folder_);
  }
  void TearDown() override { RemoveFolder(); }

  void RemoveFolder() const {
    // Windows removes no read-only file: give them write access first.
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder_, error)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
    }
    fs::remove_all(folder_);
  }

  // Windows allows symbolic links only with a privilege, and wine not at all.
  static bool MakeSymlink(const fs::path& to, const fs::path& link) {
    std::error_code error;
    fs::create_symlink(to, link, error);
    return !error;
  }

  // The names in the folder, to see that no temporary file stayed behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  const test::TableRows rows_{{{"1", "12.34", "56.78", "GOOD"}, {"2", "1,5", "say \"hi\"", "----"}}};
};

TEST_F(CsvWriterTest, WritesTheLinesAndReplacesALongerOldFile) {
  const fs::path target = folder_ / "live.csv";
  EXPECT_EQ(WriteCsvFile(target, kColumns, rows_), FileWriteStatus::Written);
  EXPECT_EQ(ReadAll(target), Expected(kColumns, rows_));

  WriteAll(target, kOldContent);
  const test::TableRows one({{"1", "7.5", "", "----"}});
  EXPECT_EQ(WriteCsvFile(target, kColumns, one), FileWriteStatus::Written);
  EXPECT_EQ(ReadAll(target), "No.,Tension(N),Freq(Hz),Judge,\r\n1,7.5,,----,\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"live.csv"});
}

TEST_F(CsvWriterTest, ListsLargerThanOneWriteBlockComeOutWhole) {
  std::vector<std::vector<std::string>> cells;
  for (int i = 0; i < 120000; ++i) cells.push_back({std::to_string(i + 1), "12.34", "56.78", "GOOD"});
  const test::TableRows rows = test::TableRows::Of(std::move(cells));
  const fs::path target = folder_ / "big.csv";
  ASSERT_EQ(WriteCsvFile(target, kColumns, rows), FileWriteStatus::Written);
  EXPECT_EQ(ReadAll(target), Expected(kColumns, rows));
}

TEST_F(CsvWriterTest, APathThatCannotBeCreatedLeavesEverythingAsItWas) {
  fs::create_directory(folder_ / "a folder.csv");
  WriteAll(folder_ / "plain", "x");
  const fs::path cases[] = {
      folder_ / "a folder.csv",
      folder_ / "no such folder" / "x.csv",
      folder_ / "plain" / "x.csv",  // under a file
      folder_ / "",                 // no file name
  };
  for (const fs::path& target : cases) {
    EXPECT_EQ(WriteCsvFile(target, kColumns, rows_), FileWriteStatus::CannotCreate) << target;
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"a folder.csv", "plain"}));
  EXPECT_TRUE(fs::is_empty(folder_ / "a folder.csv"));
  EXPECT_EQ(CsvWriteMessage(FileWriteStatus::CannotCreate), &messages::kCsvCannotCreate);
}

TEST_F(CsvWriterTest, AReadOnlyFileCannotBeCreated) {
#ifndef _WIN32
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
#endif
  const fs::path target = folder_ / "locked.csv";
  WriteAll(target, kOldContent);
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_EQ(WriteCsvFile(target, kColumns, rows_), FileWriteStatus::CannotCreate);
  EXPECT_EQ(ReadAll(target), kOldContent);
  EXPECT_EQ(Names(), std::vector<std::string>{"locked.csv"});
}

// The platform's calls with one of them failing.
class FailingCalls final : public SystemFileCalls {
 public:
  enum class Step { Create, Write, Sync, Close, Rename };
  explicit FailingCalls(Step step) : step_(step) {}

  Handle CreateNew(const fs::path& file, const fs::path& like) override {
    return step_ == Step::Create ? kNoHandle : SystemFileCalls::CreateNew(file, like);
  }
  bool Write(Handle file, std::string_view bytes) override {
    if (step_ != Step::Write) return SystemFileCalls::Write(file, bytes);
    SystemFileCalls::Write(file, bytes.substr(0, bytes.size() / 2));  // a disk that ran full
    return false;
  }
  bool Sync(Handle file) override { return step_ != Step::Sync && SystemFileCalls::Sync(file); }
  bool Close(Handle file) override {
    const bool closed = SystemFileCalls::Close(file);
    return step_ != Step::Close && closed;
  }
  bool Rename(const fs::path& from, const fs::path& to) override {
    return step_ != Step::Rename && SystemFileCalls::Rename(from, to);
  }

 private:
  Step step_;
};

TEST_F(CsvWriterTest, AFolderThatTakesNoNewFileCannotBeCreated) {
  const fs::path target = folder_ / "old.csv";
  WriteAll(target, kOldContent);
  FailingCalls calls(FailingCalls::Step::Create);
  EXPECT_EQ(WriteCsvFile(target, kColumns, rows_, calls), FileWriteStatus::CannotCreate);
  EXPECT_EQ(ReadAll(target), kOldContent);
  EXPECT_EQ(Names(), std::vector<std::string>{"old.csv"});
}

TEST_F(CsvWriterTest, AFailureWhileWritingKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
  using Step = FailingCalls::Step;
  for (Step step : {Step::Write, Step::Sync, Step::Close, Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    const fs::path target = folder_ / "old.csv";
    WriteAll(target, kOldContent);
    FailingCalls calls(step);
    EXPECT_EQ(WriteCsvFile(target, kColumns, rows_, calls), FileWriteStatus::WriteFailed);
    EXPECT_EQ(ReadAll(target), kOldContent);
    EXPECT_EQ(Names(), std::vector<std::string>{"old.csv"});

    fs::remove(target);
    FailingCalls again(step);
    EXPECT_EQ(WriteCsvFile(target, kColumns, rows_, again), FileWriteStatus::WriteFailed);
    EXPECT_TRUE(Names().empty()) << "no half-written new file either";
  }
  EXPECT_EQ(CsvWriteMessage(FileWriteStatus::WriteFailed), &messages::kCsvWriteFailed);
  EXPECT_EQ(CsvWriteMessage(FileWriteStatus::Written), nullptr);
}

TEST_F(CsvWriterTest, APathWithJapaneseCharacters) {
  const fs::path sub = folder_ / PathFromUtf8("計測データ");
  fs::create_directory(sub);
  const fs::path target = sub / PathFromUtf8("ライブ一覧.csv");
  EXPECT_FALSE(PathExists(target));
  EXPECT_EQ(WriteCsvFile(target, kColumns, rows_), FileWriteStatus::Written);
  EXPECT_TRUE(PathExists(target));
  EXPECT_EQ(ReadAll(target), Expected(kColumns, rows_));
#ifdef _WIN32
  EXPECT_EQ(target.filename().wstring(), L"ライブ一覧.csv");  // UTF-16 on this platform
#else
  EXPECT_EQ(target.filename().string(), "ライブ一覧.csv");  // UTF-8 bytes on this platform
#endif
}

TEST_F(CsvWriterTest, ALinkIsWrittenThroughAndAFilesPermissionsStay) {
  const fs::path real = folder_ / "real.csv";
  WriteAll(real, kOldContent);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  if (!MakeSymlink(real, folder_ / "link.csv")) GTEST_SKIP() << "no symbolic links on this system";
  EXPECT_EQ(WriteCsvFile(folder_ / "link.csv", kColumns, rows_), FileWriteStatus::Written);
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.csv"));
  EXPECT_EQ(ReadAll(real), Expected(kColumns, rows_));
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.csv", "real.csv"}));
}

TEST_F(CsvWriterTest, PathExistsForFilesFoldersAndLinks) {
  WriteAll(folder_ / "file.csv", "");
  fs::create_directory(folder_ / "folder");
  const bool links = MakeSymlink(folder_ / "gone", folder_ / "dangling");
  const struct {
    fs::path path;
    bool exists;
  } cases[] = {
      {folder_ / "file.csv", true},
      {folder_ / "folder", true},
      {folder_ / "dangling", links},  // a dangling link, where one can be made
      {folder_ / "missing.csv", false},
      {folder_ / "file.csv" / "below", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
}

}  // namespace

}  // namespace dz
