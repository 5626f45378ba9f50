/*
 * Wraps Linux calls (sysinfo, statvfs, uname, getifaddrs, getenv, getpid) and SDL's queries into
 * the values the script's system queries report. Each function stands alone and shares no state
 * with the others. `shell_open` starts xdg-open through program_start and reaps it on a detached
 * thread.
 */
#include "platform/system_query.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/program_start.h"
#include "platform/sjis.h"

namespace platform {

bool memory_status(MemoryStatus* status) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  // sysinfo counts memory in units of `mem_unit` bytes; a unit of 0 is taken as 1.
  const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  status->total_physical = info.totalram * unit;
  // Buffers count as available. Example: 8 GiB total with 2 GiB free plus buffers gives a load of
  // 100 - 25 = 75.
  status->available_physical = (info.freeram + info.bufferram) * unit;
  // The page-file figures are RAM plus swap.
  status->total_page_file = (info.totalram + info.totalswap) * unit;
  status->available_page_file = (info.freeram + info.bufferram + info.freeswap) * unit;
  status->load_percent =
      status->total_physical
          ? static_cast<uint32_t>(100 - status->available_physical * 100 / status->total_physical)
          : 0;
  status->total_virtual = uint64_t{1} << 47;
  status->available_virtual = uint64_t{1} << 47;
  return true;
}

bool disk_space(const std::string& utf8_path, DiskSpace* space) {
  struct statvfs fs {};
  if (utf8_path.empty() || statvfs(utf8_path.c_str(), &fs) != 0) return false;
  // `f_frsize` is the unit that the block counts use; `f_bsize` serves when it is 0.
  const uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  // `f_bavail` leaves out blocks reserved for the superuser, so `free_to_caller` can be below
  // `total_free`.
  space->free_to_caller = uint64_t{fs.f_bavail} * unit;
  space->total = uint64_t{fs.f_blocks} * unit;
  space->total_free = uint64_t{fs.f_bfree} * unit;
  return true;
}

bool kernel_version(KernelVersion* version) {
  struct utsname name {};
  if (uname(&name) != 0) return false;
  unsigned a = 0, b = 0, c = 0;
  // The sscanf result is not checked, so fields it cannot read stay 0: "6.1-rc2" gives 6.1.0. Once
  // uname succeeds the function returns true.
  std::sscanf(name.release, "%u.%u.%u", &a, &b, &c);
  *version = KernelVersion{a, b, c};
  return true;
}

bool local_network_up() {
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  // Stops at the first up, non-loopback interface that has an IPv4 or IPv6 address; other
  // families, such as link-layer entries, do not count.
  for (struct ifaddrs* i = list; i && !up; i = i->ifa_next) {
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    const int family = i->ifa_addr->sa_family;
    up = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

std::string temp_folder_sjis() {
  const char* env = std::getenv("TMPDIR");
  // An empty TMPDIR is treated as unset.
  std::string folder = env && *env ? env : "/tmp";
  std::string sjis = utf8_to_sjis_path(folder);
  for (char& c : sjis) {
    // A Shift-JIS trail byte is never 0x2F, so only real separators are changed.
    if (c == '/') c = '\\';
  }
  // The separator is added only when missing: "/tmp/" becomes "\tmp\", not "\tmp\\".
  if (sjis.empty() || sjis.back() != '\\') sjis.push_back('\\');
  return sjis;
}

bool test_switch_on(const char* name) {
  const char* value = std::getenv(name);
  // "", "0" and "0x" all read as off; "1", "yes" and any other first character read as on.
  return value && *value && *value != '0';
}

uint32_t process_id() {
  return static_cast<uint32_t>(getpid());
}

int touch_device_count() {
  // Before video is initialised this returns 0 without asking SDL.
  return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumTouchDevices() : 0;
}

bool desktop_available() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool shell_open(const std::string& utf8_target) {
  if (utf8_target.empty()) return false;
  // No stdout redirection and no extra variables: the opener inherits the game's output and
  // environment.
  const int pid = program_start("xdg-open", {utf8_target});
  if (pid < 0) return false;
  // Reap the opener in the background so that no zombie stays behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace platform
