// The X servers of the tests' own leave nothing behind: a server that a test killed (a crashed
// display) could not remove its display's socket, which goes as the server ends; a file that
// another made in its place stays. A test program ended by a signal ends its servers first, and
// one killed ends them all the same. What anyone may make in /tmp where a display's lock would
// be neither holds that up nor goes; what a test makes there goes with it, or with the test
// program, whatever ends that.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/fifo_trap.h"
#include "support/game_folder.h"
#include "support/placed_file.h"
#include "support/process_group.h"
#include "support/temp_dir.h"
#include "support/x_leftovers.h"
#include "support/x_server.h"

namespace {

// The environment variable that marks what a stand-in test program started (marked()).
constexpr char kMark[] = "VELMORA_TEST_MARK";

// Which file is at the path: its number and change time, which a file made in its place later
// does not share; {0, 0} when there is none.
std::pair<ino_t, long long> file_at(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

// Anyone may make a display's lock in /tmp, of any kind: only a regular file's text names a
// server, and a lock of another kind is read at once as naming none (a plain open of a FIFO
// would wait for a writer for good) and stays.
TEST(XLeftovers, OnlyARegularLockNamesItsServer) {
  testsupport::TempDir dir;
  testsupport::write_file(dir / "pid", "      4242\n");
  enum Kind { kRegular, kFifo, kLink, kFolder };
  struct Case {
    const char* what;
    Kind kind;
    long pid;
  };
  const Case cases[] = {
      {"a regular file", kRegular, 4242},
      {"a FIFO", kFifo, 0},
      {"a link to a file that names a pid", kLink, 0},
      {"a folder", kFolder, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    using Placed = testsupport::PlacedFile;
    int display = 0;
    std::unique_ptr<testsupport::FifoTrap> fifo;
    std::unique_ptr<Placed> placed;
    switch (c.kind) {
      case kRegular:
        placed = testsupport::place_display_lock(900, Placed::Kind::kRegular,
                                                 testsupport::read_file(dir / "pid"), &display);
        break;
      case kFifo:
        fifo = testsupport::place_fifo_trap_as_a_lock(900, &display);
        break;
      case kLink:
        placed = testsupport::place_display_lock(900, Placed::Kind::kLink, dir / "pid", &display);
        break;
      case kFolder:
        placed = testsupport::place_display_lock(900, Placed::Kind::kFolder, {}, &display);
        break;
    }
    ASSERT_TRUE(placed || fifo) << "no lock could be made";
    EXPECT_EQ(testsupport::x_lock_pid(display), c.pid);
    if (fifo) {
      EXPECT_FALSE(fifo->waited_on()) << "the lock's reading waited on the FIFO";
    }
    const std::string lock = testsupport::display_lock(display);
    std::error_code e;
    EXPECT_TRUE(std::filesystem::symlink_status(lock, e).type() !=
                std::filesystem::file_type::not_found)
        << lock << " went";
  }
}

// The socket of a server that was killed goes with the XServer, while it is the server's; a file
// that another made in its place stays, and so does a FIFO that another made where the display's
// lock would be (the server made none), without a wait on it.
TEST(XServer, AKilledServersSocketGoesWithIt) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  enum Other { kNone, kReplacedSocket, kFifoLock };
  struct Case {
    const char* what;
    Other other;
  };
  const Case cases[] = {
      {"the killed server's socket", kNone},
      {"another's file in its place", kReplacedSocket},
      {"another's FIFO where its display's lock would be", kFifoLock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string socket;
    std::pair<ino_t, long long> made, other;
    std::unique_ptr<testsupport::FifoTrap> fifo;
    std::unique_ptr<testsupport::PlacedFile> replaced;
    {
      testsupport::XServer x("640x480x24");
      ASSERT_TRUE(x.running());
      socket = "/tmp/.X11-unix/X" + x.display().substr(1);
      made = file_at(socket);
      ASSERT_NE(made.first, 0u) << socket;
      if (c.other == kReplacedSocket) {
        replaced = std::make_unique<testsupport::PlacedFile>(
            socket, testsupport::PlacedFile::Kind::kRegular, "",
            testsupport::PlacedFile::Where::kInPlaceOfWhatIsThere);
        ASSERT_TRUE(replaced->made()) << socket;
        other = file_at(socket);
      }
      if (c.other == kFifoLock) {
        // Another's lock may be there already: the server takes its display by the socket.
        const std::string lock = "/tmp/.X" + x.display().substr(1) + "-lock";
        fifo = std::make_unique<testsupport::FifoTrap>(lock);
        ASSERT_TRUE(fifo->made() || std::filesystem::is_fifo(lock)) << lock;
      }
      kill(x.pid(), SIGKILL);
    }
    const auto now = file_at(socket);
    if (c.other == kReplacedSocket) {
      EXPECT_NE(now.first, 0u) << "another's " << socket << " was removed";
    } else {
      // Another server may have taken the number since: its socket is another file.
      EXPECT_NE(now, made) << socket << " is still there";
    }
    if (fifo) {
      EXPECT_FALSE(fifo->waited_on()) << "the server's end waited on the FIFO";
    }
  }
}

// The parent of the process (0 when it has gone).
pid_t parent_of(pid_t pid) {
  const std::string stat = testsupport::read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 4 >= stat.size()) return 0;
  return std::atoi(stat.c_str() + name_end + 4);
}

// Whether the process still runs (its parent gone, it is reaped by another as soon as it ends).
bool still_runs(pid_t pid, const char* name) {
  const std::string cmdline = testsupport::read_file("/proc/" + std::to_string(pid) + "/cmdline");
  return cmdline.find(name) != std::string::npos;
}

// Waits up to 20 s for the process to end; kills it if it does not.
bool ends(pid_t pid, const char* name) {
  for (int i = 0; i < 2000; ++i) {
    if (!still_runs(pid, name)) return true;
    usleep(10 * 1000);
  }
  kill(pid, SIGKILL);
  return false;
}

// What a stand-in test program tells of its X server: the server's pid (-1: none started), its
// keeper's, and its display's socket as the server made it.
struct ServerSaid {
  pid_t server = 0;
  pid_t keeper = 0;
  std::string socket;
  std::pair<ino_t, long long> made;
};

// What the stand-in writes, once, to `file`.
void tell(const std::string& file, const ServerSaid& said) {
  testsupport::write_file(file, std::to_string(said.server) + " " + std::to_string(said.keeper) +
                                    " " + said.socket + " " + std::to_string(said.made.first) +
                                    " " + std::to_string(said.made.second) + "\n");
}

// What the stand-in wrote to `file` once it is there (a server of 0 after a minute without).
ServerSaid said_in(const std::string& file) {
  ServerSaid said;
  for (int i = 0; i < 6000; ++i) {
    const std::string text = testsupport::read_file(file);
    if (text.empty() || text.back() != '\n') {
      usleep(10 * 1000);
      continue;
    }
    std::istringstream in(text);
    in >> said.server >> said.keeper >> said.socket >> said.made.first >> said.made.second;
    break;
  }
  return said;
}

// How the stand-in's server fares before the stand-in is ended.
enum class Before {
  kRuns,
  kKilled,  // the test killed its own server, as the display-loss tests do
  // The same with the keeper held back beforehand (a machine too busy to run it): the socket is
  // left to the test program's end.
  kKilledKeeperHeld,
};

// A stand-in test program: a process group of its own, as a runner starts it, watched by this
// test program as a run's is (ended with it), that starts an X server, fares with it as
// `before` says, tells of it in `file` and waits. `own_signal` (0 for none) is put back to its
// default, as a test program started from a terminal has it. `mark`, when given, marks what it
// starts (marked()).
pid_t start_test_program(const std::string& file, int own_signal, Before before = Before::kRuns,
                         const std::string& mark = {}) {
  const pid_t test_program = testsupport::fork_watched_group();
  if (test_program == 0) {
    if (own_signal != 0) ::signal(own_signal, SIG_DFL);
    if (!mark.empty()) setenv(kMark, mark.c_str(), 1);
    testsupport::XServer x("640x480x24");
    ServerSaid said;
    said.server = -1;
    if (x.running()) {
      said.server = x.pid();
      said.keeper = parent_of(x.pid());
      said.socket = "/tmp/.X11-unix/X" + x.display().substr(1);
      said.made = file_at(said.socket);
      if (before == Before::kKilledKeeperHeld) kill(said.keeper, SIGSTOP);
      if (before != Before::kRuns) {
        kill(x.pid(), SIGKILL);
        for (int i = 0; i < 500 && still_runs(x.pid(), "Xvfb"); ++i) usleep(10 * 1000);
      }
    }
    tell(file, said);
    for (;;) pause();
  }
  return test_program;
}

// The pid written to the file once it is there (0 after a minute without).
pid_t pid_in(const std::string& pid_file) {
  for (int i = 0; i < 6000; ++i) {
    const std::string text = testsupport::read_file(pid_file);
    if (!text.empty() && text.back() == '\n') return std::atoi(text.c_str());
    usleep(10 * 1000);
  }
  return 0;
}

// Nothing of the stand-in's server is left: neither the server nor its keeper runs, and its
// display's socket is gone (another server may have made one there since: that is another file).
void expect_nothing_left_of(const ServerSaid& said) {
  EXPECT_TRUE(ends(said.server, "Xvfb")) << "Xvfb " << said.server << " runs on";
  EXPECT_TRUE(ends(said.keeper, "test_e2e")) << "its keeper " << said.keeper << " runs on";
  EXPECT_NE(file_at(said.socket), said.made) << said.socket << " is still there";
}

// What a test makes where servers look for a free display (a lock of another's, a FIFO, a link,
// a folder) goes with the test program, whatever ends it: a killed one, which no handler sees,
// too. A file that another test program put in the place of one the test made is another's and
// stays. A link names a path in the test's own folder: nothing written through it lands
// elsewhere.
TEST(XLeftovers, WhatATestPlacesWhereServersLookGoesWithTheTestProgram) {
  using testsupport::PlacedFile;
  using Kind = PlacedFile::Kind;
  for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    testsupport::TempDir dir;
    const std::string said = dir / "said", nowhere = dir / "nowhere";
    const pid_t test_program = testsupport::fork_watched_group();
    ASSERT_GE(test_program, 0);
    if (test_program == 0) {
      if (signal != SIGKILL) ::signal(signal, SIG_DFL);
      // The paths of what it made, a line each; "failed" when it could not make them.
      int display = 900;
      const auto fifo = testsupport::place_fifo_trap_as_a_lock(display, &display);
      const auto regular =
          testsupport::place_display_lock(display, Kind::kRegular, std::string(30, '9') + "\n");
      const auto link = testsupport::place_display_lock(display, Kind::kLink, nowhere);
      const auto folder = testsupport::place_display_lock(display, Kind::kFolder);
      const auto first = testsupport::place_display_lock(display, Kind::kRegular, "      4242\n");
      if (!fifo || !regular || !link || !folder || !first) {
        testsupport::write_file(said, "failed\n");
        for (;;) pause();
      }
      testsupport::write_file(said, testsupport::display_lock(display) + "\n" + regular->path() +
                                        "\n" + link->path() + "\n" + folder->path() + "\n" +
                                        first->path() + "\n");
      for (;;) pause();
    }
    std::vector<std::string> paths;
    for (int i = 0; i < 6000 && paths.empty(); ++i) {
      const std::string text = testsupport::read_file(said);
      std::istringstream lines(text);
      for (std::string line; !text.empty() && text.back() == '\n' && std::getline(lines, line);) {
        paths.push_back(line);
      }
      if (paths.empty()) usleep(10 * 1000);
    }
    // Another's file in the place of the last, put there at once: the path is never free.
    std::unique_ptr<PlacedFile> another;
    if (paths.size() == 5) {
      another = std::make_unique<PlacedFile>(paths[4], Kind::kRegular, "      4343\n",
                                             PlacedFile::Where::kInPlaceOfWhatIsThere);
    }
    kill(test_program, signal);
    int status = 0;
    EXPECT_TRUE(testsupport::reap_watched_group(test_program, &status))
        << "the test program did not end";
    ASSERT_EQ(paths.size(), 5u) << "the stand-in made no files";
    ASSERT_TRUE(another->made()) << paths[4];
    std::error_code e;
    for (size_t i = 0; i < 4; ++i) {
      bool gone = false;
      for (int wait = 0; wait < 500 && !gone; ++wait) {
        gone = std::filesystem::symlink_status(paths[i], e).type() ==
               std::filesystem::file_type::not_found;
        if (!gone) usleep(10 * 1000);
      }
      EXPECT_TRUE(gone) << paths[i] << " is still there";
    }
    EXPECT_EQ(testsupport::read_file(paths[4]), "      4343\n") << "another's " << paths[4];
    EXPECT_FALSE(std::filesystem::exists(nowhere)) << "something was written through the link";
  }
}

// The inode number of a placed file, as the test's end and its guard know it.
ino_t inode_of(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A file made where a test's placed file was removed is another's: the placed file's end leaves
// it, and so does its guard once the test program is killed. That holds even where the file
// system gives the new file the number of the one removed at once (ext4 does), and where its
// change time is that one's too, as on a clock of whole ticks (the next test).
TEST(XLeftovers, AFileMadeWhereATestsOwnWasIsAnothers) {
  using testsupport::PlacedFile;
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the test program killed" : "the placed file's end");
    testsupport::TempDir dir;
    const std::string path = dir / "lock", said = dir / "said";
    std::unique_ptr<PlacedFile> placed;
    pid_t test_program = 0, guard = 0;
    if (killed) {
      test_program = testsupport::fork_watched_group();
      ASSERT_GE(test_program, 0);
      if (test_program == 0) {
        const PlacedFile own(path, PlacedFile::Kind::kRegular, "      4242\n");
        testsupport::write_file(said, std::to_string(own.guard()) + "\n");
        for (;;) pause();
      }
      guard = pid_in(said);
    } else {
      placed = std::make_unique<PlacedFile>(path, PlacedFile::Kind::kRegular, "      4242\n");
      guard = placed->guard();
    }
    const ino_t own = inode_of(path);
    // Made at once where the other was, as another test program may.
    unlink(path.c_str());
    testsupport::write_file(path, "      4343\n");
    const ino_t other = inode_of(path);
    if (killed) {
      kill(test_program, SIGKILL);
      int status = 0;
      EXPECT_TRUE(testsupport::reap_watched_group(test_program, &status));
      EXPECT_TRUE(ends(guard, "test_e2e")) << "the guard " << guard << " runs on";
    } else {
      placed.reset();
    }
    ASSERT_GT(guard, 0) << "nothing was placed";
    ASSERT_NE(own, 0u);
    EXPECT_EQ(testsupport::read_file(path), "      4343\n")
        << "another's file went (its number " << other << ", the placed one's " << own << ")";
  }
}

// The test above on a file system clock of whole ticks, 4 ms (Linux before 6.13 at HZ=250) and
// a second, by a preloaded fake that cuts every change time a stat call returns.
TEST(XLeftovers, AFileMadeWhereATestsOwnWasIsAnothersWhateverTheClock) {
  std::error_code e;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", e).string();
  ASSERT_FALSE(self.empty());
  for (const char* tick_ns : {"4000000", "1000000000"}) {
    SCOPED_TRACE(std::string("a tick of ") + tick_ns + " ns");
    const auto r = testsupport::run_program(
        self, {"--gtest_filter=XLeftovers.AFileMadeWhereATestsOwnWasIsAnothers"}, {},
        {{"LD_PRELOAD", std::string(VELMORA_FAKES_DIR) + "/libcoarse_change_time.so"},
         {"COARSE_CHANGE_TIME_NS", tick_ns}},
        120);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  }
}

// A file at the path of a server's socket noted earlier, with the noted inode number but made
// later, is another's: once a killed server's socket has been removed, the file system may give
// its number at once to the next file made (ext4 does), as to the socket of a server that takes
// the display next. The end of the group the server was noted for leaves it, whether the group
// ends by its grace or is killed. The note here is of a file made a second earlier.
TEST(XLeftovers, AFileThatTookTheNumberOfANotedSocketIsAnothers) {
  enum How { kEnded, kKilled };
  for (const How how : {kEnded, kKilled}) {
    SCOPED_TRACE(how == kEnded ? "the group ended" : "the group killed");
    std::unique_ptr<testsupport::PlacedFile> other;
    int display = 899;
    for (int tries = 0; tries < 100 && !(other && other->made()); ++tries) {
      display = testsupport::free_display(display + 1);
      other = std::make_unique<testsupport::PlacedFile>(
          "/tmp/.X11-unix/X" + std::to_string(display), testsupport::PlacedFile::Kind::kRegular);
    }
    ASSERT_TRUE(other && other->made()) << "no socket's place was free";
    const auto there = file_at(other->path());
    const pid_t group = testsupport::fork_watched_group();
    ASSERT_GE(group, 0);
    if (group == 0) {
      for (;;) pause();
    }
    testsupport::XServerFiles noted;
    ASSERT_TRUE(testsupport::x_server_files(display, group, &noted));
    noted.lock[0] = '\0';
    noted.changed_ns -= 1000000000LL;
    testsupport::note_x_server(group, noted);
    if (how == kEnded) {
      testsupport::end_groups(&group, 1);
    } else {
      testsupport::kill_group(group);
    }
    int status = 0;
    EXPECT_TRUE(testsupport::reap_watched_group(group, &status));
    EXPECT_EQ(file_at(other->path()), there) << "another's " << other->path() << " went";
  }
}

// However a test program is ended, nothing it placed outlives it: not while the file is being
// made, nor between its making and its guard, nor as the file's end removes it. A stand-in test
// program places and drops a file over and over and is killed at a moment left to chance. It runs
// below a reaper of its own, as the suite's test programs run below scripts/test.sh's: each
// process it leaves becomes the reaper's as it is orphaned, so the reaper's end says that all of
// them have ended, a guard still making the file when the test program went (which removes it at
// once) too, however long a busy machine takes for that.
TEST(XLeftovers, NoMomentOfAKilledTestProgramLeavesWhatItPlaced) {
  using testsupport::PlacedFile;
  std::srand(static_cast<unsigned>(getpid()));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testsupport::TempDir dir;
    const std::string path = dir / "lock", said = dir / "said";
    const pid_t reaper = testsupport::fork_watched_group();
    ASSERT_GE(reaper, 0);
    if (reaper == 0) {
      prctl(PR_SET_CHILD_SUBREAPER, 1);
      if (testsupport::fork_watched_group() == 0) {
        testsupport::write_file(said, std::to_string(getpid()) + "\n");
        for (;;) {
          const PlacedFile placed(path, PlacedFile::Kind::kRegular, "      4242\n");
        }
      }
      while (wait(nullptr) > 0 || errno == EINTR) {
      }
      _exit(0);
    }
    const pid_t test_program = pid_in(said);
    ASSERT_GT(test_program, 0);
    usleep(static_cast<useconds_t>(1000 + std::rand() % 30000));
    kill(test_program, SIGKILL);
    int status = 0;
    EXPECT_TRUE(testsupport::reap_watched_group(reaper, &status))
        << "what the test program left runs on";
    std::error_code e;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path, e)))
        << path << " is still there";
  }
}

// A test program ended by Ctrl+C or a runner's SIGTERM sent to it alone, or by a hang-up sent
// to its process group (which an X server of that group would take as a reset and run on),
// ends its X server before it ends by the signal; a test program killed, which cannot, ends it
// all the same. Nothing of the server is left, even when the test killed the server itself
// before (its socket goes as the server ends) and the server's keeper was held back then.
TEST(XServer, ATestProgramEndedByASignalEndsItsServer) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    int signal;
    bool to_group;
    Before before;
  };
  std::vector<Case> cases;
  for (const Before before : {Before::kRuns, Before::kKilled}) {
    for (const Case c : {Case{SIGINT, false, before}, Case{SIGTERM, false, before},
                         Case{SIGHUP, true, before}, Case{SIGKILL, false, before}}) {
      cases.push_back(c);
    }
  }
  // A keeper that cannot run could not end a server after a SIGKILL either.
  cases.push_back({SIGTERM, false, Before::kKilledKeeperHeld});
  cases.push_back({SIGINT, false, Before::kKilledKeeperHeld});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.to_group ? " to the group" : "") +
                 (c.before == Before::kRuns     ? ""
                  : c.before == Before::kKilled ? ", its server killed before"
                                                : ", its server killed with its keeper held"));
    testsupport::TempDir dir;
    const std::string file = dir / "server";
    const pid_t test_program =
        start_test_program(file, c.signal == SIGKILL ? 0 : c.signal, c.before);
    ASSERT_GT(test_program, 0);
    const ServerSaid said = said_in(file);
    kill(c.to_group ? -test_program : test_program, c.signal);
    int status = 0;
    EXPECT_TRUE(testsupport::reap_watched_group(test_program, &status))
        << "the test program did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    ASSERT_GT(said.server, 0) << "no server started";
    expect_nothing_left_of(said);
  }
}

// The test program that runs the test above, ended while its stand-in waits, ends the stand-in
// and the stand-in's server: nothing of the test is left.
TEST(XServer, ATestProgramEndedDuringTheServersTestLeavesNothing) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  for (const int signal : {SIGTERM, SIGKILL}) {
    for (const Before before : {Before::kRuns, Before::kKilled}) {
      SCOPED_TRACE(std::string(strsignal(signal)) +
                   (before == Before::kKilled ? ", the server killed before" : ""));
      testsupport::TempDir dir;
      const std::string server_file = dir / "server", stand_in_file = dir / "stand-in";
      const pid_t runner = testsupport::fork_watched_group();
      ASSERT_GE(runner, 0);
      if (runner == 0) {
        ::signal(SIGTERM, SIG_DFL);
        const pid_t stand_in = start_test_program(server_file, SIGTERM, before);
        testsupport::write_file(stand_in_file, std::to_string(stand_in) + "\n");
        for (;;) pause();
      }
      const pid_t stand_in = pid_in(stand_in_file);
      const ServerSaid said = said_in(server_file);
      kill(runner, signal);
      int status = 0;
      EXPECT_TRUE(testsupport::reap_watched_group(runner, &status)) << "the runner did not end";
      ASSERT_GT(stand_in, 0) << "no stand-in started";
      ASSERT_GT(said.server, 0) << "no server started";
      EXPECT_TRUE(ends(stand_in, "test_e2e")) << "the stand-in " << stand_in << " runs on";
      expect_nothing_left_of(said);
    }
  }
}

// A process as it was seen: another with its number later has another start time.
struct Seen {
  pid_t pid = 0;
  std::string name;
  unsigned long long start = 0;
};

// The process's name, parent and start time from /proc; false when it has gone.
bool seen(pid_t pid, Seen* process, pid_t* parent) {
  const std::string stat = testsupport::read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size()) {
    return false;
  }
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  char state = 0;
  fields >> state >> *parent;
  for (int i = 5; i < 22 && fields >> field; ++i) {
  }
  process->pid = pid;
  process->name = stat.substr(open + 1, close - open - 1);
  fields >> process->start;
  return state != 'Z' && state != 'X';
}

// Every process below `root` that runs now.
std::vector<Seen> descendants_of(pid_t root) {
  std::vector<std::pair<Seen, pid_t>> all;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    Seen process;
    pid_t parent = 0;
    if (seen(std::atoi(name.c_str()), &process, &parent)) all.push_back({process, parent});
  }
  std::vector<Seen> below;
  std::vector<pid_t> parents = {root};
  for (size_t at = 0; at < parents.size(); ++at) {
    for (const auto& [process, parent] : all) {
      if (parent == parents[at]) {
        below.push_back(process);
        parents.push_back(process.pid);
      }
    }
  }
  return below;
}

// Every process that runs now and was started with `mark` in its environment: what a stand-in
// test program that put it there started, whether below it or beside it (its runs and its X
// servers are started beside it).
std::vector<Seen> marked(const std::string& mark) {
  std::vector<Seen> found;
  const std::string entry = std::string("\0", 1) + kMark + "=" + mark + std::string("\0", 1);
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string environ = std::string("\0", 1) + testsupport::read_file(e.path() / "environ");
    Seen process;
    pid_t parent = 0;
    if (environ.find(entry) != std::string::npos &&
        seen(std::atoi(name.c_str()), &process, &parent)) {
      found.push_back(process);
    }
  }
  return found;
}

// The process and the one that started it, when that is a copy of this test program (a run's
// runner, a server's keeper).
std::vector<Seen> with_its_starter(const Seen& process) {
  std::vector<Seen> both = {process};
  Seen starter;
  pid_t parent = 0, grandparent = 0;
  if (seen(process.pid, &starter, &parent) && seen(parent, &starter, &grandparent) &&
      starter.name == "test_e2e") {
    both.push_back(starter);
  }
  return both;
}

// Whether the process seen runs no more within 20 s (one left to wait for its reaping counts as
// ended); it is killed if it does.
bool ends(const Seen& process) {
  for (int i = 0; i < 2000; ++i) {
    Seen now;
    pid_t parent = 0;
    if (!seen(process.pid, &now, &parent) || now.start != process.start) return true;
    usleep(10 * 1000);
  }
  kill(process.pid, SIGKILL);
  return false;
}

// The value of DISPLAY in the process's environment.
std::string display_of(pid_t pid) {
  const std::string environ = testsupport::read_file("/proc/" + std::to_string(pid) + "/environ");
  const size_t at = environ.find(std::string("\0DISPLAY=", 9));
  if (at == std::string::npos) return {};
  return environ.substr(at + 9, environ.find('\0', at + 9) - at - 9);
}

// The display whose socket the process listens on, as /proc/net/unix lists the sockets; -1 for
// none.
long listening_display(pid_t pid) {
  std::vector<std::string> inodes;
  std::error_code e;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", e)) {
    const std::string link = std::filesystem::read_symlink(fd.path(), e).string();
    if (link.rfind("socket:[", 0) == 0) inodes.push_back(link.substr(8, link.size() - 9));
  }
  std::istringstream sockets(testsupport::read_file("/proc/net/unix"));
  const std::string prefix = "/tmp/.X11-unix/X";
  for (std::string line; std::getline(sockets, line);) {
    std::istringstream fields(line);
    std::string number, count, protocol, flags, type, state, inode, path;
    fields >> number >> count >> protocol >> flags >> type >> state >> inode >> path;
    if (flags == "00010000" && path.rfind(prefix, 0) == 0 &&
        std::find(inodes.begin(), inodes.end(), inode) != inodes.end()) {
      return std::atol(path.c_str() + prefix.size());
    }
  }
  return -1;
}

// Whether Xvfb still holds the descriptor it says its display on (-displayfd N), which it
// closes once it has said it.
bool yet_to_say_its_display(pid_t server) {
  const std::string cmdline =
      testsupport::read_file("/proc/" + std::to_string(server) + "/cmdline");
  const std::string option = std::string("-displayfd") + '\0';
  const size_t at = cmdline.find(option);
  if (at == std::string::npos) return false;
  const size_t from = at + option.size();
  const std::string fd = cmdline.substr(from, cmdline.find('\0', from) - from);
  std::error_code e;
  const std::string link =
      std::filesystem::read_symlink("/proc/" + std::to_string(server) + "/fd/" + fd, e).string();
  return link.rfind("pipe:", 0) == 0;
}

// A test program ended while its X server is still starting (on a busy machine that takes
// seconds, and Xvfb takes a SIGTERM only once it has started) leaves nothing either: the server
// is killed after the grace, before it has said its display, and its socket is found by the
// server's own. Here the server is held (SIGSTOP) as soon as it listens, before it says its
// display, and stays held: its keeper, beside the test program, meets it so.
TEST(XServer, ATestProgramEndedWhileItsServerStartsLeavesNothing) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    // The server may say its display before it is held: then it is tried again.
    bool held_in_time = false;
    for (int attempt = 0; attempt < 5 && !held_in_time; ++attempt) {
      testsupport::TempDir dir;
      const std::string mark = dir.path();
      const pid_t test_program =
          start_test_program(dir / "server", signal == SIGKILL ? 0 : signal, Before::kRuns, mark);
      ASSERT_GT(test_program, 0);
      pid_t server = 0;
      long display = -1;
      for (int i = 0; i < 30000 && display < 0; ++i) {
        if (server == 0) {
          for (const Seen& p : marked(mark)) {
            if (p.name == "Xvfb") server = p.pid;
          }
        }
        if (server != 0) display = listening_display(server);
        if (display < 0) usleep(1000);
      }
      if (server != 0) kill(server, SIGSTOP);
      held_in_time = server != 0 && yet_to_say_its_display(server);
      const pid_t keeper = server != 0 ? parent_of(server) : 0;
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
      const auto made = file_at(socket);
      kill(test_program, signal);
      int status = 0;
      EXPECT_TRUE(testsupport::reap_watched_group(test_program, &status))
          << "the test program did not end";
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      ASSERT_GE(display, 0) << "no server listened";
      kill(server, SIGSTOP);
      held_in_time =
          held_in_time && (!still_runs(server, "Xvfb") || yet_to_say_its_display(server));
      EXPECT_TRUE(ends(server, "Xvfb")) << "Xvfb " << server << " runs on";
      EXPECT_TRUE(ends(keeper, "test_e2e")) << "its keeper " << keeper << " runs on";
      EXPECT_NE(file_at(socket), made) << socket << " is still there";
    }
    EXPECT_TRUE(held_in_time) << "the server said its display each time before it was held";
  }
}

// A server that ends by itself as soon as it is asked to, before it has said its display (one
// still starting may), leaves its socket; the socket goes all the same, known by the server's
// listening on it before it was asked, however the test program ends: killed alone, killed with
// everything below it (ctest's time-out), or by a signal it takes. The stand-in server here
// listens and never says its display. A server that another test starts meanwhile takes another
// display, whose socket stays.
TEST(XServer, AServerThatEndsBeforeItSaysItsDisplayLeavesNoSocket) {
  const std::string stand_in = std::string(VELMORA_FAKES_DIR) + "/x_server_still_starting";
  enum End { kKilled, kKilledWithAllBelow, kTerminated };
  struct Case {
    const char* what;
    End end;
    bool another_server;  // started while the stand-in listens, as in a run of the whole suite
  };
  const Case cases[] = {
      {"killed", kKilled, false},
      {"killed with all below it", kKilledWithAllBelow, false},
      {"SIGTERM", kTerminated, false},
      {"killed, another server started meanwhile", kKilled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.another_server && !testsupport::xvfb_available()) continue;
    const End end = c.end;
    testsupport::TempDir dir;
    const std::string said = dir / "said";
    const pid_t test_program = testsupport::fork_watched_group();
    ASSERT_GE(test_program, 0);
    if (test_program == 0) {
      ::signal(SIGTERM, SIG_DFL);
      setenv("SAID", said.c_str(), 1);
      const testsupport::XServer x("640x480x24", false, true, stand_in.c_str());
      for (;;) pause();
    }
    pid_t server = 0;
    long display = -1;
    for (int i = 0; i < 6000 && server == 0; ++i) {
      std::istringstream(testsupport::read_file(said)) >> server >> display;
      if (server == 0) usleep(10 * 1000);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    const auto made = file_at(socket);
    const pid_t keeper = server != 0 ? parent_of(server) : 0;
    std::unique_ptr<testsupport::XServer> another;
    if (c.another_server && server != 0) {
      another = std::make_unique<testsupport::XServer>("640x480x24");
      EXPECT_TRUE(another->running()) << "the other server did not start";
      EXPECT_EQ(file_at(socket), made) << "the other server took " << socket;
    }
    if (end == kKilledWithAllBelow) {
      testsupport::kill_with_all_below(test_program);
    } else {
      kill(test_program, end == kKilled ? SIGKILL : SIGTERM);
    }
    int status = 0;
    EXPECT_TRUE(testsupport::reap_watched_group(test_program, &status))
        << "the test program did not end";
    ASSERT_GT(server, 0) << "the stand-in server did not listen";
    ASSERT_NE(made.first, 0u) << socket;
    EXPECT_TRUE(ends(server, "x_server_still_starting")) << "the server " << server << " runs on";
    EXPECT_TRUE(ends(keeper, "test_e2e")) << "its keeper " << keeper << " runs on";
    EXPECT_NE(file_at(socket), made) << socket << " is still there";
    if (another && another->running()) {
      const std::string others = "/tmp/.X11-unix/X" + another->display().substr(1);
      EXPECT_NE(file_at(others).first, 0u) << "the other server's " << others << " went";
    }
  }
}

// A test program ended while a game runs on an X server of the run's own, as the start-up tests
// run it (GameFolder::run_on_x_server), leaves nothing of the run: neither the game nor the
// server nor anything they started runs on, and the display's socket and lock are gone. That
// holds for one that is killed too, which no handler of its sees.
TEST(XServer, ATestProgramEndedDuringARunOnAnXServerLeavesNothing) {
  if (!testsupport::x_server_available()) GTEST_SKIP() << "no Xvfb";
  for (const int signal : {SIGKILL, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    testsupport::GameFolderOptions o;
    // Up once its first frame runs, and then for good.
    o.script =
        "  call write_private_profile_int(text\"run\", text\"up\", 1, file\"up.ini\")\n"
        "spin:\n"
        "  call wait_frame\n"
        "  jmp spin\n";
    const testsupport::GameFolder game(o);
    const std::string up = game.save() + "/UP.INI";
    const std::string mark = game.path();
    const pid_t test_program = testsupport::fork_watched_group();
    ASSERT_GE(test_program, 0);
    if (test_program == 0) {
      if (signal != SIGKILL) ::signal(signal, SIG_DFL);
      setenv(kMark, mark.c_str(), 1);
      game.run_on_x_server("1280x1024x24", {{"VELMORA_MSGBOX_ANSWERS", "7,7,7"}}, 120);
      _exit(0);
    }
    for (int i = 0; i < 6000 && !std::filesystem::exists(up); ++i) usleep(10 * 1000);
    // What it started below it and beside it (the run's runner, the server's keeper).
    std::vector<Seen> started = descendants_of(test_program);
    for (const Seen& p : marked(mark)) {
      for (const Seen& q : with_its_starter(p)) started.push_back(q);
    }
    std::string display;
    for (const Seen& p : started) {
      if (p.name == "Velmora") display = display_of(p.pid);
    }
    const std::string number = display.empty() ? "" : display.substr(1);
    const std::string socket = "/tmp/.X11-unix/X" + number, lock = "/tmp/.X" + number + "-lock";
    const auto made = file_at(socket);
    kill(test_program, signal);
    int status = 0;
    EXPECT_TRUE(testsupport::reap_watched_group(test_program, &status))
        << "the test program did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    ASSERT_TRUE(std::filesystem::exists(up)) << "the game did not start";
    ASSERT_FALSE(display.empty()) << "the game had no display";
    for (const Seen& p : started) {
      EXPECT_TRUE(ends(p)) << p.name << " " << p.pid << " runs on";
    }
    EXPECT_NE(file_at(socket), made) << socket << " is still there";
    const long lock_names = testsupport::x_lock_pid(std::atol(number.c_str()));
    for (const Seen& p : started) {
      EXPECT_NE(lock_names, p.pid) << lock << " is still there";
    }
  }
}

}  // namespace
