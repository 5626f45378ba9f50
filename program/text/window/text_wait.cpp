/*
 * Drives a text line each frame from the window's mode word. text_update reads the input bits,
 * then either reveals the text through text_reveal_step, waits for a click, or waits for a timed
 * or auto delay through text_voice_wait. It ends the wait through end_wait or finish, which pops
 * the script point. The timing fields nTotalTime and dwStartTime are shared: text_set_reveal_time
 * sets them for the reveal, and text_click_wait_start sets them again for the auto delay.
 */
#include "text/window/text_wait.h"

#include <algorithm>
#include <cstddef>

#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/render/text_tips.h"
#include "text/sound/sound_state.h"
#include "text/window/reveal.h"
#include "text/window/text_settings.h"
#include "text/window/text_window.h"
#include "text/window/text_window_ops.h"
#include "text/window/text_window_seams.h"

namespace textwindow {
namespace {

using engine::kModeClickWait;
using engine::kModeEndNextUpdate;
using engine::kModeEndWithReveal;
using engine::kModeNoClickLine;
using engine::kModeNoWaitLine;
using engine::kModeReveal;
using engine::kModeRevealAtOnce;
using engine::kModeTimedWait;

constexpr uint32_t kMouseButton = 0x800000;
constexpr int32_t kSoftEdge = 64;

uint32_t now() {
  return orv.OrvClockGetTime();
}

// Makes a safe divisor: 0 or less gives 1, and larger values are capped at INT32_MAX.
int32_t at_least_one(int64_t n) {
  return n > 0 ? static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)) : 1;
}

// Saturates instead of wrapping when a 64-bit product does not fit.
int32_t clamp32(int64_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// A latched click counts only when the latch is on and the script thread id is 0.
bool latch_in_main(VmContext& vm) {
  return engine::advance_latch(vm).bEnabled && engine::script_thread_id(vm).load() == 0;
}

void apply(VmContext& vm, TextWindow& tw, int32_t distance) {
  reveal_apply(text_sprite(tw.lpMessage), tw.reveal, distance,
               engine::text_settings(vm).render.bFade != 0);
}

// A click on a button of the game does not advance the text.
uint32_t without_button_click(VmContext& vm, uint32_t input) {
  if (!(input & 8)) return input;
  // bKeyRelease chooses between key-release and key-press state. Only when the mouse bit is set
  // and a button is hit is bit 8 taken away.
  const uint32_t keys = button_run_words(vm).bKeyRelease ? engine::orv_input_key_pull()
                                                         : engine::orv_input_key_push();
  if ((keys & kMouseButton) && text_button_hit(vm)) input &= ~8u;
  return input;
}

// The end of a wait: the script goes on, the latch starts afresh.
bool end_wait(VmContext& vm) {
  // This always returns true, so callers can return its result as "the wait changed".
  text_wait_end(vm);
  engine::advance_latch(vm).bEnabled = 0;
  engine::advance_latch(vm).dwLatched = 0;
  engine::script_point_pop(vm);
  engine::neighbour_run(engine::neighbours.layers.action_clear_marked, vm);
  engine::tips_end_hook(vm);
  engine::vm_log(engine::kLogHistory, "*action_clear_reserve()");
  return true;
}

// The end of a wait that may have had a minimum length (wait_click with a time).
bool finish(VmContext& vm, TextWindow& tw) {
  // Zeroing the minimum wait keeps it from holding the next timed wait.
  tw.dwWaitTime = 0;
  tw.dwWaitStart = 0;
  return end_wait(vm);
}

}  // namespace

void text_w_reveal_done_set(TextWindow& tw) {
  tw.bEndOfText[0] = 1;
  tw.bEndOfText[1] = 1;
}

void text_set_reveal_time(VmContext& vm, TextWindow& tw, int32_t time) {
  tw.dwStartTime = now();
  if (time > 0) {
    tw.nTotalTime = time;
  } else if (time == 0) {
    // Example: rendered length 480, char size 24 and message speed 30 give 20 x 30 = 600 ms.
    const int64_t units = tw.nRenderedLength / at_least_one(tw.nCharSize);
    tw.nTotalTime = clamp32(units * engine::player_settings(vm).dwMessageSpeed);
  } else {
    // The negative time is stored as it is; text_update sees the at-once bit and forces input, so
    // the reveal completes in its first frame.
    tw.nTotalTime = time;
    tw.dwMode |= kModeRevealAtOnce;
  }
}

bool text_reveal_step(VmContext& vm, TextWindow& tw, uint32_t input) {
  const uint32_t latched = latch_in_main(vm) ? engine::advance_latch(vm).dwLatched : 0;
  const int64_t full = int64_t{tw.nRenderedLength} + kSoftEdge;
  if (latched == 0 && input == 0 &&
      (tw.nTime != 0 || engine::player_settings(vm).dwMessageSpeed != 0)) {
    // dwRevealOffset moves the start of the reveal, and unsigned arithmetic survives a clock wrap.
    const uint32_t elapsed = now() + tw.dwRevealOffset - tw.dwStartTime;
    const uint32_t total = static_cast<uint32_t>(tw.nTotalTime);
    const float f = total == 0
                        ? 0.0f
                        : static_cast<float>(std::min(elapsed, total)) / static_cast<float>(total);
    // Example: total 600 and elapsed 300 give f = 0.5, so full 544 becomes distance 272.
    apply(vm, tw, clamp32(static_cast<int64_t>(static_cast<float>(full) * f)));
    voice_call_end(vm);
    // Strictly greater: the frame where elapsed equals total draws the full text but does not yet
    // report completion.
    return total < elapsed;
  }
  // Any input, a latched click, or instant speed with no line time completes the reveal in this
  // frame.
  apply(vm, tw, clamp32(full));
  voice_call_end(vm);
  return true;
}

void text_click_wait_start(VmContext& vm) {
  TextWindow& tw = text_window(vm);
  if (tw.dwIcon < engine::kIconCount) {
    engine::TextIcon& icon = tw.icons[tw.dwIcon];
    if (engine::get_skip_state(vm) & 8) text_icon_animation_reset(icon);
    if (icon.lpImage && !tw.bExternal) text_icon_view(tw, tw.dwIcon, true);
  }
  tw.dwMode = (tw.dwMode & 0xFFFF0000u) | kModeClickWait;
  // A request made during the reveal is dropped, so it does not end the click wait that starts
  // now.
  tw.bAdvanceRequest = 0;
  const int64_t step =
      at_least_one(int64_t{tw.nCharSize} + engine::text_settings(vm).render.nPitch);
  tw.nTotalTime =
      clamp32((tw.nRenderedLength / step) * int64_t{engine::player_settings(vm).dwAutoSpeed} + 500);
  tw.dwStartTime = now();
}

void text_wait_end(VmContext& vm) {
  TextWindow& tw = text_window(vm);
  if (!(tw.dwMode & (kModeNoWaitLine | kModeNoClickLine)) && sound_state(vm).bVoiceCut) {
    voice_call_end(vm);
    line_voices_cut(vm);
  }
  if (tw.dwIcon != engine::kIconSkip) text_icon_view(tw, tw.dwIcon, false);
  voice_call_end(vm);
  tw.dwMode = 0;
}

uint32_t text_voice_wait(VmContext& vm, TextWindow& tw, uint32_t input) {
  const uint32_t e = now() - tw.dwStartTime;
  // The elapsed time is widened to 64 bits, so a negative nTotalTime counts as already over.
  const bool delay_over = int64_t{e} >= tw.nTotalTime;
  if (!engine::neighbour_ask(engine::neighbours.text.voice_any_playing, vm, false)) {
    // With no voice playing, the delay decides; before it is over, input passes through.
    return delay_over ? 1 : input;
  }
  if (input) return input;
  // A muted voice holds the wait only until the delay is over.
  if (delay_over && engine::neighbour_ask(engine::neighbours.text.voice_playing_muted, vm, false)) {
    return 1;
  }
  if (latch_in_main(vm) && (engine::get_skip_state(vm) & 8)) return 1;
  return 0;
}

bool text_update(VmContext& vm) {
  TextWindow& tw = text_window(vm);
  if (tw.dwMode == 0 || !tw.bVisible) return false;
  // A button click is removed before the input is used for anything else.
  uint32_t input = without_button_click(vm, engine::get_skip_state(vm));
  voice_call_end(vm);
  // Skip mode stops at text not read before; Ctrl does not.
  if ((input & 1) && !(input & 4) && engine::player_settings(vm).bSkipUnread == 0 &&
      tw.bRead == 0) {
    input &= ~1u;
  }
  if (tw.bAdvanceRequest) input |= 2;

  const uint32_t mode = tw.dwMode;
  // This mode ends on the next update. The tips hook runs only for lines that are neither no-wait
  // nor no-click.
  if (mode & kModeEndNextUpdate) {
    if (!(mode & (kModeNoWaitLine | kModeNoClickLine))) engine::tips_begin_hook(vm);
    return finish(vm, tw);
  }
  if (mode & kModeReveal) {
    if (mode & kModeRevealAtOnce) {
      input |= 1;
    } else if (mode & kModeNoWaitLine) {
      input = 0;  // a no-wait line runs its full time
    }
    if (text_reveal_step(vm, tw, input)) {
      if (mode & kModeEndWithReveal) return finish(vm, tw);
      if (mode & kModeNoWaitLine) {
        text_wait_end(vm);
        // The end-of-text flags are left unset while advance input is held.
        if (!(engine::get_skip_state(vm) & 8)) text_w_reveal_done_set(tw);
      } else if (mode & kModeNoClickLine) {
        text_wait_end(vm);
        // A no-click line ends without end_wait, so it pops its own script point.
        engine::script_point_pop(vm);
      } else {
        text_click_wait_start(vm);
        // With click advance on and advance input held, the new click wait ends in the same frame.
        if (tw.bClickAdvance && (engine::get_skip_state(vm) & 8)) {
          engine::tips_begin_hook(vm);
          return finish(vm, tw);
        }
      }
    }
    // Each reveal frame returns true, except during a no-wait line.
    if (!(mode & kModeNoWaitLine)) {
      engine::tips_begin_hook(vm);
      return true;
    }
    return false;
  }
  const bool auto_mode = machine(vm).run.bAuto != 0;
  if (mode & kModeTimedWait) {
    engine::tips_begin_hook(vm);
    // Outside auto mode only input can end the wait at once; otherwise the delay and voice test is
    // asked for again below.
    const uint32_t r = auto_mode ? text_voice_wait(vm, tw, input) : input;
    if (!r) {
      if (!text_voice_wait(vm, tw, input)) return false;
      // A minimum wait (dwWaitTime) holds even after the delay, unless any skip bit is set. For
      // example, a minimum of 1000 with 400 elapsed returns false.
      if (tw.dwWaitTime && now() - tw.dwWaitStart < tw.dwWaitTime &&
          engine::get_skip_state(vm) == 0) {
        return false;
      }
    }
    return finish(vm, tw);
  }
  if (mode & kModeClickWait) {
    engine::tips_begin_hook(vm);
    if (auto_mode) input = text_voice_wait(vm, tw, input);
    if (!input) return false;
    // A click wait ends through end_wait, which leaves dwWaitTime and dwWaitStart as they are.
    return end_wait(vm);
  }
  // A mode with none of the known bits changes nothing.
  return false;
}

}  // namespace textwindow
