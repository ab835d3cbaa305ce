// What a long run watches in its own process: open files, threads and
// resident memory, read from /proc/self (Linux).
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace dz::soak {

struct ProcessFigures {
  int openFiles = 0;
  int threads = 0;
  long residentKiB = 0;
};

inline int EntriesIn(const char* folder) {
  int count = 0;
  if (DIR* dir = ::opendir(folder)) {
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
  }
  return count;
}

inline ProcessFigures MeasureProcess() {
  ProcessFigures figures;
  figures.openFiles = EntriesIn("/proc/self/fd") - 1;  // less the folder being read
  figures.threads = EntriesIn("/proc/self/task");
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  figures.residentKiB = resident * ::sysconf(_SC_PAGESIZE) / 1024;
  return figures;
}

inline void PrintFigures(const char* what, long done, const ProcessFigures& f) {
  std::printf("soak: %-28s %9ld  open files %3d  threads %3d  resident %7ld KiB\n", what, done, f.openFiles,
              f.threads, f.residentKiB);
  std::fflush(stdout);
}

}  // namespace dz::soak
