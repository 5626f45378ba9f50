#include "support/placed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/beside.h"
#include "support/x_leftovers.h"

namespace testsupport {
namespace {

// What the guard is to make, in the memory it gets a copy of at its fork, and the file it holds
// once it has made it. Everything the guard does with it is safe in a signal handler.
struct Job {
  char path[256] = "";
  // Beside the path, where a file put in place of another's is made first: a name that no
  // other test program takes, once the guard has added its pid.
  char beside[256] = "";
  PlacedFile::Kind kind = PlacedFile::Kind::kRegular;
  PlacedFile::Where where = PlacedFile::Where::kWhereNothingIs;
  const char* text = "";
  size_t text_size = 0;
  int held = -1;  // the guard's descriptor of the file made
};

// A regular file made at `path` where nothing is, that holds the job's text; its descriptor,
// or -1.
int make_regular(const char* path, const Job& job) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (write(fd, job.text, job.text_size) != static_cast<ssize_t>(job.text_size)) {
    unlink(path);  // made just now, with O_EXCL: this test's own
    close(fd);
    return -1;
  }
  return fd;
}

// Makes the job's file and holds it; false when it could not be made. Runs in the guard.
bool make(void* what) {
  auto* job = static_cast<Job*>(what);
  if (job->where == PlacedFile::Where::kInPlaceOfWhatIsThere) {
    if (!append_decimal(job->beside, sizeof job->beside, getpid())) return false;
    job->held = make_regular(job->beside, *job);
    if (job->held >= 0 && rename(job->beside, job->path) != 0) {
      unlink(job->beside);
      close(job->held);
      job->held = -1;
    }
    return job->held >= 0;
  }
  bool made = false;
  switch (job->kind) {
    case PlacedFile::Kind::kRegular:
      job->held = make_regular(job->path, *job);
      return job->held >= 0;
    case PlacedFile::Kind::kFifo:
      made = mkfifo(job->path, 0666) == 0;
      break;
    case PlacedFile::Kind::kLink:
      made = symlink(job->text, job->path) == 0;
      break;
    case PlacedFile::Kind::kFolder:
      made = mkdir(job->path, 0700) == 0;
      break;
  }
  if (!made) return false;
  // The path itself, not what it names (a link is the link), and without opening a FIFO for
  // reading or writing, which would wait. Nobody else removes a file this test made.
  job->held = open(job->path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (job->held < 0) {
    if (job->kind == PlacedFile::Kind::kFolder) {
      rmdir(job->path);
    } else {
      unlink(job->path);
    }
  }
  return job->held >= 0;
}

// Removes the file at the job's path while it is the one held. Runs in the guard.
void remove_held(const void* what) {
  const auto* job = static_cast<const Job*>(what);
  struct stat held {};
  struct stat now {};
  if (job->held < 0 || fstat(job->held, &held) != 0 || lstat(job->path, &now) != 0 ||
      now.st_dev != held.st_dev || now.st_ino != held.st_ino) {
    return;
  }
  if (S_ISDIR(now.st_mode)) {
    rmdir(job->path);
  } else {
    unlink(job->path);
  }
}

}  // namespace

PlacedFile::PlacedFile(const std::string& path, Kind kind, const std::string& text, Where where)
    : path_(path) {
  Job job;
  const std::string beside = (std::filesystem::path(path).parent_path() / ".placed-").string();
  // Room for the guard's pid after the name beside.
  if (path.size() >= sizeof job.path || beside.size() + 12 >= sizeof job.beside) return;
  if (where == Where::kInPlaceOfWhatIsThere && kind != Kind::kRegular) return;
  std::memcpy(job.path, path.c_str(), path.size() + 1);
  std::memcpy(job.beside, beside.c_str(), beside.size() + 1);
  job.kind = kind;
  job.where = where;
  job.text = text.c_str();
  job.text_size = text.size();
  guard_ = std::make_unique<Guard>(make, remove_held, &job);
}

PlacedFile::~PlacedFile() = default;

int free_display(int from) {
  auto taken = [](const std::string& path) {
    std::error_code e;
    return std::filesystem::symlink_status(path, e).type() != std::filesystem::file_type::not_found;
  };
  while (taken(display_lock(from)) || taken("/tmp/.X11-unix/X" + std::to_string(from))) ++from;
  return from;
}

std::string display_lock(int display) {
  return "/tmp/.X" + std::to_string(display) + "-lock";
}

int place_at_a_free_display(int from, const std::function<bool(const std::string& lock)>& place) {
  for (int tries = 0; tries < 100; ++tries, ++from) {
    from = free_display(from);
    if (place(display_lock(from))) return from;
  }
  return -1;
}

std::unique_ptr<PlacedFile> place_display_lock(int from, PlacedFile::Kind kind,
                                               const std::string& text, int* display) {
  std::unique_ptr<PlacedFile> placed;
  const int placed_at = place_at_a_free_display(from, [&](const std::string& lock) {
    placed = std::make_unique<PlacedFile>(lock, kind, text);
    return placed->made();
  });
  if (placed_at < 0) return nullptr;
  if (display) *display = placed_at;
  return placed;
}

}  // namespace testsupport
