// The GL peer's counters, kept in its record (gl_device.h) and handed out by
// gl_renderer_stats (gl_renderer.h).
#pragma once

#include <cstdint>

// Counters of the work done, for the benchmark and tests: texture uploads, draw calls and
// frames shown on the window (swaps) and frames drawn in part (only where they differ from the
// frame before) since open (or the last reset).
struct GlRendererStats {
  uint64_t uploads = 0;
  uint64_t draws = 0;
  uint64_t presents = 0;
  uint64_t partial_frames = 0;
};
