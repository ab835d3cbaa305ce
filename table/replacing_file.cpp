#include "table/replacing_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace dz {
namespace {

// A symbolic link is written through, as opening the path would.
std::filesystem::path ResolvedTarget(const std::filesystem::path& target) {
  std::error_code error;
  if (!std::filesystem::is_symlink(target, error)) return target;
  std::filesystem::path resolved = std::filesystem::canonical(target, error);
  return error ? target : resolved;
}

// A name beside the target that is short whatever the target's length.
std::filesystem::path TemporaryName(const std::filesystem::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto ticks = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  char name[48];
  std::snprintf(name, sizeof name, ".dazozeda-%06llx%04x%02x.tmp", ticks & 0xFFFFFF,
                counter.fetch_add(1) & 0xFFFF, attempt & 0xFF);
  return target.parent_path() / name;
}

constexpr unsigned kCreateAttempts = 16;

}  // namespace

ReplacingFile::ReplacingFile(const std::filesystem::path& target, FileCalls& calls)
    : calls_(calls), target_(ResolvedTarget(target)) {
  if (target_.filename().empty() || !calls_.MayCreateOrReplace(target_)) return;
  for (unsigned attempt = 0; attempt < kCreateAttempts && !Created(); ++attempt) {
    temporary_ = TemporaryName(target_, attempt);
    file_ = calls_.CreateNew(temporary_, target_);
  }
  if (Created()) return;
  temporary_.clear();
  // The folder takes no new file; a file that is there may still be written.
  file_ = calls_.OpenInPlace(target_);
  inPlace_ = Created();
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Write(std::string_view bytes) {
  if (!Created() || failed_ || bytes.empty()) return;
  if (!calls_.Write(file_, bytes)) failed_ = true;
}

FileWriteStatus ReplacingFile::Commit() {
  if (!Created()) return FileWriteStatus::CannotCreate;
  bool ok = !failed_ && calls_.Sync(file_);
  ok = calls_.Close(file_) && ok;  // closed whatever happened before
  file_ = FileCalls::kNoHandle;
  if (inPlace_) return ok ? FileWriteStatus::Written : FileWriteStatus::WriteFailed;
  if (ok && calls_.Rename(temporary_, target_)) {
    temporary_.clear();
    return FileWriteStatus::Written;
  }
  Discard();
  return FileWriteStatus::WriteFailed;
}

void ReplacingFile::Discard() {
  if (Created()) calls_.Close(file_);
  file_ = FileCalls::kNoHandle;
  if (!temporary_.empty()) calls_.Remove(temporary_);
  temporary_.clear();
}

}  // namespace dz
