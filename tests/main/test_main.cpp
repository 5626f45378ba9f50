// The main of every test program: gtest's own, with one thing more. gtest makes the file of each
// stream it captures (a test's, a death test's) in /tmp, whatever TMPDIR says, and removes it
// once it has read it back, so a test program killed meanwhile (ctest's time-out) would leave
// it. Each such file is told to a guard of the test program's (support/beside.h), which removes
// it at the test program's end, however that comes, while it is still the file gtest made.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "e2e/fakes/next_definition.h"
#include "support/beside.h"

namespace {

constexpr char kCapturePrefix[] = "/tmp/gtest_captured_stream.";

// The captured streams' files that gtest made and may not have removed yet: two can be open at
// once (stdout and stderr), and each is removed as soon as it has been read.
struct Captures {
  struct File {
    char path[64];
    dev_t device;
    ino_t inode;
  } files[8];
};

// Whether the file noted is still there, the one gtest made.
bool still_there(const Captures::File& f) {
  struct stat st {};
  return f.path[0] != '\0' && lstat(f.path, &st) == 0 && st.st_dev == f.device &&
         st.st_ino == f.inode;
}

// Removes each file noted while it is the one gtest made. Runs in the guard.
void remove_captures(const void* what) {
  for (const Captures::File& f : static_cast<const Captures*>(what)->files) {
    if (still_there(f)) unlink(f.path);
  }
}

std::mutex g_captures_mutex;
Captures g_captures{};
testsupport::Guard* g_captures_guard = nullptr;

// Notes a capture's file made just now, in place of one that is gone, and tells the guard.
void note_capture(const char* path) {
  struct stat made {};
  if (std::strlen(path) >= sizeof Captures::File::path || lstat(path, &made) != 0) return;
  const std::lock_guard<std::mutex> lock(g_captures_mutex);
  if (!g_captures_guard) return;
  Captures::File* free_file = &g_captures.files[0];
  for (Captures::File& f : g_captures.files) {
    if (!still_there(f)) {
      f.path[0] = '\0';
      free_file = &f;
    }
  }
  std::memcpy(free_file->path, path, std::strlen(path) + 1);
  free_file->device = made.st_dev;
  free_file->inode = made.st_ino;
  g_captures_guard->tell(&g_captures, sizeof g_captures);
}

}  // namespace

// gtest's way to its capture's file: the C library's mkstemp, and the file noted.
extern "C" int mkstemp(char* name_template) {
  static const auto real = fakes::next_definition<int (*)(char*)>("mkstemp");
  if (!real) {
    errno = ENOSYS;
    return -1;
  }
  const int fd = real(name_template);
  if (fd >= 0 && std::strncmp(name_template, kCapturePrefix, sizeof kCapturePrefix - 1) == 0) {
    note_capture(name_template);
  }
  return fd;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::Guard captures(remove_captures, &g_captures, sizeof g_captures);
  {
    const std::lock_guard<std::mutex> lock(g_captures_mutex);
    g_captures_guard = &captures;
  }
  const int result = RUN_ALL_TESTS();
  const std::lock_guard<std::mutex> lock(g_captures_mutex);
  g_captures_guard = nullptr;
  return result;
}
