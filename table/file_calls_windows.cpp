// The Windows file calls: wide-character paths (std::filesystem keeps them
// in UTF-16), the data flushed with FlushFileBuffers, and the new file put
// in the target's place with MoveFileExW, which replaces it in one step and
// returns only once the move is on the disk. What the permission bits are
// on POSIX are the file attributes here: the new file takes over the
// replaced one's hidden, system, archive and not-indexed attributes, and a
// file written in place keeps its own. A read-only file is never replaced
// nor written (MayCreateOrReplace refuses it, and it opens for no writing).
#include <windows.h>

#include <algorithm>

#include "table/file_calls.h"

namespace dz {
namespace {

HANDLE AsHandle(FileCalls::Handle file) { return reinterpret_cast<HANDLE>(file); }

// Attributes the new file takes over from the one it replaces.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

bool SystemFileCalls::MayCreateOrReplace(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) return false;
  // Opening for writing without truncating tells whether we could replace it
  // (no access, or another program holding it without sharing: no), and
  // leaves it whole.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

FileCalls::Handle SystemFileCalls::CreateNew(const std::filesystem::path& file,
                                             const std::filesystem::path& like) {
  DWORD attributes = GetFileAttributesW(like.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    attributes = FILE_ATTRIBUTE_NORMAL;
  } else {
    attributes &= kKeptAttributes;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  }
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kNoHandle;
  return reinterpret_cast<Handle>(handle);
}

FileCalls::Handle SystemFileCalls::OpenInPlace(const std::filesystem::path& file) {
  // Never creates: TRUNCATE_EXISTING opens only a file that is there, and
  // empties it. The file keeps its own attributes (hidden, system, archive),
  // which an existing file's open does not change; a read-only file is not
  // opened for writing. No other program may open it while it is written,
  // as with a new file. What is plainly no writable file is refused before
  // the open empties anything (a read-only file as MayCreateOrReplace
  // refuses it, also where the platform would let an administrator open it).
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))) {
    return kNoHandle;
  }
  const HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kNoHandle;
  // Only a file on a disk: not a device (NUL, COM1, CON), a pipe or a folder.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    CloseHandle(handle);
    return kNoHandle;
  }
  return reinterpret_cast<Handle>(handle);
}

bool SystemFileCalls::Write(Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool SystemFileCalls::Sync(Handle file) { return FlushFileBuffers(AsHandle(file)) != 0; }

bool SystemFileCalls::Close(Handle file) { return CloseHandle(AsHandle(file)) != 0; }

bool SystemFileCalls::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void SystemFileCalls::Remove(const std::filesystem::path& file) { DeleteFileW(file.c_str()); }

}  // namespace dz
