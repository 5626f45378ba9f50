// The text lines' words in the game's record, beside the text window (which the reset clears;
// these stay). Plain and valid when zero.
//
// Thread: the thread that runs the script.
#pragma once

#include <cstdint>

namespace engine {

struct VmContext;

// The operands of the line whose voice loads on the work thread (text_async.h), kept for the
// pending step that draws the line once the voice is there.
struct AsyncTextArgs {
  uint32_t voice;
  uint32_t name;
  uint32_t text;
  int32_t time;
  uint32_t mode;
};

struct TextLineWork {
  uint32_t bAsyncVoice;  // text_set_async_voice: the line voices load on the work thread
  char szSkipVoice[32];  // a voice passed over while skipping: the line still names it
  AsyncTextArgs asyncArgs;
};

TextLineWork& text_line_work(VmContext& vm);

}  // namespace engine
