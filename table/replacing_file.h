// Writing a file so that a failure never leaves half of it in place of the
// old one: the bytes go to a new file in the same folder, which takes the
// old file's permission bits, is flushed to disk and then renamed over the
// target in one step. Until Commit has succeeded the target is untouched,
// and a file given up on (a failed write, sync, close or rename, or no
// Commit at all) is removed again.
//
// Where no new file can be made beside it (a folder in which the user may
// not create files, holding a file the user may write), an existing target
// is written in place instead, as a plain save would: emptied, written,
// flushed to disk and closed. A failure then leaves it incomplete, and
// Commit says so.
#pragma once

#include <filesystem>
#include <string_view>

#include "table/file_calls.h"

namespace dz {

enum class FileWriteStatus {
  Written,       // the target holds exactly the bytes written
  CannotCreate,  // the target (or the file beside it) could not be created
  WriteFailed,   // writing, flushing, closing or replacing failed; the target is
                 // untouched, unless it was being written in place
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

  // The file the bytes go to before Commit (for tests); empty when the
  // target is written in place.
  const std::filesystem::path& temporaryPath() const { return temporary_; }
  bool inPlace() const { return inPlace_; }

 private:
  void Discard();

  FileCalls& calls_;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  FileCalls::Handle file_ = FileCalls::kNoHandle;
  bool failed_ = false;
  bool inPlace_ = false;
};

}  // namespace dz
