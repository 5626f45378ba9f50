#include "platform/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/end_signals.h"
#include "platform/sjis.h"
#include "platform/zenity_box.h"

namespace platform {
namespace {

std::atomic<uint32_t> g_window_id{0};
std::atomic<int32_t (*)()> g_ending{nullptr};
std::mutex g_injected_mutex;
std::string g_injected_list;  // the list the count belongs to
int g_injected_next = 0;

// The next injected answer, or 0 when none is left (or none was given); *injected tells
// whether the environment injects answers at all.
int next_injected_answer(bool* injected) {
  const char* list = std::getenv("VELMORA_MSGBOX_ANSWERS");
  *injected = list != nullptr;
  if (!list) return 0;
  int wanted;
  {
    std::lock_guard<std::mutex> lock(g_injected_mutex);
    if (g_injected_list != list) {
      g_injected_list = list;
      g_injected_next = 0;
    }
    wanted = g_injected_next++;
  }
  const char* p = list;
  for (int i = 0; i < wanted; ++i) {
    p = std::strchr(p, ',');
    if (!p) return 0;
    ++p;
  }
  return std::atoi(p);
}

int default_button(uint32_t style) {
  int index = (style & kMbDefButton3) ? 2 : (style & kMbDefButton2) ? 1 : 0;
  switch (style & 0xF) {
    case kMbOkCancel:
      return index == 0 ? kIdOk : kIdCancel;
    case kMbYesNo:
      return index == 0 ? kIdYes : kIdNo;
    case kMbYesNoCancel:
      return index == 0 ? kIdYes : index == 1 ? kIdNo : kIdCancel;
    default:
      return kIdOk;
  }
}

// The answer of a box turned away without a button: the one that goes on as if it had not
// been asked.
int escape_button(uint32_t style) {
  switch (style & 0xF) {
    case kMbOkCancel:
    case kMbYesNoCancel:
      return kIdCancel;
    case kMbYesNo:
      return kIdNo;
    default:
      return kIdOk;
  }
}

const char* button_name(int id) {
  switch (id) {
    case kIdOk:
      return "OK";
    case kIdCancel:
      return "Cancel";
    case kIdYes:
      return "Yes";
    case kIdNo:
      return "No";
    default:
      return "?";
  }
}

// The game's window, where SDL's box for it can draw the text (see the header).
SDL_Window* box_parent() {
  const uint32_t id = g_window_id.load();
  if (id == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
  return SDL_GetWindowFromID(id);
}

bool program_ending() {
  int32_t (*ending)() = g_ending.load();
  return ending && ending() != 0;
}

// A question nobody answered: the answer taken goes beside its text on stderr. `what` says
// what became of the box.
int answer_unasked(const std::string& caption, uint32_t style, int answer, const char* what,
                   const char* why) {
  if ((style & 0xF) != kMbOk) {
    std::fprintf(stderr, "[%s] %s (%s); the answer taken is %s\n", caption.c_str(), what, why,
                 button_name(answer));
  }
  return answer;
}

constexpr char kNotShown[] = "no message box could be shown";
constexpr char kClosed[] = "the message box went without an answer";

}  // namespace

void message_box_set_window(uint32_t sdl_window_id) {
  g_window_id.store(sdl_window_id);
}

void message_box_set_end_watch(int32_t (*ending)()) {
  g_ending.store(ending);
}

void message_box_answers_restart() {
  std::lock_guard<std::mutex> lock(g_injected_mutex);
  g_injected_next = 0;
}

bool display_available() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
    return false;
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

int message_box(const char* text, const char* caption, uint32_t style, int answer_without_display) {
  std::string utf8_text = sjis_to_utf8_lossy(text ? text : "");
  std::string utf8_caption = sjis_to_utf8_lossy(caption ? caption : "");
  std::fprintf(stderr, "[%s] %s\n", utf8_caption.c_str(), utf8_text.c_str());

  int fallback = answer_without_display ? answer_without_display : default_button(style);
  bool injected = false;
  if (int answer = next_injected_answer(&injected)) return answer;
  if (injected)
    return answer_unasked(utf8_caption, style, fallback, kNotShown, "no injected answer left");
  if (!display_available())
    return answer_unasked(utf8_caption, style, fallback, kNotShown, "no display");

  std::vector<SDL_MessageBoxButtonData> buttons;
  auto add = [&](int id, const char* label) {
    SDL_MessageBoxButtonData b{};
    b.buttonid = id;
    b.text = label;
    buttons.push_back(b);
  };
  switch (style & 0xF) {
    case kMbOkCancel:
      add(kIdOk, "OK");
      add(kIdCancel, "Cancel");
      break;
    case kMbYesNo:
      add(kIdYes, "Yes");
      add(kIdNo, "No");
      break;
    case kMbYesNoCancel:
      add(kIdYes, "Yes");
      add(kIdNo, "No");
      add(kIdCancel, "Cancel");
      break;
    default:
      add(kIdOk, "OK");
      break;
  }
  const int def = default_button(style);
  const int escape = escape_button(style);
  int default_index = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    SDL_MessageBoxButtonData& b = buttons[i];
    if (b.buttonid == def) {
      b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      default_index = static_cast<int>(i);
    }
    if (b.buttonid == escape) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  SDL_MessageBoxData data{};
  uint32_t icon = style & 0xF0;
  data.flags = icon == kMbIconHand          ? SDL_MESSAGEBOX_ERROR
               : icon == kMbIconExclamation ? SDL_MESSAGEBOX_WARNING
                                            : SDL_MESSAGEBOX_INFORMATION;
  data.title = utf8_caption.c_str();
  data.message = utf8_text.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  // An end asked before or while the box is up (a signal, the player's confirmed close) is not
  // held up by a question: the box goes, or never shows, and the question is taken as turned
  // away; SDL's box is then not tried either.
  int chosen = 0;
  const char* why = "";
  switch (zenity_box_show(data, default_index, escape, program_ending, &chosen, &why)) {
    case ZenityAnswer::kChosen:
      return chosen;
    case ZenityAnswer::kUnanswered:
      return answer_unasked(utf8_caption, style, escape, kClosed, why);
    case ZenityAnswer::kNotStarted:
      break;
    case ZenityAnswer::kFailed:
      // Nothing was shown: the player is asked all the same, by SDL's box.
      std::fprintf(stderr, "[%s] %s; SDL's own box is tried instead\n", utf8_caption.c_str(), why);
      break;
  }
  data.window = box_parent();
  broken_pipe_as_error();  // the box speaks to the display's server, which may end meanwhile
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    const std::string why = SDL_GetError();
    return answer_unasked(utf8_caption, style, fallback, kNotShown,
                          why.empty() ? "SDL failed" : why.c_str());
  }
  return chosen > 0 ? chosen : escape;
}

}  // namespace platform
