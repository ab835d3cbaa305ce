// Several processes on one archive: two adding the same records at the
// same moment, and one killed while its download is half written. The
// other processes are real ones (archive_writer), on both engines.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "archive_fixture.h"

extern char** environ;

namespace dz::test {
namespace {

// One archive_writer, its standard output read through a pipe.
class Writer {
 public:
  explicit Writer(std::vector<std::string> words) {
    words.insert(words.begin(), DZ_ARCHIVE_WRITER);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (posix_spawn(&pid_, DZ_ARCHIVE_WRITER, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = out[0];
  }
  ~Writer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (output_ >= 0) close(output_);
  }

  bool started() const { return pid_ > 0; }

  // The next line it writes (without its line feed); empty at its end.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (read(output_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

  // Its exit status, or -1 when it did not exit by itself.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Kill() { kill(pid_, SIGKILL); }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

class ArchiveProcessesTest : public ArchiveTest {};

TEST_P(ArchiveProcessesTest, TwoProcessesAddingTheSameRecordsAtOnceKeepEachRecordOnce) {
  { ASSERT_TRUE(Open()); }  // the tables exist before the race
  const std::string go = folder.File("go");
  const std::string text = ArchiveLocationText(location);
  // Each writer's transaction stays open a while, so that they overlap.
  const std::string pause = GetParam() == Engine::Sqlite ? "1" : "300";
  Writer first({text, "42", "500", "--wait-for", go, "--pause-ms", pause});
  Writer second({text, "42", "500", "--wait-for", go, "--pause-ms", pause});
  ASSERT_TRUE(first.started() && second.started());
  std::ofstream(go) << "go";

  const std::string a = first.ReadLine();
  const std::string b = second.ReadLine();
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  // One added all 500, the other found them all kept.
  EXPECT_TRUE((a == "added 500 kept 0" && b == "added 0 kept 500") ||
              (a == "added 0 kept 500" && b == "added 500 kept 0"))
      << a << " / " << b;
  auto archive = Open();
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->Count({}).value(), 500u);
  EXPECT_EQ(All(*archive).size(), 500u);
}

TEST_P(ArchiveProcessesTest, AWriterKilledHalfWayLeavesWholeDownloadsOnly) {
  {
    auto archive = Open();
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->AddDownload(Demo(200, 1), {1, "before"}).ok());
  }
  Writer writer({ArchiveLocationText(location), "7", "300", "--stall-after", "150"});
  ASSERT_TRUE(writer.started());
  ASSERT_EQ(writer.ReadLine(), "stalled") << "the writer never got half-way";
  writer.Kill();
  EXPECT_EQ(writer.Wait(), -1);

  auto archive = Open();
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->Count({}).value(), 200u) << "nothing of the killed download";
  for (const ArchivedRecord& record : All(*archive)) ASSERT_EQ(record.download.computer, "before");
  auto added = archive->AddDownload(Demo(300, 7, 4), {2, "after"});
  ASSERT_TRUE(added.ok()) << added.error().detail;
  EXPECT_EQ(added.value(), (AddedDownload{300, 0})) << "the same download, whole, once written again";
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveProcessesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace dz::test
