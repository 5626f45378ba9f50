#include "Orv/core/window/input_script.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "Orv/core/widgets/widgets.h"
#include "Orv/core/window/app_messages.h"
#include "Orv/core/window/process.h"
#include "platform/input_script.h"
#include "platform/window.h"

namespace {

struct InputScript {
  bool active = false;
  std::vector<platform::InputStep> steps;  // read once, then only read
  // Game thread.
  size_t next = 0;
  uint32_t frame = 0;
  uint32_t keys = 0;
  // Frames whose steps have begun: a typing step of an earlier frame is due.
  std::atomic<uint32_t> begun{0};
  // The first step not typed yet (typing steps only; written on the window thread).
  std::atomic<size_t> next_typed{0};
  bool typing = false;  // window thread: typing now (what it types cannot type again)
};

InputScript& script() {
  static InputScript s;
  static std::once_flag read;
  std::call_once(read, [] { s.active = platform::input_script_from_environment(&s.steps); });
  return s;
}

int32_t scale(int32_t v, int32_t to, int32_t from) {
  return from > 0 ? static_cast<int32_t>(int64_t{v} * to / from) : v;
}

// The first typing step at or after `from`, or the end.
size_t typing_step(const InputScript& s, size_t from) {
  while (from < s.steps.size() && !s.steps[from].typing) ++from;
  return from;
}

bool typing_due(const InputScript& s) {
  const size_t i = typing_step(s, s.next_typed.load());
  return i < s.steps.size() && s.steps[i].frame < s.begun.load();
}

void handle(const platform::WindowEvent& ev) {
  if (orv_process().window_event) orv_process().window_event(ev);
}

void press(uint32_t vk, bool alt = false) {
  platform::WindowEvent ev;
  ev.vk = vk;
  ev.alt = alt;
  ev.kind = platform::WindowEventKind::kKeyDown;
  handle(ev);
  ev.kind = platform::WindowEventKind::kKeyUp;
  handle(ev);
}

void type_on_window(void*) {
  input_script_type();
}

// A key pressed with Alt held on the window, its virtual key in place of the pointer.
void alt_key_on_window(void* vk) {
  press(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vk)), true);
}

}  // namespace

bool input_script_step(InputState& in, const InputFrame& f) {
  InputScript& s = script();
  if (!s.active) return false;
  uint32_t alt_pressed = 0;  // Enter and F4, when newly pressed with Alt held
  while (s.next < s.steps.size() && s.steps[s.next].frame <= s.frame) {
    const platform::InputStep& step = s.steps[s.next++];
    if (step.typing) continue;  // typed on the window thread
    if (step.keys & kKeyAlt) alt_pressed |= step.keys & ~s.keys & (kKeyEnter | kKeyF4);
    s.keys = step.keys;
    if (!step.move) continue;
    const int32_t px = f.full_screen ? f.rect_left + scale(step.x, f.rect_width, f.screen_width)
                                     : scale(step.x, f.client_width, f.screen_width);
    const int32_t py = f.full_screen ? f.rect_top + scale(step.y, f.rect_height, f.screen_height)
                                     : scale(step.y, f.client_height, f.screen_height);
    in.cursor_x = in.client_origin_x + px;
    in.cursor_y = in.client_origin_y + py;
  }
  s.begun.store(++s.frame);
  // Alt+Enter and Alt+F4 are the window's keys as well as the game's: its procedure asks for
  // the window-mode switch or to close, which the game's key word never carries. Pressed by a
  // step, they go there too. The switch request that Alt+Enter posts to this thread is taken
  // before this frame samples the input (the caller does it): the keyboard's arrives together
  // with its Enter, so a game that handles the request does nothing else in that frame and
  // does not take the Enter for a pick. Alt+F4 is only posted, so that its question holds the
  // game's frames no more than the keyboard's does.
  const auto call = reinterpret_cast<uintptr_t>(&alt_key_on_window);
  if (alt_pressed & kKeyEnter) window_send(kWndCall, call, kVkReturn);
  if (alt_pressed & kKeyF4) window_post(kWndCall, call, kVkF4);
  // Typed before this frame samples the input, so that the script sees the text; the keys a
  // typing step presses reach the game's key word only through the steps' KEYS.
  if (typing_due(s)) window_send(kWndCall, reinterpret_cast<uintptr_t>(&type_on_window), 0);
  in.keys_down = s.keys;
  return (alt_pressed & kKeyEnter) != 0;
}

void input_script_type() {
  InputScript& s = script();
  if (!s.active || s.typing) return;
  s.typing = true;
  while (typing_due(s) && widgets_text_wanted()) {
    const size_t i = typing_step(s, s.next_typed.load());
    // Marked typed only once it is: a game thread that looks meanwhile still sees it due, and
    // its send is served after this.
    for (const platform::TypedPiece& piece : s.steps[i].typed) {
      if (piece.vk) {
        press(piece.vk);
        continue;
      }
      platform::WindowEvent ev;
      ev.kind = platform::WindowEventKind::kTextInput;
      ev.text = piece.text;
      handle(ev);
    }
    s.next_typed.store(i + 1);
  }
  s.typing = false;
}
