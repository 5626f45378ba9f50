/*
 * Forwards each text-window call to its entry in the process-wide seam table; a null entry does
 * nothing, and a null button-hit entry answers false.
 */
#include "text/window/text_window_seams.h"

#include "text/window/text_window.h"

namespace textwindow {

// Process-wide, filled at start-up before the game's record exists (see the header).
TextWindowSeams text_window_seams{};

void voice_call_end(engine::VmContext& vm) {
  if (text_window_seams.voice_call_end) text_window_seams.voice_call_end(vm);
}

void line_voices_cut(engine::VmContext& vm) {
  if (text_window_seams.line_voices_cut) text_window_seams.line_voices_cut(vm);
}

bool text_button_hit(engine::VmContext& vm) {
  return text_window_seams.button_hit ? text_window_seams.button_hit(vm) : false;
}

void text_button_group_view(engine::VmContext& vm, engine::TextWindow& tw, bool on) {
  // Only the low 16 bits of dwButtonGroup name the group, so 0x00010003 gives group 3; a value of
  // 16 or more stops here and the table is not consulted.
  const uint32_t group = tw.dwButtonGroup & 0xFFFF;
  if (group >= 16) return;
  if (text_window_seams.button_group_view) text_window_seams.button_group_view(vm, group, on);
}

void text_button_group_styles(engine::VmContext& vm, engine::TextWindow& tw) {
  if ((tw.dwButtonGroup & 0xFFFF) >= 16) return;
  if (text_window_seams.button_group_styles) text_window_seams.button_group_styles(vm, tw);
}

}  // namespace textwindow
