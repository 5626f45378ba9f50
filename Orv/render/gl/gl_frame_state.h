// The GL peer's record of its frames (gl_frame.h says how they are drawn and shown): a member
// of the peer's record (gl_device.h), so it stands apart from the functions that use both.
#pragma once

#include <cstdint>
#include <vector>

#include "Orv/render/sw/dib_damage.h"
#include "orv/base_types.h"

struct GlFrame {
  bool open = false;       // between the frame's clear and its present
  bool held = false;       // the open frame is recorded only, nothing of it drawn yet
  bool matched = false;    // a held frame's requests so far are the last frame's
  bool whole_next = true;  // the next frame is drawn as it comes
  bool has_last = false;   // the game target holds the frame `last`
  // The frames' requests, and what drawing each answered (a request recorded and not drawn
  // yet answers what drawing it will).
  DibFrameLog now, last;
  std::vector<int32_t> now_results, last_results;
  std::vector<OrvRect> damage;  // where a frame drawn in part differs from the last
  // While a frame is drawn in part: the rectangle of the game target drawn now. Every draw
  // into the game target stays inside it (gl_scissor_frame, gl_scissor_box).
  bool clipping = false;
  OrvRect clip{};
  // What the window shows: nothing known (false) until a present, else the drawable's size,
  // the picture's place in it and the RenderState::window_lost count it was shown at.
  bool shown = false;
  int32_t shown_w = 0, shown_h = 0;
  OrvRect shown_area{};
  uint32_t shown_lost = 0;
};
