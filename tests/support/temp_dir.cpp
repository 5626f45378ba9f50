#include "support/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/beside.h"
#include "support/process_group.h"

namespace testsupport {
namespace {

// How long the folder's guard waits after an end of the test program that left it, before it
// removes it: the test program's runs, which may still write into it as they end, are ended by
// then (a grace, then a kill).
constexpr int kSettleMs = kGroupGraceMs + 2000;

// What the folder's guard makes and removes, in the memory it gets a copy of at its fork.
struct Folder {
  char path[4096] = "";
  int held = -1;  // the guard's descriptor of the folder made, which keeps its identity
};

// Removes everything inside the folder open at `dir`, links not followed, folders depth first.
// Safe in a signal handler. Entries are removed while the folder is read, so it is read again
// until a reading removes nothing.
void empty_folder(int dir, int depth) {
  constexpr int kDeepest = 64, kMostReadings = 64;
  alignas(dirent64) char entries[2048];
  for (int reading = 0; reading < kMostReadings; ++reading) {
    if (lseek(dir, 0, SEEK_SET) != 0) return;
    bool removed = false;
    ssize_t n = 0;
    while ((n = getdents64(dir, entries, sizeof entries)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const dirent64*>(entries + at);
        at += e->d_reclen;
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (unlinkat(dir, name, 0) == 0) {
          removed = true;
          continue;
        }
        if (errno != EISDIR || depth >= kDeepest) continue;
        const int inner = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) continue;
        empty_folder(inner, depth + 1);
        close(inner);
        removed |= unlinkat(dir, name, AT_REMOVEDIR) == 0;
      }
    }
    if (!removed) return;
  }
}

// Makes the folder and holds it. Runs in the guard.
bool make(void* what) {
  auto* folder = static_cast<Folder*>(what);
  if (mkdir(folder->path, 0700) != 0) return false;
  folder->held = open(folder->path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder->held < 0) rmdir(folder->path);
  return folder->held >= 0;
}

// Removes the folder with everything in it while it is the one made: another made at its path
// since is another's. What is still being written into it as it is emptied (a run still ending)
// is removed in turn, for a while. Runs in the guard.
void remove(const void* what) {
  const auto* folder = static_cast<const Folder*>(what);
  struct stat held {};
  struct stat now {};
  if (fstat(folder->held, &held) != 0 || lstat(folder->path, &now) != 0 ||
      now.st_dev != held.st_dev || now.st_ino != held.st_ino) {
    return;
  }
  constexpr int kMostTries = 50, kBetweenTriesMs = 100;
  for (int tries = 0; tries < kMostTries; ++tries) {
    empty_folder(folder->held, 0);
    if (rmdir(folder->path) == 0 || errno != ENOTEMPTY) return;
    sleep_ms(kBetweenTriesMs);
  }
}

// A name that no folder has yet, most likely: velmora-test- and six letters.
std::string new_name() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::minstd_rand pick(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string name = "velmora-test-";
  for (int i = 0; i < 6; ++i) name += kLetters[letter(pick)];
  return name;
}

}  // namespace

TempDir::TempDir() {
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 8 && !guard_; ++attempt) {
    Folder folder;
    const std::string path = (parent / new_name()).string();
    if (path.size() >= sizeof folder.path) break;
    std::memcpy(folder.path, path.c_str(), path.size() + 1);
    auto guard = std::make_unique<Guard>(make, remove, &folder, kSettleMs);
    if (guard->running()) {
      path_ = path;
      guard_ = std::move(guard);
    }
  }
  if (guard_) return;
  // Without a guard the test still gets a folder of its own, which its end removes.
  ADD_FAILURE() << "cannot create a guarded temporary folder in " << parent;
  std::string pattern = (parent / "velmora-test-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  if (guard_ || path_.empty()) return;
  std::error_code e;
  std::filesystem::remove_all(path_, e);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testsupport
