#include "support/x_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {
namespace {

// Far above any process id, far below the overflow of a long.
constexpr long kMostPid = 1L << 30;
// Far above any inode or display number, far below the overflow of a long.
constexpr long kMostInode = 1L << 62;
// A socket's state "listening", as the kernel's socket lists count it.
constexpr int kListening = 10;

// The path `prefix` n `suffix` into `path`; false when it does not fit.
bool display_path(char* path, size_t size, const char* prefix, long n, const char* suffix) {
  if (std::strlen(prefix) >= size) return false;
  std::strcpy(path, prefix);
  if (!append_decimal(path, size, n) || std::strlen(path) + std::strlen(suffix) >= size) {
    return false;
  }
  std::strcat(path, suffix);
  return true;
}

void mark_of(const char* path, dev_t* device, ino_t* inode, long long* changed_ns) {
  struct stat st {};
  if (stat(path, &st) != 0) {
    *device = 0, *inode = 0, *changed_ns = 0;
    return;
  }
  *device = st.st_dev, *inode = st.st_ino;
  *changed_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
}

// The number in the text of the file, blank-padded as a lock holds it; 0 when there is none, or
// when it is too long to be a process id. Anyone may make a lock in /tmp, and of any kind: one
// that is no regular file names no server and is not opened at all (a FIFO's open would wait
// for a writer for good); the path is opened without waiting and checked again, since it may
// have been replaced meanwhile.
long number_in(const char* path) {
  struct stat named {};
  if (lstat(path, &named) != 0 || !S_ISREG(named.st_mode)) return 0;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    close(fd);
    return 0;
  }
  char text[32];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  long number = 0;
  for (ssize_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') continue;
    if (number > kMostPid / 10) return 0;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

// The number at the start of `text` and where it ends; -1 when there is none or it is too long.
long number_at(const char* text, const char** end) {
  long number = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (number > kMostInode / 10) return -1;
    number = number * 10 + (*p - '0');
  }
  *end = p;
  return p == text ? -1 : number;
}

// The inodes of the process's sockets, up to `most` (/proc/<pid>/fd/N reads "socket:[inode]").
int socket_inodes(long pid, long* inodes, int most) {
  char path[48] = "/proc/";
  if (!append_decimal(path, sizeof path, pid) || std::strlen(path) + sizeof "/fd" > sizeof path) {
    return 0;
  }
  std::strcat(path, "/fd");
  const int dir = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  int count = 0;
  alignas(dirent64) char entries[4096];
  ssize_t n = 0;
  while (count < most && (n = getdents64(dir, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < n && count < most;) {
      const auto* e = reinterpret_cast<const dirent64*>(entries + at);
      at += e->d_reclen;
      char link[64];
      const ssize_t length = readlinkat(dir, e->d_name, link, sizeof link - 1);
      if (length <= 0) continue;
      link[length] = '\0';
      constexpr char kSocket[] = "socket:[";
      if (std::strncmp(link, kSocket, sizeof kSocket - 1) != 0) continue;
      const char* end = nullptr;
      const long inode = number_at(link + sizeof kSocket - 1, &end);
      if (inode >= 0 && *end == ']') inodes[count++] = inode;
    }
  }
  close(dir);
  return count;
}

}  // namespace

int x_server_listening(long pid, XServerFiles* files, int most) {
  long inodes[64];
  const int sockets = socket_inodes(pid, inodes, 64);
  if (sockets == 0) return 0;
  // The kernel's list of the listening local sockets, with the path each is bound to and the
  // file made there for it.
  const int diag = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (diag < 0) return 0;
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  ask.request.sdiag_family = AF_UNIX;
  ask.request.udiag_states = 1u << kListening;
  ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_VFS;
  int count = 0;
  bool done = send(diag, &ask, sizeof ask, 0) != static_cast<ssize_t>(sizeof ask);
  alignas(nlmsghdr) char answer[8192];
  while (!done) {
    ssize_t n = recv(diag, answer, sizeof answer, 0);
    if (n <= 0) break;
    for (auto* h = reinterpret_cast<nlmsghdr*>(answer); !done && NLMSG_OK(h, n);
         h = NLMSG_NEXT(h, n)) {
      if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
        done = true;
        break;
      }
      const auto* socket = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
      bool its = false;
      for (int i = 0; i < sockets && !its; ++i) its = inodes[i] == socket->udiag_ino;
      if (!its || count >= most) continue;
      char path[48] = "";
      unsigned file = 0;
      int left = static_cast<int>(NLMSG_PAYLOAD(h, sizeof *socket));
      for (auto* a = reinterpret_cast<rtattr*>(const_cast<unix_diag_msg*>(socket) + 1);
           RTA_OK(a, left); a = RTA_NEXT(a, left)) {
        const size_t length = RTA_PAYLOAD(a);
        if (a->rta_type == UNIX_DIAG_NAME && length < sizeof path) {
          std::memcpy(path, RTA_DATA(a), length);
          path[length] = '\0';  // an abstract name starts with a nul: no path then
        } else if (a->rta_type == UNIX_DIAG_VFS && length >= sizeof(unix_diag_vfs)) {
          file = static_cast<const unix_diag_vfs*>(RTA_DATA(a))->udiag_vfs_ino;
        }
      }
      constexpr char kDisplaySocket[] = "/tmp/.X11-unix/X";
      if (file == 0 || std::strncmp(path, kDisplaySocket, sizeof kDisplaySocket - 1) != 0) {
        continue;
      }
      const char* end = nullptr;
      const long display = number_at(path + sizeof kDisplaySocket - 1, &end);
      // Only while the file at the path is the one made for the socket: another may have been
      // put in its place.
      if (display >= 0 && *end == '\0' && x_server_files(display, pid, &files[count]) &&
          static_cast<unsigned>(files[count].inode) == file) {
        ++count;
      }
    }
  }
  close(diag);
  return count;
}

bool append_decimal(char* text, size_t size, long n) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  size_t at = std::strlen(text);
  if (at + static_cast<size_t>(count) + 1 > size) return false;
  while (count > 0) text[at++] = digits[--count];
  text[at] = '\0';
  return true;
}

bool x_server_files(long display, long pid, XServerFiles* files) {
  *files = XServerFiles{};
  files->pid = pid;
  if (!display_path(files->lock, sizeof files->lock, "/tmp/.X", display, "-lock") ||
      !display_path(files->socket, sizeof files->socket, "/tmp/.X11-unix/X", display, "")) {
    return false;
  }
  mark_of(files->socket, &files->device, &files->inode, &files->changed_ns);
  return true;
}

void x_server_files_remove(const XServerFiles& files) {
  x_server_files_remove(files, -1);
}

int x_server_socket_hold(const XServerFiles& files) {
  if (files.inode == 0) return -1;
  const int held = open(files.socket, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  // Not yet held, the socket noted may have been removed and its number given to a file made
  // since: that one's change time is another.
  if (held >= 0 &&
      (fstat(held, &st) != 0 || st.st_dev != files.device || st.st_ino != files.inode ||
       st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec != files.changed_ns)) {
    close(held);
    return -1;
  }
  return held;
}

void x_server_files_remove(const XServerFiles& files, int held) {
  dev_t device = 0;
  ino_t inode = 0;
  long long changed_ns = 0;
  mark_of(files.socket, &device, &inode, &changed_ns);
  struct stat kept {};
  const bool its = held >= 0
                       ? fstat(held, &kept) == 0 && kept.st_dev == device && kept.st_ino == inode
                       : files.inode != 0 && device == files.device && inode == files.inode &&
                             changed_ns == files.changed_ns;
  if (its) unlink(files.socket);
  if (held >= 0) close(held);
  if (files.lock[0] != '\0' && number_in(files.lock) == files.pid) unlink(files.lock);
}

long x_lock_pid(long display) {
  char lock[48];
  return display_path(lock, sizeof lock, "/tmp/.X", display, "-lock") ? number_in(lock) : 0;
}

}  // namespace testsupport
