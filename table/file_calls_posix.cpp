// The POSIX file calls. A Windows build gives its own file for these.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "table/file_calls.h"

namespace dz {

bool SystemFileCalls::MayCreateOrReplace(const std::filesystem::path& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode)) return false;
  // Opening without truncating tells whether we could write it, and leaves it whole.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

FileCalls::Handle SystemFileCalls::CreateNew(const std::filesystem::path& file,
                                             const std::filesystem::path& like) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return kNoHandle;
  struct stat info{};
  if (::stat(like.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    ::fchmod(fd, info.st_mode & 07777);  // best effort: the content matters, not the mode
  }
  return fd;
}

FileCalls::Handle SystemFileCalls::OpenInPlace(const std::filesystem::path& file) {
  // Never creates: only a file that is there is written in place.
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return kNoHandle;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return kNoHandle;
  }
  return fd;
}

bool SystemFileCalls::Write(Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(static_cast<int>(file), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
#ifdef __linux__
  // Let the disk start on what is written so far, without waiting for it:
  // it works while the caller makes the next block, and the Sync at the
  // end finds little left to do. Only a hint; its result does not matter.
  ::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return true;
}

bool SystemFileCalls::Sync(Handle file) { return ::fsync(static_cast<int>(file)) == 0; }

bool SystemFileCalls::Close(Handle file) { return ::close(static_cast<int>(file)) == 0; }

bool SystemFileCalls::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  // The new name reaches the disk with the folder; where a file system
  // cannot sync a folder the file is replaced all the same.
  std::filesystem::path folder = to.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return true;
}

void SystemFileCalls::Remove(const std::filesystem::path& file) { ::unlink(file.c_str()); }

}  // namespace dz
