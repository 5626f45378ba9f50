// What each frame handed to the window changed, kept for the last few frames, so that a copy
// of an older frame (a hand-over store, the window's own pixels) is brought up to date by
// copying only the rectangles changed since.
//
// Frames are numbered from 1 as they are handed over; 0 stands for no frame (a store that
// holds nothing yet, a window whose pixels must be drawn whole). Not locked: PresentBuffer
// guards it with its mutex.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "orv/types.h"

class FrameChanges {
 public:
  // Forgets every frame (the next one handed over is numbered 1 again).
  void reset();
  // Records frame `serial` (the newest plus one) as changing `rects` (frame pixels), or all of
  // itself when rects is null.
  void add(uint64_t serial, const OrvRect* rects, int32_t count);
  // The newest frame recorded; 0 when none.
  uint64_t newest() const { return newest_; }
  // Appends to out what frames since + 1 .. upto changed. False when that is not known (since
  // is 0, a frame between is no longer kept, or one changed all of itself): everything then.
  bool since(uint64_t since, uint64_t upto, std::vector<OrvRect>* out) const;

 private:
  static constexpr size_t kKept = 8;
  struct Entry {
    uint64_t serial = 0;
    bool all = true;
    std::vector<OrvRect> rects;
  };
  std::array<Entry, kKept> entries_;
  uint64_t newest_ = 0;
};
