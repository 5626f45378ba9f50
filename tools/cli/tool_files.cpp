#include "cli/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace toolcli {
namespace {

bool fail(std::string* error, const char* doing, const std::string& path,
          const std::string& reason) {
  *error = std::string(doing) + " " + path + ": " + reason;
  return false;
}

// The path a write puts its bytes at: the output itself, or the regular file a symbolic link
// names. *mode is that file's mode, 0 when it is not there yet.
bool output_target(const std::string& path, std::string* target, mode_t* mode, std::string* error) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail(error, "cannot write", path, std::strerror(errno));
    *target = path;
    *mode = 0;
    return true;
  }
  *target = path;
  if (S_ISLNK(st.st_mode)) {
    if (stat(path.c_str(), &st) != 0) {
      return fail(error, "cannot write", path,
                  errno == ENOENT ? "it is a symbolic link to nothing" : std::strerror(errno));
    }
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
      return fail(error, "cannot write", path, std::strerror(errno));
    }
    *target = resolved;
  }
  if (!S_ISREG(st.st_mode)) return fail(error, "cannot write", path, not_a_file(st.st_mode));
  // A file its owner made read-only stays so, as when it was written in place.
  if (access(target->c_str(), W_OK) != 0) {
    return fail(error, "cannot write", path, std::strerror(errno));
  }
  *mode = st.st_mode;
  return true;
}

// Makes a new file beside `target` (".NAME.XXXXXX"), one that was not there before. Its
// descriptor, or -1 with errno.
int make_temporary(const std::string& target, std::string* temporary) {
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::minstd_rand pick(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kLetters[letter(pick)];
    *temporary = folder + "." + name + "." + suffix;
    const int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool read_regular_file(const std::string& path, std::string* bytes, std::string* error) {
  // The kind first, so that not even an open touches a device; then the open without waiting
  // and a second look, in case the path changed in between.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return fail(error, "cannot read", path, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(error, "cannot read", path, not_a_file(st.st_mode));
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(error, "cannot read", path, std::strerror(errno));
  if (fstat(fd, &st) != 0) {
    const int e = errno;
    close(fd);
    return fail(error, "cannot read", path, std::strerror(e));
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return fail(error, "cannot read", path, not_a_file(st.st_mode));
  }
  bytes->clear();
  bytes->reserve(static_cast<size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      close(fd);
      return fail(error, "cannot read", path, std::strerror(e));
    }
    bytes->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool write_outputs(const std::vector<Output>& outputs, std::string* error) {
  struct Pending {
    std::string target, temporary;
  };
  std::vector<Pending> pending;
  auto discard = [&pending](size_t from) {
    for (size_t i = from; i < pending.size(); ++i) unlink(pending[i].temporary.c_str());
  };
  for (const Output& o : outputs) {
    Pending p;
    mode_t mode = 0;
    if (!output_target(o.path, &p.target, &mode, error)) {
      discard(0);
      return false;
    }
    const int fd = make_temporary(p.target, &p.temporary);
    if (fd < 0) {
      const int e = errno;
      discard(0);
      return fail(error, "cannot write", o.path,
                  std::string("no new file can be made beside it: ") + std::strerror(e));
    }
    pending.push_back(p);
    const bool written =
        (mode == 0 || fchmod(fd, mode & 07777) == 0) && write_all(fd, o.bytes) && fsync(fd) == 0;
    const int e = errno;
    if (close(fd) != 0 || !written) {
      const int reason = written ? errno : e;
      discard(0);
      return fail(error, "cannot write", o.path, std::strerror(reason));
    }
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    if (rename(pending[i].temporary.c_str(), pending[i].target.c_str()) != 0) {
      const int e = errno;
      discard(i);
      return fail(error, "cannot write", outputs[i].path, std::strerror(e));
    }
  }
  return true;
}

bool write_output(const std::string& path, std::string_view bytes, std::string* error) {
  return write_outputs({Output{path, bytes}}, error);
}

bool is_temporary_name(std::string_view name) {
  constexpr size_t kSuffix = 6;
  if (name.size() < 1 + 1 + 1 + kSuffix || name[0] != '.' ||
      name[name.size() - kSuffix - 1] != '.') {
    return false;
  }
  for (char c : name.substr(name.size() - kSuffix)) {
    const bool letter_or_digit =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter_or_digit) return false;
  }
  return true;
}

std::string not_a_file(mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "a folder"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "no regular file";
  return std::string("it is ") + kind + ", not a file";
}

}  // namespace toolcli
