/*
 * Keeps the changed rectangles of the last eight frames in a ring indexed by serial modulo eight.
 * The since method gathers what followed a frame, and fails when a slot was overwritten or changed
 * everything.
 */
#include "Orv/core/window/frame_changes.h"

void FrameChanges::reset() {
  for (Entry& e : entries_) {
    e.serial = 0;
    e.all = true;
    e.rects.clear();
  }
  newest_ = 0;
}

void FrameChanges::add(uint64_t serial, const OrvRect* rects, int32_t count) {
  Entry& e = entries_[serial % kKept];
  e.serial = serial;
  e.all = rects == nullptr;
  e.rects.assign(rects, rects + (rects && count > 0 ? count : 0));
  newest_ = serial;
}

bool FrameChanges::since(uint64_t since, uint64_t upto, std::vector<OrvRect>* out) const {
  // For example, since 3 and upto 12 span nine frames, which is more than the eight slots.
  if (since == 0 || since > upto || upto - since > kKept) return false;
  for (uint64_t s = since + 1; s <= upto; ++s) {
    const Entry& e = entries_[s % kKept];
    // A mismatched serial means a later frame reused the slot: frame 10 overwrites frame 2.
    if (e.serial != s || e.all) return false;
    out->insert(out->end(), e.rects.begin(), e.rects.end());
  }
  return true;
}
