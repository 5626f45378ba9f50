// The record of the running screen transition and the callback type of its drawing: what the
// transition's exports (screen_transition.h) and the drawing of each type (transition_types.h)
// both work on, kept apart from either so that neither needs the other's header.
#pragma once

#include <cstdint>
#include <vector>

#include "orv/types.h"

struct ImageObject;
struct ScreenTransition;

// Draws one frame of a transition; 1 when it has shown its last picture.
using TransitionCallback = int32_t (*)(ScreenTransition* t);

struct ScreenTransition {
  bool started = false;  // set by the callback's first call
  int32_t running = 0;
  int32_t enabled = 1;
  int32_t skippable = 0;
  OrvHandle wait_task = 0;
  TransitionCallback callback = nullptr;
  uint32_t colour = 0xFFFFFFFFu;
  int32_t duration = 0;  // ms
  uint32_t start_time = 0;
  int32_t type = -1;
  int32_t x = 0, y = 0;
  // The effect surface, the capture's size: the game size, each side raised to a power of two
  // while images are stored in power-of-two sizes (OrvSetPow); set by the reset. The game
  // picture lies in its top-left corner.
  int32_t width = 0, height = 0;
  ImageObject* capture = nullptr;
  // State of the types that keep some between frames.
  bool recaptured = false;      // mosaic: the new scene was captured
  ImageObject* mask = nullptr;  // mask wipe: the decoded mask
  std::vector<uint32_t> saved;  // mosaic: the capture kept while it is pixelated
  std::vector<uint32_t> small;  // mosaic: the capture scaled down
};
