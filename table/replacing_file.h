// Writing a file so that a failure never leaves half of it in place of the
// old one: the bytes go to a new file in the same folder, which is flushed
// to disk and then renamed over the target in one step. Until Commit has
// succeeded the target is untouched, and a file given up on (a failed
// write, sync, close or rename, or no Commit at all) is removed again.
#pragma once

#include <filesystem>
#include <string_view>

#include "table/file_calls.h"

namespace dz {

enum class FileWriteStatus {
  Written,       // the target holds exactly the bytes written
  CannotCreate,  // the target (or the file beside it) could not be created
  WriteFailed,   // writing, flushing, closing or replacing failed; the target is untouched
};

class ReplacingFile {
 public:
  ReplacingFile(const std::filesystem::path& target, FileCalls& calls);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Whether the file could be created; nothing else works without it.
  bool Created() const { return file_ != FileCalls::kNoHandle; }

  // Appends bytes. After the first failure it does nothing more and
  // Commit reports WriteFailed.
  void Write(std::string_view bytes);

  // Flushes, closes and puts the file in the target's place.
  FileWriteStatus Commit();

  // The file the bytes go to before Commit (for tests).
  const std::filesystem::path& temporaryPath() const { return temporary_; }

 private:
  void Discard();

  FileCalls& calls_;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  FileCalls::Handle file_ = FileCalls::kNoHandle;
  bool failed_ = false;
};

}  // namespace dz
