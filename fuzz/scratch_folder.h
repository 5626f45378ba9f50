// The folder a fuzz target keeps its files in: one per process, removed with all it holds when
// the process ends, so that runs (CI's, and every job of a long run with -jobs) leave nothing
// behind in the memory-backed /dev/shm.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzsupport {

// Makes the folder on the first call, /dev/shm/<prefix>-XXXXXX (or in /tmp where there is no
// /dev/shm), and returns its path; aborts when it cannot be made. The folder goes at exit(), which
// is how libFuzzer ends a run (-runs, -max_total_time, each job of -jobs). A finding, a timeout,
// the memory limit or a signal end the process without running exit handlers: that process's
// folder stays.
inline const std::string& scratch_folder(const char* prefix) {
  struct Folder {
    std::string path;
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder{[prefix] {
    for (const char* base : {"/dev/shm/", "/tmp/"}) {
      std::string path = std::string(base) + prefix + "-XXXXXX";
      if (mkdtemp(path.data())) return path;
    }
    std::abort();
  }()};
  return folder.path;
}

}  // namespace fuzzsupport
