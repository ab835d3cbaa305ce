// The file calls under ReplacingFile, in one small interface so that a test
// can make any one of them fail, and a Windows build can give its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace dz {

class FileCalls {
 public:
  // An open file (a descriptor, or a Windows handle); kNoHandle for none.
  using Handle = std::intptr_t;
  static constexpr Handle kNoHandle = -1;

  virtual ~FileCalls() = default;

  // True when nothing is at `path`, or a regular file that may be opened
  // for writing (a folder, a read-only file or no access: false).
  virtual bool MayCreateOrReplace(const std::filesystem::path& path) = 0;
  // Creates `file`, which must not exist yet, for writing. It takes the
  // permissions of `like` when that is a file. kNoHandle on failure.
  virtual Handle CreateNew(const std::filesystem::path& file, const std::filesystem::path& like) = 0;
  // Opens the existing regular file `file` for writing and empties it.
  // kNoHandle when there is none, or it may not be written.
  virtual Handle OpenInPlace(const std::filesystem::path& file) = 0;
  // Writes all of `bytes`.
  virtual bool Write(Handle file, std::string_view bytes) = 0;
  // Flushes the file's data to the disk.
  virtual bool Sync(Handle file) = 0;
  // The handle is gone whatever the result.
  virtual bool Close(Handle file) = 0;
  // Puts `from` in the place of `to` in one step, replacing what was there.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual void Remove(const std::filesystem::path& file) = 0;
};

// The platform's calls: file_calls_posix.cpp, or file_calls_windows.cpp
// (paths in UTF-16, FlushFileBuffers, MoveFileExW).
class SystemFileCalls : public FileCalls {
 public:
  bool MayCreateOrReplace(const std::filesystem::path& path) override;
  Handle CreateNew(const std::filesystem::path& file, const std::filesystem::path& like) override;
  Handle OpenInPlace(const std::filesystem::path& file) override;
  bool Write(Handle file, std::string_view bytes) override;
  bool Sync(Handle file) override;
  bool Close(Handle file) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& file) override;
};

}  // namespace dz
