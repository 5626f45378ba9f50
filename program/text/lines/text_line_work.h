// The text lines' words in the game's record, beside the text window (which the reset clears;
// these stay). Plain and valid when zero.
#pragma once

#include <cstdint>

namespace engine {

struct VmContext;

struct TextLineWork {
  uint32_t bAsyncVoice;  // text_set_async_voice: the line voices load on the work thread
  char szSkipVoice[32];  // a voice passed over while skipping: the line still names it
};

TextLineWork& text_line_work(VmContext& vm);

}  // namespace engine
