// The software renderer's record of its frames (dib_frame.h says how they are drawn): a member
// of the renderer's own record, so it stands apart from the functions that use both.
#pragma once

#include <vector>

#include "Orv/render/sw/dib_damage.h"
#include "orv/base_types.h"

struct DibFrame {
  bool open = false;       // between the frame's clear and its end
  bool in_part = false;    // the open frame's requests wait for its end, to be drawn clipped
  bool whole_next = true;  // the next frame is drawn whole
  bool has_last = false;   // `last` is the frame the back buffer holds
  DibFrameLog now, last;
  std::vector<OrvRect> damage;  // what the last ended frame changed
  // The last ended frame is its clear colour alone and that clear is still unwritten (see
  // dib_frame_end): the back buffer holds it only once something settles it.
  bool one_colour = false;
};
