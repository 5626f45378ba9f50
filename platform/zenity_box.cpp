#include "platform/zenity_box.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/program_start.h"

namespace platform {
namespace {

const char* icon_name(uint32_t flags) {
  if (flags & SDL_MESSAGEBOX_ERROR) return "dialog-error";
  if (flags & SDL_MESSAGEBOX_WARNING) return "dialog-warning";
  return "dialog-information";
}

// Everything the program writes to `fd` until it closes it.
std::string read_all(int fd) {
  std::string out;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return out;
    }
  }
}

}  // namespace

bool zenity_box_show(const SDL_MessageBoxData& box, int escape, int* chosen) {
  // A question whose buttons print their labels: zenity's own OK and Cancel are left out, so
  // that every box shows exactly its buttons, whatever their number.
  std::vector<std::string> args = {"--question",  "--switch",
                                   "--no-wrap",   "--no-markup",
                                   "--icon-name", icon_name(box.flags),
                                   "--title",     box.title ? box.title : "",
                                   "--text",      box.message ? box.message : ""};
  for (int i = 0; i < box.numbuttons; ++i) {
    args.push_back("--extra-button");
    args.push_back(box.buttons[i].text ? box.buttons[i].text : "");
  }
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return false;
  const int pid = program_start("zenity", args, answer[1]);
  close(answer[1]);
  if (pid < 0) {
    close(answer[0]);
    return false;
  }
  std::string label = read_all(answer[0]);
  close(answer[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) >= 128) return false;
  while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.pop_back();
  *chosen = escape;
  for (int i = 0; i < box.numbuttons; ++i) {
    if (box.buttons[i].text && label == box.buttons[i].text) *chosen = box.buttons[i].buttonid;
  }
  return true;
}

}  // namespace platform
