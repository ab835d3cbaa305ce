// A new empty folder for one test, removed with everything in it when the
// test ends.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace dz::test {

// The folder lives exactly as long as the object: the constructor makes it under the system's
// temporary path, the destructor deletes it, and copying is barred because two objects would
// delete the same folder.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> made{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("dz-test-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" + std::to_string(++made));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code a failed removal does not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace dz::test
