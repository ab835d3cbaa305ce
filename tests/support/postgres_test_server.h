// A real PostgreSQL server for the tests of one process: started on first
// use by postgres_test_server.py in a temporary folder (Unix socket only),
// and stopped when the process ends, however it ends -- the script stops
// the server as soon as the pipe from this process closes.
//
//   auto& server = test::PostgresTestServer::Shared();
//   if (!server.running()) GTEST_FAIL() << server.error();
//   ArchiveLocation location = ArchiveLocation::Postgres(server.NewArchiveUri());
//
// Under wine (the Windows build's tests) there is no such server: the
// server is Debian's, started through POSIX pipes and processes, so the
// PostgreSQL cases run on Linux only and Shared() says so.
#pragma once

#include <libpq-fe.h>

#include <atomic>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;
#endif

namespace dz::test {

#ifdef _WIN32
class PostgresTestServer {
 public:
  static PostgresTestServer& Shared(bool = false) {
    static PostgresTestServer server;
    return server;
  }
  bool running() const { return false; }
  const std::string& error() const { return error_; }
  std::string NewArchiveUri() { return {}; }
  bool Execute(const std::string&, const std::string& = {}) { return false; }

 private:
  std::string error_ = "the PostgreSQL test server runs on Linux only";
};
#else

class PostgresTestServer {
 public:
  // The process's server, started on first call; `durable` keeps fsync on.
  static PostgresTestServer& Shared(bool durable = false) {
    static PostgresTestServer server(durable);
    return server;
  }

  bool running() const { return !folder_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& folder() const { return folder_; }

  // The server's own database, as its superuser.
  std::string AdminUri() const { return "postgresql:///postgres?host=" + folder_ + "&user=dazozeda"; }

  // A connection to a new, empty schema of its own: each test's archive
  // starts empty without a database of its own.
  std::string NewArchiveUri() {
    const std::string schema = "archive_" + std::to_string(++schemas_);
    if (!Execute("CREATE SCHEMA " + schema)) return {};
    return AdminUri() + "&options=-csearch_path%3D" + schema;
  }

  // Runs one statement of the test's own (no outside input) on `uri`.
  bool Execute(const std::string& sql, const std::string& uri = {}) {
    PGconn* connection = PQconnectdb((uri.empty() ? AdminUri() : uri).c_str());
    bool ok = PQstatus(connection) == CONNECTION_OK;
    if (ok) {
      PGresult* result = PQexec(connection, sql.c_str());
      const ExecStatusType status = PQresultStatus(result);
      ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
      if (!ok) error_ = PQresultErrorMessage(result);
      PQclear(result);
    } else {
      error_ = PQerrorMessage(connection);
    }
    PQfinish(connection);
    return ok;
  }

  ~PostgresTestServer() {
    if (toServer_ >= 0) close(toServer_);  // the script stops the server...
    if (child_ > 0) {
      int status = 0;
      while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
      }  // ...and this process ends only after it has
    }
  }

  PostgresTestServer(const PostgresTestServer&) = delete;
  PostgresTestServer& operator=(const PostgresTestServer&) = delete;

 private:
  explicit PostgresTestServer(bool durable) {
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) {
      Fail("pipe");
      return;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      Fail("pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<std::string> words{"python3", DZ_POSTGRES_TEST_SERVER};
    if (durable) words.emplace_back("--durable");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&child_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    toServer_ = toChild[1];
    if (spawned != 0) {
      child_ = -1;
      close(fromChild[0]);
      Fail("cannot start python3");
      return;
    }
    std::string line;
    char c = 0;
    while (true) {
      const ssize_t n = read(fromChild[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      line.push_back(c);
    }
    close(fromChild[0]);
    if (line.empty()) {
      Fail("the test server did not start (see its message above)");
      return;
    }
    folder_ = line;
  }

  void Fail(const char* what) { error_ = what; }

  pid_t child_ = -1;
  int toServer_ = -1;
  std::string folder_;
  std::string error_;
  std::atomic<int> schemas_{0};
};
#endif

}  // namespace dz::test
