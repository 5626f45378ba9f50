#include "platform/zenity_box.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/end_signals.h"
#include "platform/program_start.h"
#include "platform/sleep.h"

namespace platform {
namespace {

// zenity's exit codes for its OK and Cancel buttons and for a box closed without a button,
// set through its environment: by default Cancel and Escape both give 1, as does a zenity that
// could not reach the display or lost it, which then is no answer of the player's.
constexpr int kOkCode = 10, kCancelCode = 11, kEscapeCode = 12;
const std::vector<std::string> kExitCodes = {"ZENITY_OK=10", "ZENITY_CANCEL=11", "ZENITY_ESC=12"};
// zenity's exit code for an error of its own (an option it could not read), which it gives
// before it shows anything.
constexpr int kOwnErrorCode = 255;

// UTF-8 locales to give zenity where the game's has another character set, the first one the
// machine has: C.UTF-8 is built into the C library on most machines.
const char* const kUtf8Locales[] = {"C.UTF-8", "en_US.UTF-8"};

// How often the wait looks whether the program is ending, and how long zenity is given to go
// when it is asked to.
constexpr int kLookMs = 50;
constexpr int kGoMs = 1000;

// Whether `name` (a locale name, or "" for the one the environment names) gives a locale this
// machine has whose character set is UTF-8. A program takes all the categories at its start, and
// where the machine lacks the locale of one of them it stays in the C locale.
bool utf8_locale(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, locale);
  const bool utf8 =
      codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  freelocale(locale);
  return utf8;
}

// zenity's environment over the game's: its exit codes, and a UTF-8 locale where the game's is
// not one. zenity reads its arguments in its locale's character set, and the game's texts are
// UTF-8: in the C locale (a remote session that sent no LANG, or one the machine lacks) it often
// takes the text for an option it cannot read and exits before it shows the box. A UTF-8 locale
// the player has is left as it is, with its translations.
std::vector<std::string> environment() {
  std::vector<std::string> entries = kExitCodes;
  if (utf8_locale("")) return entries;
  for (const char* name : kUtf8Locales) {
    if (utf8_locale(name)) {
      entries.push_back(std::string("LC_ALL=") + name);
      break;
    }
  }
  return entries;
}

const char* icon_name(uint32_t flags) {
  if (flags & SDL_MESSAGEBOX_ERROR) return "dialog-error";
  if (flags & SDL_MESSAGEBOX_WARNING) return "dialog-warning";
  return "dialog-information";
}

const char* label_of(const SDL_MessageBoxButtonData& button) {
  return button.text ? button.text : "";
}

// zenity's arguments for the box (see the header for the two layouts).
std::vector<std::string> arguments(const SDL_MessageBoxData& box, int default_index) {
  std::vector<std::string> args = {"--question",
                                   "--no-wrap",
                                   "--no-markup",
                                   "--icon-name",
                                   icon_name(box.flags),
                                   "--title",
                                   box.title ? box.title : "",
                                   "--text",
                                   box.message ? box.message : ""};
  const int n = box.numbuttons;
  const bool extras_only = default_index <= 0 || n < 2;
  const int extras = extras_only ? n : n - 2;
  if (extras_only) args.push_back("--switch");  // no OK and Cancel of zenity's own
  for (int i = 0; i < extras; ++i) {
    args.push_back("--extra-button");
    args.push_back(label_of(box.buttons[i]));
  }
  if (!extras_only) {
    args.push_back("--cancel-label");
    args.push_back(label_of(box.buttons[n - 2]));
    args.push_back("--ok-label");
    args.push_back(label_of(box.buttons[n - 1]));
    if (default_index == n - 2) args.push_back("--default-cancel");
  }
  return args;
}

int wait_for(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Ends zenity and waits for it: asked first, so that it takes its window away itself.
void end_zenity(int pid) {
  kill(pid, SIGTERM);
  for (int waited = 0; waited < kGoMs; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    sleep_ms(10);
  }
  kill(pid, SIGKILL);
  wait_for(pid);
}

bool ending_now(bool (*ending)()) {
  return end_signal_seen() || (ending && ending());
}

// The answer zenity gave: its printed label, or its exit code.
ZenityAnswer answer_of(const SDL_MessageBoxData& box, int default_index, int escape, int status,
                       std::string label, int* chosen, const char** why) {
  *chosen = escape;
  if (!WIFEXITED(status)) {
    *why = "zenity ended by a signal";
    return ZenityAnswer::kUnanswered;
  }
  while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.pop_back();
  const int n = box.numbuttons;
  for (int i = 0; i < n; ++i) {
    if (!label.empty() && label == label_of(box.buttons[i])) {
      *chosen = box.buttons[i].buttonid;
      return ZenityAnswer::kChosen;
    }
  }
  const int code = WEXITSTATUS(status);
  const bool extras_only = default_index <= 0 || n < 2;
  if (!extras_only && (code == kOkCode || code == 0)) {
    *chosen = box.buttons[n - 1].buttonid;
  } else if (!extras_only && code == kCancelCode) {
    *chosen = box.buttons[n - 2].buttonid;
  } else if (code == kOwnErrorCode) {
    *why = "zenity failed before it showed the box";
    return ZenityAnswer::kFailed;
  } else if (code != kEscapeCode && code != 0) {
    *why = "zenity ended without an answer";
    return ZenityAnswer::kUnanswered;
  }
  return ZenityAnswer::kChosen;
}

// Shows the box with the end watch open.
ZenityAnswer show(const SDL_MessageBoxData& box, int default_index, int escape, bool (*ending)(),
                  int* chosen, const char** why) {
  *chosen = escape;
  *why = "the game is ending";
  // Looked at with the watch open already, so that a signal just before the box is not missed.
  if (ending_now(ending)) return ZenityAnswer::kUnanswered;
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return ZenityAnswer::kNotStarted;
  const int pid = program_start("zenity", arguments(box, default_index), answer[1], environment());
  close(answer[1]);
  if (pid < 0) {
    close(answer[0]);
    return ZenityAnswer::kNotStarted;
  }
  std::string label;
  for (;;) {
    if (ending_now(ending)) {
      close(answer[0]);
      end_zenity(pid);
      *why = "the game is ending";
      return ZenityAnswer::kUnanswered;
    }
    pollfd p{answer[0], POLLIN, 0};
    if (poll(&p, 1, kLookMs) <= 0) continue;  // a signal, or nothing yet
    char buffer[512];
    const ssize_t n = read(answer[0], buffer, sizeof buffer);
    if (n > 0) {
      label.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(answer[0]);
  const ZenityAnswer got = answer_of(box, default_index, escape, wait_for(pid), label, chosen, why);
  if (got == ZenityAnswer::kUnanswered && ending_now(ending)) *why = "the game is ending";
  return got;
}

}  // namespace

ZenityAnswer zenity_box_show(const SDL_MessageBoxData& box, int default_index, int escape,
                             bool (*ending)(), int* chosen, const char** why) {
  end_signal_watch_begin();
  const ZenityAnswer answer = show(box, default_index, escape, ending, chosen, why);
  end_signal_watch_end();
  return answer;
}

}  // namespace platform
