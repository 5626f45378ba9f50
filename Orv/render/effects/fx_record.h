// An effect blend's record (fx_blend.h says what a blend does): where it stands, when it
// started, and its parameter blocks. A sprite makes its record on first use and the render
// state holds the full-screen one; whoever holds one frees it with fx_record_free.
#pragma once

#include <cstdint>

struct FxRecord {
  int32_t reverse = 0;
  uint32_t start = 0;
  uint32_t duration = 0;
  int32_t state = 0;            // 0 off, 1 forward, 2 reverse
  int32_t type = 0;             // 0 raster wave, 1 radial blur, 2 nothing
  uint32_t* target = nullptr;   // the caller's block (three words for types 0 and 1)
  uint32_t* current = nullptr;  // this frame's block
};

// Frees the record's two blocks (library memory blocks, OrvMemoryAlloc); the record stays.
void fx_record_free_blocks(FxRecord* record);
// Frees the record and its blocks. Null does nothing.
void fx_record_free(FxRecord* record);
