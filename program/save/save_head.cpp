/*
 * Reads what the slot queries show from a save image's head without checking the rest.
 * save_head_read decodes FixedHead and points the pixels into the caller's buffer, so that buffer
 * must outlive the SaveHead. save_head_user_word seeks past the thumbnail to one UserMemory word.
 */
#include "save/save_head.h"

#include <cstring>

#include "engine/save_block/save_stream.h"
#include "save/save_fixed.h"
#include "shared/byte_codec.h"

namespace save {

bool save_head_read(const uint8_t* data, size_t size, SaveHead* head) {
  codec::ByteReader in(data, size);
  FixedHead h;
  sync(in, h);
  head->dwLock = h.dwLock;
  head->dwTitle = h.dwTitle;
  if (in.failed() || !head_thumb_ok(h)) return false;
  const auto pixels = in.take(h.dwThumbSize);
  if (in.failed()) return false;
  const void* end = std::memchr(h.szSaveText, 0, sizeof h.szSaveText);
  head->text.assign(h.szSaveText,
                    end ? static_cast<const char*>(end) - h.szSaveText : sizeof h.szSaveText - 1);
  head->dwThumbWidth = h.dwThumbWidth;
  head->dwThumbHeight = h.dwThumbHeight;
  head->lpThumbPixels = pixels.data();
  return true;
}

bool save_head_user_word(const uint8_t* data, size_t size, int32_t index, uint32_t* word) {
  if (index < 0 || index >= 1024) return false;
  codec::ByteReader in(data, size);
  in.seek(kHeadThumbSize);
  const uint32_t bytes = in.u32();
  if (in.failed() || bytes > engine::kThumbMaxBytes) return false;
  // With S = 0 and index 3 the word is read at 4132 + 0 + 12 = 4144.
  in.seek(size_t{kHeadThumbPixels} + bytes + size_t{4} * static_cast<uint32_t>(index));
  *word = in.u32();
  return in.ok();
}

}  // namespace save
