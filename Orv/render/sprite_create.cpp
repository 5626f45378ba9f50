// Creating and releasing sprites.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Orv/core/error_report.h"
#include "Orv/core/handle_table.h"
#include "Orv/render/effects/fx_record.h"
#include "Orv/render/float_int.h"
#include "Orv/render/image/sprite_pictures.h"
#include "Orv/render/image/vkx_image.h"
#include "Orv/render/image_store.h"
#include "Orv/render/last_error.h"
#include "Orv/render/pixel_kernels.h"
#include "Orv/render/render_list.h"
#include "Orv/render/render_state.h"
#include "Orv/render/sprite.h"
#include "Orv/render/sprite_info_cache.h"
#include "orv/orv.h"

namespace {

// A file read whole must fit the work pool's scratch buffer.
constexpr size_t kLoadScratchBytes = 0x8000001;

// Sets the last error and returns the null handle, so every creator's failure path is a single
// expression. Each caller in this file passes kErrorInvalidHandle.
OrvHandle fail(uint32_t error) {
  orv_set_last_error(error);
  return 0;
}

// Keeps the set of live sprite ids that sprite_release_all walks. The set is guarded by
// sprites_mutex, not by the render-list lock, because sprite_new and sprite_discard take no
// render-list lock.
void track(OrvHandle id, bool alive) {
  RenderState& st = orv_render();
  std::lock_guard<std::mutex> lock(st.sprites_mutex);
  if (alive) {
    st.sprites.insert(id);
  } else {
    st.sprites.erase(id);
  }
}

}  // namespace

// The ids are copied out first and released only after the lock is dropped. OrvSpriteRelease calls
// track, which locks the non-recursive sprites_mutex again and erases from the same set. List 0 is
// passed because the release uses the sprite's own list.
void sprite_release_all() {
  std::vector<OrvHandle> ids;
  {
    RenderState& st = orv_render();
    std::lock_guard<std::mutex> lock(st.sprites_mutex);
    ids.assign(st.sprites.begin(), st.sprites.end());
  }
  for (OrvHandle id : ids) OrvSpriteRelease(0, id);
}

OrvSprite* sprite_from(OrvHandle sprite) {
  return orv_handles().get_as<OrvSprite>(sprite, HandleKind::kSprite);
}

// The record is placement-constructed in library memory, so it gets the member defaults. A handle
// is then registered for it. If the handle table refuses, the record is destroyed and freed and
// null is returned, so no record exists without an id. Only after that is it tracked.
OrvSprite* sprite_new(int32_t priority) {
  void* block = OrvMemoryAlloc(sizeof(OrvSprite), 1);
  if (!block) return nullptr;
  auto* sprite = new (block) OrvSprite;
  sprite->priority = priority;
  sprite->id = orv_handles().add(HandleKind::kSprite, sprite);
  if (!sprite->id) {
    sprite->~OrvSprite();
    OrvMemoryFree(block);
    return nullptr;
  }
  track(sprite->id, true);
  return sprite;
}

// Removes the id from the live set and the handle table before freeing, so lookups by that id find
// nothing afterwards. Whatever image the record holds goes with it.
void sprite_discard(OrvSprite* sprite) {
  if (!sprite) return;
  track(sprite->id, false);
  orv_handles().remove(sprite->id, HandleKind::kSprite);
  image_release(sprite->image);
  sprite->~OrvSprite();
  OrvMemoryFree(sprite);
}

// The list is stored before the insert so OrvSpriteRelease can find the owner. The node's user
// data is the sprite id, not a pointer, so the draw callback resolves it through the handle table.
// On false the sprite is already freed, and the caller must not touch the pointer.
bool sprite_insert(OrvSprite* sprite, OrvHandle list) {
  sprite->list = list;
  sprite->node = OrvRenderInsert(list, sprite->id, sprite_draw_callback, sprite->priority);
  if (!sprite->node) {
    sprite_discard(sprite);
    return false;
  }
  return true;
}

// Example: priority 100 with z 2.7 gives key 102, and z -0.5 gives 100, because truncation goes
// toward zero.
int32_t sprite_key(const OrvSprite* sprite) {
  return add_sat(sprite->priority, trunc_to_int(sprite->z));
}

OrvHandle sprite_create_from_bgra(OrvHandle list, int32_t width, int32_t height,
                                  const uint32_t* pixels, int32_t pitch, int32_t priority) {
  // The list is checked before a record is made, so a bad list costs nothing; every later failure
  // discards the record.
  if (!render_list_from(list)) return fail(kErrorInvalidHandle);
  OrvSprite* sprite = sprite_new(priority);
  if (!sprite) return fail(kErrorInvalidHandle);
  sprite->image = image_create_from_bgra(width, height, pixels, pitch, nullptr);
  if (!sprite->image) {
    sprite_discard(sprite);
    return fail(kErrorInvalidHandle);
  }
  sprite->width = sprite->cell_width = width;
  sprite->height = sprite->cell_height = height;
  sprite->rect = OrvRect{0, 0, width, height};
  return sprite_insert(sprite, list) ? sprite->id : fail(kErrorInvalidHandle);
}

extern "C" {

// The sides are checked by image_create. Width, height, cell size and rect all equal the image, so
// the one cell is the whole picture. The sprite starts hidden because visible defaults to 0.
OrvHandle OrvSpriteCreate(OrvHandle list, int32_t width, int32_t height, int32_t priority) {
  if (!render_list_from(list)) return fail(kErrorInvalidHandle);
  OrvSprite* sprite = sprite_new(priority);
  if (!sprite) return fail(kErrorInvalidHandle);
  sprite->image = image_create(width, height, "");
  if (!sprite->image) {
    sprite_discard(sprite);
    return fail(kErrorInvalidHandle);
  }
  sprite->width = sprite->cell_width = width;
  sprite->height = sprite->cell_height = height;
  sprite->rect = OrvRect{0, 0, width, height};
  return sprite_insert(sprite, list) ? sprite->id : fail(kErrorInvalidHandle);
}

OrvHandle OrvSpriteLoadMemory(OrvHandle list, const char* name, const void* data, uint32_t size,
                              int32_t priority) {
  if (!render_list_from(list) || !data) return fail(kErrorInvalidHandle);
  // The decoder is a hook of the render state. It is checked before any record is created, so a
  // missing decoder leaves nothing to discard.
  ImageDecoder decode = orv_render().decode_image;
  if (!decode) return fail(kErrorInvalidHandle);
  OrvSprite* sprite = sprite_new(priority);
  if (!sprite) return fail(kErrorInvalidHandle);
  DecodedImageInfo info;
  sprite->image = decode(name ? name : "", static_cast<const uint8_t*>(data), size, &info);
  if (!sprite->image) {
    error_report("error LoadMemory ");
    sprite_discard(sprite);
    return fail(kErrorInvalidHandle);
  }
  sprite->width = sprite->image->width;
  sprite->height = sprite->image->height;
  // With a header, the rect covers only the first cell while width and height stay the full image.
  // Example: a 256x64 sheet with 64x64 cells gets rect {0,0,64,64}.
  if (info.has_header) {
    sprite->x = static_cast<float>(info.x);
    sprite->y = static_cast<float>(info.y);
    sprite->cell_width = info.cell_width;
    sprite->cell_height = info.cell_height;
  } else {
    sprite->cell_width = sprite->width;
    sprite->cell_height = sprite->height;
  }
  sprite->rect = OrvRect{0, 0, sprite->cell_width, sprite->cell_height};
  return sprite_insert(sprite, list) ? sprite->id : fail(kErrorInvalidHandle);
}

OrvHandle OrvSpriteLoad(OrvHandle list, const char* path, int32_t priority) {
  if (!render_list_from(list) || !path) return fail(kErrorInvalidHandle);
  FileReader read = orv_render().read_file;
  if (!read) return fail(kErrorInvalidHandle);
  std::vector<uint8_t> bytes;
  // A reader result of 1 is success. -1 means too large and is reported first; any other value
  // fails silently. The size check also rejects a reader that returned more than the limit.
  int32_t got = read(path, &bytes, kLoadScratchBytes);
  if (got == -1) error_reportf(ErrorLog::kSkip, "error OrvSpriteLoad : file too large: %s", path);
  if (got != 1 || bytes.size() > kLoadScratchBytes) return fail(kErrorInvalidHandle);
  // A VKX file is a difference onto another picture, which it loads itself.
  OrvHandle id = vkx_is(bytes.data(), bytes.size())
                     ? SpriteLoadVkx(list, path, bytes.data(), bytes.size(), priority)
                     : OrvSpriteLoadMemory(list, path, bytes.data(),
                                           static_cast<uint32_t>(bytes.size()), priority);
  // Only a sprite that was actually made is cached, keyed by the path as given, with x and y
  // truncated to whole numbers.
  if (OrvSprite* s = sprite_from(id)) {
    sprite_info_cache_store(path, trunc_to_int(s->x), trunc_to_int(s->y), s->width, s->height,
                            s->cell_width, s->cell_height);
  }
  return id;
}

OrvHandle OrvSpriteCopy(OrvHandle list, OrvHandle source, const OrvRect* src_rect,
                        const OrvRect* dst_rect, int32_t priority) {
  OrvSprite* from = sprite_from(source);
  if (!render_list_from(list) || !from || !src_rect || !dst_rect) return fail(kErrorInvalidHandle);
  int32_t pitch = 0;
  const uint32_t* src_pixels = image_pixels(from->image, &pitch, nullptr);
  if (!src_pixels) return fail(kErrorInvalidHandle);
  // The source rectangle is read only where it lies inside the source image.
  int32_t l = std::max(src_rect->left, 0), t = std::max(src_rect->top, 0);
  int32_t r = std::min(src_rect->right, from->image->width);
  int32_t b = std::min(src_rect->bottom, from->image->height);
  int64_t dw = int64_t{dst_rect->right} - dst_rect->left;
  int64_t dh = int64_t{dst_rect->bottom} - dst_rect->top;
  // Widths are computed in 64 bits so right minus left cannot overflow. An empty clipped source or
  // an out-of-range destination fails before any record exists.
  if (r <= l || b <= t || dw < 1 || dh < 1 || dw > kMaxImageSide || dh > kMaxImageSide) {
    return fail(kErrorInvalidHandle);
  }
  int32_t sw = r - l, sh = b - t;
  // Example: a 32x32 source copied into a 64x16 destination gives rx 2 and ry 0.5. A 16x16 source
  // cell then becomes a 32x8 cell.
  float rx = static_cast<float>(dw) / static_cast<float>(sw);
  float ry = static_cast<float>(dh) / static_cast<float>(sh);

  OrvSprite* sprite = sprite_new(priority);
  if (!sprite) return fail(kErrorInvalidHandle);
  // Only place, z and rotation resolution are inherited. Colour, scale, rotation and visibility
  // keep the creation defaults.
  sprite->x = from->x;
  sprite->y = from->y;
  sprite->z = from->z;
  sprite->rotation_resolution = from->rotation_resolution;
  sprite->width = static_cast<int32_t>(dw);
  sprite->height = static_cast<int32_t>(dh);
  sprite->cell_width = trunc_to_int(static_cast<float>(from->cell_width) * rx);
  sprite->cell_height = trunc_to_int(static_cast<float>(from->cell_height) * ry);
  sprite->rect = OrvRect{0, 0, sprite->cell_width, sprite->cell_height};
  sprite->image = image_create(sprite->width, sprite->height, "");
  if (!sprite->image) {
    sprite_discard(sprite);
    return fail(kErrorInvalidHandle);
  }
  // The source rows lie pitch pixels apart, so they are packed into a buffer sw pixels wide, which
  // is the row length the scaler is given.
  std::vector<uint32_t> copy(static_cast<size_t>(sw) * sh);
  for (int32_t y = 0; y < sh; ++y) {
    std::memcpy(&copy[static_cast<size_t>(y) * sw], src_pixels + int64_t{t + y} * pitch + l,
                static_cast<size_t>(sw) * 4u);
  }
  int32_t dst_pitch = 0, dst_rows = 0;
  uint32_t* dst = image_pixels(sprite->image, &dst_pitch, &dst_rows);
  // Ratios of exactly 1 mean the destination is the same size as the source, so plain row copies
  // replace the scaler.
  if (rx == 1.0f && ry == 1.0f) {
    for (int32_t y = 0; y < sh; ++y) {
      std::memcpy(dst + int64_t{y} * dst_pitch, &copy[static_cast<size_t>(y) * sw],
                  static_cast<size_t>(sw) * 4u);
    }
  } else {
    scale_bilinear32(dst, dst_pitch, dst_rows, copy.data(), sw, sh, rx, ry);
  }
  return sprite_insert(sprite, list) ? sprite->id : fail(kErrorInvalidHandle);
}

OrvBool OrvSpriteRelease(OrvHandle list, OrvHandle handle) {
  (void)list;  // the sprite's own list is used; a sprite lives in exactly one
  // Under the render-list lock the handle is removed first, so every lookup from then on finds
  // nothing. Then the movie, the node, the effect, the backup and the image are freed, and the
  // record last.
  std::lock_guard<std::recursive_mutex> guard(orv_render().list_lock);
  OrvSprite* sprite = sprite_from(handle);
  if (!sprite) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  orv_handles().remove(handle, HandleKind::kSprite);
  track(handle, false);
  if (sprite->movie && orv_render().release_movie) {
    orv_render().release_movie(sprite->movie);
  }
  sprite->movie = nullptr;
  if (RenderList* owner = render_list_from(sprite->list)) render_node_remove(owner, sprite->id);
  fx_record_free(sprite->fx);
  sprite->fx = nullptr;
  if (sprite->backup) OrvMemoryFree(sprite->backup);
  sprite->backup = nullptr;
  image_release(sprite->image);
  sprite->image = nullptr;
  sprite->~OrvSprite();
  OrvMemoryFree(sprite);
  return 1;
}

// Entries are released from last to first, and zero entries are skipped. Each entry is zeroed even
// when its release failed. A null array returns 1, and a count of 0 or less returns 0. The result
// is 1 only when some release failed, the reverse of OrvSpriteRelease.
OrvBool OrvSpriteReleaseArray(OrvHandle list, OrvHandle* sprites, int32_t count) {
  if (!sprites) return 1;
  OrvBool any_failed = 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    if (!sprites[i]) continue;
    if (!OrvSpriteRelease(list, sprites[i])) any_failed = 1;
    sprites[i] = 0;
  }
  return any_failed;
}

}  // extern "C"
