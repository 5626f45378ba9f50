// The GL peer's record of its frames (gl_frame.h says how they are drawn and shown): a member
// of the peer's record (gl_device.h), so it stands apart from the functions that use both.
#pragma once

#include <cstdint>
#include <vector>

#include "Orv/render/sw/dib_damage.h"
#include "orv/base_types.h"

// One request of a frame and what drawing it answered.
struct GlFrameOp {
  DibOp op;
  int32_t result = 0;
};

struct GlFrame {
  bool open = false;       // between the frame's clear and its present
  bool held = false;       // the open frame matches the last so far and nothing is drawn yet
  bool whole_next = true;  // the next frame is drawn as it comes
  bool has_last = false;   // the game target holds the frame `last`
  uint32_t clear_now = 0, clear_last = 0;
  std::vector<GlFrameOp> now, last;
  // What the window shows: nothing known (false) until a present, else the drawable's size,
  // the picture's place in it and the RenderState::window_lost count it was shown at.
  bool shown = false;
  int32_t shown_w = 0, shown_h = 0;
  OrvRect shown_area{};
  uint32_t shown_lost = 0;
};
