// The main of every test program: gtest's own, with one thing more. gtest makes the file of each
// stream it captures (a test's, a death test's) in /tmp, whatever TMPDIR says, and removes it
// once it has read it back, so a test program killed meanwhile (ctest's time-out) would leave
// it. Each such file is told to a guard of the test program's (support/beside.h) before it has
// its name, and the guard removes it at the test program's end, however that comes, while it is
// still the file gtest made.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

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

// Notes the file `made` that is to have the name `path`, in place of one that is gone, and tells
// the guard. With the captures' lock held.
void note_capture(const char* path, const struct stat& made) {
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

// Makes the capture's file as mkstemp does, so that no moment of its making leaves it unknown to
// the guard: it is made without a name in the template's folder, noted with the guard, and only
// then linked under a name of the template's. Its descriptor; -1 where the file system makes no
// file without a name (errno says why), or the link failed otherwise.
int make_capture(char* name_template) {
  const std::size_t size = std::strlen(name_template);
  if (size < 7 || std::strcmp(name_template + size - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  char* const letters = name_template + size - 6;
  const std::string folder(name_template, std::strrchr(name_template, '/') + 1);
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
  struct stat made {};
  if (fd < 0 || fstat(fd, &made) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, 0) != sizeof random) break;
    for (int i = 0; i < 6; ++i) letters[i] = kLetters[random[i] % (sizeof kLetters - 1)];
    note_capture(name_template, made);
    if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name_template, AT_SYMLINK_FOLLOW) == 0) {
      return fd;
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  close(fd);
  std::memcpy(letters, "XXXXXX", 6);
  errno = error;
  return -1;
}

}  // namespace

// gtest's way to its capture's file. Where /tmp makes no file without a name, the C library's
// mkstemp makes it, and the guard learns of it just after.
extern "C" int mkstemp(char* name_template) {
  static const auto real = fakes::next_definition<int (*)(char*)>("mkstemp");
  const bool capture =
      std::strncmp(name_template, kCapturePrefix, sizeof kCapturePrefix - 1) == 0 &&
      std::strlen(name_template) < sizeof Captures::File::path;
  std::unique_lock<std::mutex> lock(g_captures_mutex, std::defer_lock);
  if (capture) lock.lock();
  const bool guarded = capture && g_captures_guard;
  if (guarded) {
    const int fd = make_capture(name_template);
    if (fd >= 0) return fd;
  }
  if (!real) {
    errno = ENOSYS;
    return -1;
  }
  const int fd = real(name_template);
  struct stat made {};
  if (guarded && fd >= 0 && fstat(fd, &made) == 0) note_capture(name_template, made);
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
