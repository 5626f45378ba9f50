#include "cli/tool_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <random>

namespace toolcli {
namespace {

bool fail(std::string* error, const char* doing, const std::string& path,
          const std::string& reason) {
  *error = std::string(doing) + " " + path + ": " + reason;
  return false;
}

// ---- Ending signals while outputs are written ----
//
// The handler may only do what is safe in a signal handler: it unlinks the paths of a table
// filled beforehand, then puts the signal's default back and raises it again. The table changes
// only within a held stretch (a temporary made and noted; the renames; the temporaries
// removed), in which the handler only notes the signal, which the stretch's end then acts on.
// So the handler never meets a temporary made but not noted yet, nor one renamed already (or
// swapped with an older output) but still noted.

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct Temporary {
  char path[PATH_MAX];
  bool made;
};
Temporary g_temporaries[kMostOutputs];

// -1 outside a held stretch; within one, 0, or the ending signal that came meanwhile.
std::atomic<int> g_held{-1};
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

// Safe in a signal handler.
void remove_temporaries() {
  for (Temporary& t : g_temporaries) {
    if (t.made) unlink(t.path);
    t.made = false;
  }
}

// Removes the temporaries and ends the program by `signal` at its default. Safe in a signal
// handler.
void end_by(int signal) {
  remove_temporaries();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
  // In the handler the signal waits until it is let through here.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void on_ending_signal(int signal) {
  const int saved_errno = errno;
  int held = g_held.load();
  while (held == 0 && !g_held.compare_exchange_weak(held, signal)) {
  }
  // Within a held stretch it waits for the stretch's end (a second one is dropped: the first
  // ends the program).
  if (held < 0) end_by(signal);
  errno = saved_errno;
}

// A held stretch: an ending signal that comes within it ends the program only at its end.
class Held {
 public:
  Held() {
    g_held.exchange(0);
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  ~Held() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const int signal = g_held.exchange(-1);
    if (signal > 0) end_by(signal);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// The ending signals' handler, for those at their default, and SIGXFSZ ignored where it is at
// its default, while outputs are written; as they were afterwards. A signal that the program
// ignores or handles itself is left to it.
class SignalsWhileWriting {
 public:
  SignalsWhileWriting() {
    struct sigaction handler {};
    handler.sa_handler = on_ending_signal;
    handler.sa_flags = SA_RESTART;
    sigemptyset(&handler.sa_mask);
    for (int s : kEndingSignals) sigaddset(&handler.sa_mask, s);  // one at a time
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      handled_[i] =
          at_default(kEndingSignals[i]) && sigaction(kEndingSignals[i], &handler, nullptr) == 0;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    size_limit_ignored_ = at_default(SIGXFSZ) && sigaction(SIGXFSZ, &ignore, nullptr) == 0;
  }
  ~SignalsWhileWriting() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (handled_[i]) to_default(kEndingSignals[i]);
    }
    if (size_limit_ignored_) to_default(SIGXFSZ);
  }
  SignalsWhileWriting(const SignalsWhileWriting&) = delete;
  SignalsWhileWriting& operator=(const SignalsWhileWriting&) = delete;

 private:
  static bool at_default(int signal) {
    struct sigaction now {};
    return sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
           now.sa_handler == SIG_DFL;
  }
  static void to_default(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
  }
  bool handled_[std::size(kEndingSignals)] = {};
  bool size_limit_ignored_ = false;
};

// One write at a time: the table and the signals' dispositions are the process's.
std::mutex g_writing;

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

// How many names a new hidden file tries before it gives up.
constexpr int kNameAttempts = 100;

// A hidden name beside `target` (".NAME.XXXXXX"), another at each call.
std::string hidden_name(const std::string& target) {
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::minstd_rand pick(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[letter(pick)];
  return folder + "." + name + "." + suffix;
}

// Makes a new file beside `target`, one that was not there before, and notes it in *noted for
// the ending signals' handler. Its descriptor, or -1 with errno.
int make_temporary(const std::string& target, Temporary* noted, std::string* temporary) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    *temporary = hidden_name(target);
    if (temporary->size() >= sizeof noted->path) {
      errno = ENAMETOOLONG;
      return -1;
    }
    // Made and noted together: a signal in between would leave it.
    Held held;
    const int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::memcpy(noted->path, temporary->c_str(), temporary->size() + 1);
      noted->made = true;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Whether a rename's flags failed because the file system has no such rename (NFS, some FUSE
// file systems) or the kernel none at all.
bool no_such_rename(int e) {
  return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP;
}

// Whether the kernel refuses to replace `target` for the folder's sticky bit: there only the
// file's owner, the folder's or root may remove or replace a file. A second link to such a file
// could not be removed again.
bool sticky_folder_refuses(const std::string& target) {
  const uid_t self = geteuid();
  if (self == 0) return false;
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  struct stat folder_stat, file_stat;
  return stat(folder.c_str(), &folder_stat) == 0 && (folder_stat.st_mode & S_ISVTX) &&
         folder_stat.st_uid != self && lstat(target.c_str(), &file_stat) == 0 &&
         file_stat.st_uid != self;
}

// Whether a link failed because the file system gives no file a second name (exFAT, many FUSE
// file systems).
bool no_second_name(int e) {
  return e == EPERM || e == ENOSYS || e == EOPNOTSUPP;
}

// Renames `temporary` over `target`. Unless `last`, the older file there is kept, under a hidden
// name put in *older (empty when there was none), until every output is in place: swapped with
// the new one, which leaves it at the temporary's name, or, where the file system cannot swap
// two files, by a second link to it. Where it can do neither, the older file is replaced by a
// plain rename and *lost set: it cannot be put back. 0, or the errno of the failure, with
// nothing renamed.
int replace(const std::string& temporary, const std::string& target, bool last, std::string* older,
            bool* lost) {
  older->clear();
  *lost = false;
  // The last output is renamed in as it is: nothing after it can fail.
  if (last) return rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
      *older = temporary;
      return 0;
    }
    if (errno == ENOENT) {
      // No file there to keep; the new one takes the name unless one comes meanwhile.
      if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
      }
      if (errno == EEXIST) continue;
      if (!no_such_rename(errno)) return errno;
      return rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    if (!no_such_rename(errno)) return errno;
    if (sticky_folder_refuses(target)) return EPERM;
    const std::string kept = hidden_name(target);
    if (link(target.c_str(), kept.c_str()) != 0) {
      if (errno == EEXIST) continue;
      *lost = no_second_name(errno);
      if (errno != ENOENT && !*lost) return errno;
      return rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
      const int e = errno;
      unlink(kept.c_str());
      return e;
    }
    *older = kept;
    return 0;
  }
  return EEXIST;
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
  if (outputs.size() > kMostOutputs) {
    return fail(error, "cannot write", outputs[kMostOutputs].path,
                "a tool writes at most " + std::to_string(kMostOutputs) + " files at once");
  }
  const std::lock_guard<std::mutex> one_write_at_a_time(g_writing);
  const SignalsWhileWriting signals;
  auto discard = [] {
    Held held;
    remove_temporaries();
  };
  struct Pending {
    std::string target, temporary;
  };
  std::vector<Pending> pending;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const Output& o = outputs[i];
    Pending p;
    mode_t mode = 0;
    if (!output_target(o.path, &p.target, &mode, error)) {
      discard();
      return false;
    }
    const int fd = make_temporary(p.target, &g_temporaries[i], &p.temporary);
    if (fd < 0) {
      const int e = errno;
      discard();
      return fail(error, "cannot write", o.path,
                  std::string("no new file can be made beside it: ") + std::strerror(e));
    }
    pending.push_back(p);
    const bool written =
        (mode == 0 || fchmod(fd, mode & 07777) == 0) && write_all(fd, o.bytes) && fsync(fd) == 0;
    const int e = errno;
    if (close(fd) != 0 || !written) {
      const int reason = written ? errno : e;
      discard();
      return fail(error, "cannot write", o.path, std::strerror(reason));
    }
  }
  // The renames, and on a refusal the older outputs put back, in one held stretch: a signal ends
  // the program only once every output is new, or every one as it was.
  Held held;
  std::vector<std::string> older(pending.size());
  bool lost[kMostOutputs] = {};
  for (size_t i = 0; i < pending.size(); ++i) {
    const int e = replace(pending[i].temporary, pending[i].target, i + 1 == pending.size(),
                          &older[i], &lost[i]);
    if (e != 0) {
      std::string reason = std::strerror(e);
      for (size_t j = i; j-- > 0;) {
        if (lost[j]) {
          reason += "; " + outputs[j].path +
                    " is new and cannot be put back (its older file could not be kept)";
          continue;
        }
        const bool back = older[j].empty()
                              ? unlink(pending[j].target.c_str()) == 0
                              : rename(older[j].c_str(), pending[j].target.c_str()) == 0;
        if (back) continue;
        reason += "; " + outputs[j].path + " is new and cannot be put back (" +
                  std::strerror(errno) + ")";
        if (!older[j].empty()) reason += ": its older file is " + older[j];
      }
      remove_temporaries();
      return fail(error, "cannot write", outputs[i].path, reason);
    }
    // Its name is the new output's now, or the older file's.
    g_temporaries[i].made = false;
  }
  for (const std::string& o : older) {
    if (!o.empty()) unlink(o.c_str());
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
