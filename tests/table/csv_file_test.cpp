/*
 * Checks how a list becomes CSV text and how that text reaches the disk without costing the user
 * an old file. The first tests compare the header, row and field functions with literal texts. The
 * CsvWriterTest ones write into a folder of their own and then look at the bytes, the names left
 * in the folder and the permissions. FailingCalls makes a chosen file step fail and counts the
 * calls, which tells the two ways of writing apart: a new file renamed over the old one, or the
 * old file written in place when no new one can be made.
 */
#include "table/csv_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif
#include <unistd.h>  // getpid, also in mingw-w64

#include "records/record_columns.h"
#include "records/stored_record.h"
#include "support/failing_file_calls.h"
#include "support/table_rows.h"
#include "table/file_paths.h"

namespace dz {
namespace {

// Only the texts reach the file; the numbers beside them leave no trace in the expected header.
constexpr std::array<ColumnSpec, 4> kFourColumns{{{42, "No."}, {120, "A"}, {120, "B"}, {60, "C"}}};

// Builds the whole file in memory. Each row is asked for as many fields as the table has columns,
// whatever number of cells it holds.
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
  // The blank after the N must survive into the line, as cells are not trimmed.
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
  // A comma, a quote, CR or LF puts the cell in quotes, and a quote inside is doubled: a lone
  // quote becomes four, then the comma. Semicolon, tab and apostrophe change nothing. Each cell
  // also goes through a row of one column, which may add only the line end.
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
  // Of the thirteen columns two are filled, so two texts with their commas are followed by eleven
  // bare commas. The row source gives an empty text for a cell it does not hold.
  AppendCsvRow(line, rows, 0, RecordColumns.size());
  EXPECT_EQ(line, "1,007,,,,,,,,,,,,\r\n");
}

TEST(CsvFormat, TheHeaderComesFromTheColumnTableAlone) {
  std::string expected;
  AppendCsvHeader(expected, kFourColumns);
  EXPECT_EQ(expected, "No.,A,B,C,\r\n");
  for (const test::TableRows& rows :
       {test::TableRows(), test::TableRows({{"x,y", "\"", "\r\n"}}), test::TableRows({{"1"}, {"2"}})}) {
    // An empty list, cells that need quotes and a list of two rows must all start with the same
    // header, so it depends neither on the number of rows nor on what they hold.
    EXPECT_EQ(Lines(kFourColumns, rows).substr(0, expected.size()), expected);
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using test::FailingCalls;

constexpr std::array<ColumnSpec, 4> kColumns{{{42, "No."}, {120, "Tension(N)"}, {120, "Freq(Hz)"}, {60, "Judge"}}};
constexpr std::string_view kOldContent = "an old file that is longer than the new one\r\n...\r\n...\r\n";

// Binary mode keeps CR LF as two bytes on Windows too; in text mode a wrong line end could go
// unseen. A file that cannot be opened reads as empty.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const fs::path& path, std::string_view bytes) {
  // The stream is a temporary, so the file is closed and its bytes are written out by the end of
  // this statement, before a test changes its permissions or reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `check` as a user whom file permissions stop, and gives its result
// (0 when it held). Root may write any file, so under root (as in CI) the
// check runs in a child process as "nobody", who first owns `owned` as a
// user owns the folder and files they work in; otherwise it runs here.
int AsUnprivilegedUser(std::initializer_list<fs::path> owned, const std::function<int()>& check) {
#ifdef _WIN32
  (void)owned;
  return check();
#else
  // A normal user is already stopped by permissions, so no second process is needed.
  if (::geteuid() != 0) return check();
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  // Done while still root, as the child may not give files away. Only the paths listed change
  // hands, not what lies in a folder, and for a link it is the link itself.
  for (const fs::path& path : owned) {
    if (::lchown(path.c_str(), uid, gid) != 0) return 20;
  }
  // The child works on a copy of this process's memory, so nothing it changes there, a failed
  // expectation included, comes back. Only its exit code does, which is why `check` returns a
  // number.
  const pid_t child = ::fork();
  if (child < 0) return 21;
  if (child == 0) {
    // The order matters: once the user id is dropped, the process may no longer change its groups.
    // _exit leaves without running the exit handlers and static destructors that belong to the
    // parent.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(10);
    ::_exit(check());
  }
  int status = 0;
  // A child that was killed by a signal gives 22, so a crash is not taken for a result.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 22;
  // An exit code has only eight bits, so a check must return 0 to 255, and keep off 10 and 20 to
  // 22 to stay distinct from the failures here.
  return WEXITSTATUS(status);
#endif
}

// Which file is at `path`: its inode, or on Windows its file index; a file
// written in place keeps it, one put in its place has another.
std::uint64_t FileIdentity(const fs::path& path) {
#ifdef _WIN32
  // No access rights are asked for, as only the file's data sheet is read; sharing everything
  // keeps this open from getting in the way of other handles.
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  // The index comes in two halves of 32 bits, joined here into one number; 0 stands for a file
  // that could not be looked at.
  return known ? (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow : 0;
#else
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
#endif
}

// Uses the same functions as the writer's text, so the tests below check how the bytes get to
// disk, while the literal texts above check the format.
std::string Expected(ColumnTable columns, const RowSource& rows) {
  std::string out;
  AppendCsvHeader(out, columns);
  for (std::size_t i = 0; i < rows.RowCount(); ++i) AppendCsvRow(out, rows, i, columns.size());
  return out;
}

// Gives each test an empty folder and a small list. Every test must leave the folder in a state
// from which RemoveFolder can clear it, so one that takes write access away has to give it back.
class CsvWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep runs side by side apart. An id can come round again,
    // so a folder left by an earlier run is removed first.
    folder_ = fs::temp_directory_path() /
              ("dz-csv-" + std::to_string(::getpid()) + "-" + info->name());
    RemoveFolder();
    fs::create_directories(folder_);
  }
  void TearDown() override { RemoveFolder(); }

  void RemoveFolder() const {
    // Windows removes no read-only file: give them write access first.
    std::error_code error;
    // With the error code a folder that is not there, as is usual in SetUp, gives an empty walk
    // instead of an exception.
    for (const auto& entry : fs::recursive_directory_iterator(folder_, error)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
    }
    fs::remove_all(folder_);
  }

  // Windows allows symbolic links only with a privilege, and wine not at all.
  static bool MakeSymlink(const fs::path& to, const fs::path& link) {
    // Failing to make a link is an answer, not an error: the caller skips its test or expects no
    // link.
    std::error_code error;
    fs::create_symlink(to, link, error);
    return !error;
  }

  // The names in the folder, to see that no temporary file stayed behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  // The second row has a comma and quotes, so quoted fields go through the file writing as well.
  const test::TableRows rows_{{{"1", "12.34", "56.78", "GOOD"}, {"2", "1,5", "say \"hi\"", "----"}}};
};

TEST_F(CsvWriterTest, WritesTheLinesAndReplacesALongerOldFile) {
  const fs::path target = folder_ / "live.csv";
  EXPECT_EQ(WriteCsvFile(target, kColumns, rows_), FileWriteStatus::Written);
  EXPECT_EQ(ReadAll(target), Expected(kColumns, rows_));

  WriteAll(target, kOldContent);
  // This list makes 46 bytes against 55 in the old file, so a tail of old content left behind
  // would show.
  const test::TableRows one({{"1", "7.5", "", "----"}});
  EXPECT_EQ(WriteCsvFile(target, kColumns, one), FileWriteStatus::Written);
  EXPECT_EQ(ReadAll(target), "No.,Tension(N),Freq(Hz),Judge,\r\n1,7.5,,----,\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"live.csv"});
}

TEST_F(CsvWriterTest, ListsLargerThanOneWriteBlockComeOutWhole) {
  std::vector<std::vector<std::string>> cells;
  // Gives about 3 MB of text. The running number makes every line different, so a block lost,
  // repeated or out of place would show in the comparison.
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
  // The folder named like a CSV file is still there and no temporary file has joined it, so a
  // refused path leaves no trace.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a folder.csv", "plain"}));
  EXPECT_TRUE(fs::is_empty(folder_ / "a folder.csv"));
  EXPECT_EQ(CsvWriteMessage(FileWriteStatus::CannotCreate), &messages::kCsvCannotCreate);
}

TEST_F(CsvWriterTest, AReadOnlyFileCannotBeCreated) {
  const fs::path target = folder_ / "locked.csv";
  WriteAll(target, kOldContent);
  fs::permissions(target, fs::perms::owner_read);
  // The user owns the folder and could rename a new file over the locked one, so the refusal has
  // to come from the writer respecting the file's own permission.
  EXPECT_EQ(AsUnprivilegedUser({folder_, target},
                               [&] { return WriteCsvFile(target, kColumns, rows_) == FileWriteStatus::CannotCreate ? 0 : 1; }),
            0)
      << "10: could not drop root, 1: not refused";
  EXPECT_EQ(ReadAll(target), kOldContent);
  EXPECT_EQ(Names(), std::vector<std::string>{"locked.csv"});
}

// A folder in which no new file may be made (CreateNew fails there, as it
// does for a user without write access to the folder).
TEST_F(CsvWriterTest, AFolderThatTakesNoNewFileHasAnExistingFileWrittenInPlace) {
  const fs::path target = folder_ / "old.csv";
  WriteAll(target, kOldContent);
#ifndef _WIN32
  // Sets the bits outright, so the comparison at the end does not hang on the umask of whoever
  // runs the tests.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
#endif
  const std::uint64_t before = FileIdentity(target);
  // 0 means the identity could not be read; with 0 on both sides the later comparison would hold
  // without proving anything.
  ASSERT_NE(before, 0u);
  FailingCalls calls(FailingCalls::Step::Create);
  EXPECT_EQ(WriteCsvFile(target, kColumns, rows_, calls), FileWriteStatus::Written);
  EXPECT_EQ(ReadAll(target), Expected(kColumns, rows_)) << "the whole old content goes";
  EXPECT_EQ(Names(), std::vector<std::string>{"old.csv"});
  // The counts show the path taken: one open of the old file, one flush and no rename, since there
  // is no second file to put in its place.
  EXPECT_EQ(calls.inPlaceOpens, 1);
  EXPECT_EQ(calls.syncs, 1) << "flushed to disk";
  EXPECT_EQ(calls.renames, 0);
  EXPECT_EQ(FileIdentity(target), before) << "the same file, written in place";
#ifndef _WIN32
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                fs::perms::others_read | fs::perms::others_write);
#endif

  // No file there: nothing can be made.
  FailingCalls none(FailingCalls::Step::Create);
  // Writing in place needs a file to open, so with creation failing a new name is refused and
  // nothing appears in the folder.
  EXPECT_EQ(WriteCsvFile(folder_ / "new.csv", kColumns, rows_, none), FileWriteStatus::CannotCreate);
  EXPECT_EQ(Names(), std::vector<std::string>{"old.csv"});
}

TEST_F(CsvWriterTest, AFailureWhileWritingInPlaceIsReported) {
  using Step = FailingCalls::Step;
  for (Step step : {Step::Write, Step::Sync, Step::Close}) {
    SCOPED_TRACE(static_cast<int>(step));
    const fs::path target = folder_ / "old.csv";
    WriteAll(target, kOldContent);
    // The failing Create forces the in-place path; the second step then breaks it at the write,
    // the flush or the close.
    FailingCalls calls{Step::Create, step};
    EXPECT_EQ(WriteCsvFile(target, kColumns, rows_, calls), FileWriteStatus::WriteFailed);
    // The content is not compared here: opening in place empties the file, so the old text cannot
    // be kept as it is on the rename path. What counts is that the failure is reported.
    EXPECT_EQ(Names(), std::vector<std::string>{"old.csv"});
  }
}

#ifndef _WIN32
// The same with the system's own calls, as a user whom a folder without
// write access stops.
TEST_F(CsvWriterTest, AWritableFileInAFolderTheUserMayNotWriteIsExported) {
  const fs::path target = folder_ / "shared.csv";
  WriteAll(target, kOldContent);
  const fs::perms everyone = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
  fs::permissions(target, everyone);
  // Reading and entering stay allowed, writing does not, for the owner either; so the test also
  // holds when it runs as a normal user who owns the folder.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Nothing is handed over: under root the child is a stranger to both file and folder and has
  // just what the bits for others give it.
  const int result = AsUnprivilegedUser({}, [&] {
    if (::access(target.c_str(), W_OK) != 0) return 11;  // the file must be writable
    const fs::path probe = folder_ / "probe";
    // Tries what the writer would try first. If this worked, the file could be replaced in the
    // usual way and the test would say nothing about writing in place.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) return 12;  // the folder must take no new file
    return WriteCsvFile(target, kColumns, rows_) == FileWriteStatus::Written ? 0 : 1;
  });
  // A normal user could not remove the file from a folder without write access, so TearDown needs
  // it back, and before the ASSERT that may end the test.
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
  ASSERT_EQ(result, 0) << "10: could not drop root, 11: no access to the file, "
                          "12: the folder took a new file, 1: not written";
  EXPECT_EQ(ReadAll(target), Expected(kColumns, rows_));
  EXPECT_EQ(Names(), std::vector<std::string>{"shared.csv"});
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, everyone);
}

TEST_F(CsvWriterTest, ReplacingKeepsTheFilesPermissionBits) {
  using P = fs::perms;
  const fs::path target = folder_ / "kept.csv";
  // Each mode lets the owner write: the writer refuses a locked file, and WriteAll has to fill the
  // same file again in the next round.
  for (const P mode : {P::owner_read | P::owner_write,
                       P::owner_read | P::owner_write | P::group_read,
                       P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read |
                           P::others_write,
                       P::owner_all | P::group_read | P::group_exec}) {
    WriteAll(target, kOldContent);
    fs::permissions(target, mode);
    // The empty list makes no step fail; the object is here for its counts.
    FailingCalls calls(std::initializer_list<FailingCalls::Step>{});
    ASSERT_EQ(WriteCsvFile(target, kColumns, rows_, calls), FileWriteStatus::Written);
    EXPECT_EQ(calls.renames, 1) << "replaced, not written in place";
    // After a rename the target is a new file, so these bits are there only if the writer carried
    // them over from the old one.
    EXPECT_EQ(fs::status(target).permissions() & P::mask, mode);
    EXPECT_EQ(ReadAll(target), Expected(kColumns, rows_));
  }
}
#else
// What the permission bits are on POSIX are the file attributes here: a
// replaced file and a file written in place keep theirs.
TEST_F(CsvWriterTest, ReplacingOrWritingInPlaceKeepsTheFilesAttributes) {
  // Limits the comparison to three attributes, as the system may set others, such as the archive
  // mark, by itself.
  constexpr DWORD kCompared = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
  const fs::path target = folder_ / "kept.csv";
  for (const bool inPlace : {false, true}) {
    // (Wine keeps no FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, so it is not tried.)
    for (const DWORD attributes : {DWORD{0}, DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                                   DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
      SCOPED_TRACE(std::to_string(attributes) + (inPlace ? " in place" : " replaced"));
      // Windows refuses to overwrite a hidden or system file in the way WriteAll opens it, so the
      // marks of the round before are cleared first. In the first round there is no file yet and
      // the call's failure does not matter.
      SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
      WriteAll(target, kOldContent);
      // No attributes at all is asked for as NORMAL, which lies outside the compared ones, so the
      // next check still sees 0.
      ASSERT_TRUE(SetFileAttributesW(target.c_str(), attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes));
      ASSERT_EQ(GetFileAttributesW(target.c_str()) & kCompared, attributes) << "the attributes took";
      const std::uint64_t before = FileIdentity(target);
      FailingCalls calls = inPlace ? FailingCalls(FailingCalls::Step::Create)
                                   : FailingCalls(std::initializer_list<FailingCalls::Step>{});
      ASSERT_EQ(WriteCsvFile(target, kColumns, rows_, calls), FileWriteStatus::Written);
      EXPECT_EQ(calls.renames, inPlace ? 0 : 1);
      // The identity stays exactly when the file is written in place; a replaced file must have
      // another one.
      EXPECT_EQ(FileIdentity(target) == before, inPlace);
      EXPECT_EQ(GetFileAttributesW(target.c_str()) & kCompared, attributes);
      EXPECT_EQ(ReadAll(target), Expected(kColumns, rows_));
      EXPECT_EQ(Names(), std::vector<std::string>{"kept.csv"});
    }
  }
}
#endif

// Only a file that is there, and a file on a disk, is written in place; it
// is emptied, and nothing is ever made.
TEST_F(CsvWriterTest, InPlaceOpensOnlyAnExistingFileAndEmptiesIt) {
  const fs::path file = folder_ / "old.csv";
  WriteAll(file, kOldContent);
  fs::create_directory(folder_ / "folder.csv");
  SystemFileCalls calls;
  const FileCalls::Handle handle = calls.OpenInPlace(file);
  ASSERT_NE(handle, FileCalls::kNoHandle);
  EXPECT_TRUE(calls.Write(handle, "new"));
  EXPECT_TRUE(calls.Close(handle));
  // Three bytes over a longer text: without emptying, the rest of the old content would follow
  // them.
  EXPECT_EQ(ReadAll(file), "new") << "the old content is gone";

#ifdef _WIN32
  const fs::path device = "NUL";
#else
  // Opens for writing without trouble on any system, so only a check of what kind of file it is
  // can refuse it.
  const fs::path device = "/dev/null";
#endif
  const auto refuses = [&calls](const fs::path& path) {
    const FileCalls::Handle opened = calls.OpenInPlace(path);
    // A path opened against expectation is closed again, so a failing case leaves no handle
    // behind.
    if (opened != FileCalls::kNoHandle) calls.Close(opened);
    return opened == FileCalls::kNoHandle;
  };
  // Covers a missing file, a folder, a file in a missing folder and the device; the first and
  // third would show up in the names below if opening made anything.
  for (const fs::path& refused : {folder_ / "missing.csv", folder_ / "folder.csv", folder_ / "missing" / "x.csv",
                                  device}) {
    EXPECT_TRUE(refuses(refused)) << refused;
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder.csv", "old.csv"})) << "nothing was made";

  fs::permissions(file, fs::perms::owner_read);
  EXPECT_EQ(AsUnprivilegedUser({folder_, file}, [&] { return refuses(file) ? 0 : 1; }), 0) << "a read-only file";
  // The refused open must not have emptied the file on its way.
  EXPECT_EQ(ReadAll(file), "new");
}

TEST_F(CsvWriterTest, AFailureWhileWritingKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
  using Step = FailingCalls::Step;
  // Until the rename the new text is only in a temporary file, so a failure at any of these steps
  // can leave the target untouched.
  for (Step step : {Step::Write, Step::Sync, Step::Close, Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    const fs::path target = folder_ / "old.csv";
    WriteAll(target, kOldContent);
    FailingCalls calls(step);
    EXPECT_EQ(WriteCsvFile(target, kColumns, rows_, calls), FileWriteStatus::WriteFailed);
    EXPECT_EQ(ReadAll(target), kOldContent);
    EXPECT_EQ(Names(), std::vector<std::string>{"old.csv"});

    // The second half has no old file to protect: after the failure the folder must be empty,
    // without the temporary file or a partial target.
    fs::remove(target);
    FailingCalls again(step);
    EXPECT_EQ(WriteCsvFile(target, kColumns, rows_, again), FileWriteStatus::WriteFailed);
    EXPECT_TRUE(Names().empty()) << "no half-written new file either";
  }
  EXPECT_EQ(CsvWriteMessage(FileWriteStatus::WriteFailed), &messages::kCsvWriteFailed);
  // Success has no message, so a caller must expect a null pointer here.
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
  // Compares the characters themselves: a name turned wrongly on the way in could still be written
  // and found again under the same wrong name.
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
  // A rename onto the link's own path would put a plain file there and leave the real one old, so
  // the writer has to follow the link first.
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.csv"));
  EXPECT_EQ(ReadAll(real), Expected(kColumns, rows_));
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.csv", "real.csv"}));
}

TEST_F(CsvWriterTest, PathExistsForFilesFoldersAndLinks) {
  WriteAll(folder_ / "file.csv", "");
  fs::create_directory(folder_ / "folder");
  // The link's target is never made. PathExists must still say yes, as the name in the folder is
  // taken; where no link could be made, `links` turns the expectation to no.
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
  // The path below a file is an error other than plain absence, yet must give false as well.
  for (const auto& c : cases) EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
}

TEST(FilePaths, OnlyAWildcardInTheFileNameMakesANamePattern) {
  const struct {
    const char* utf8;
    bool pattern;
  } cases[] = {
      {"*.csv", true},
      {"a?.csv", true},
      {"*", true},
      {"folder/*.csv", true},
      {"data.csv", false},
      {"*folder/data.csv", false},  // a wildcard in a folder's name only
      {"計測データ.csv", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NameHoldsWildcard(PathFromUtf8(c.utf8)), c.pattern) << c.utf8;
}

}  // namespace

}  // namespace dz
