/*
 * Keeps every image's pixels in a table of slots guarded by the pool's mutex, with the free slot
 * indexes held as a min-heap so each creation takes the lowest free index. image_create allocates
 * zeroed storage, rounded up to powers of two while pow2 is set, raises the slot's revision and
 * returns an ImageObject that points at the slot. image_release drops the slot's count and, at
 * zero, frees the storage and puts the index back on the heap. An empty table gets 256 slots on
 * first use; image_pool_init replaces the whole table.
 */
#include "Orv/render/image_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace {

ImagePool& pool() {
  return orv_image_pool();
}

// Smallest power of two not below v, found by doubling from 1: 300 passes 1, 2, …, 256 and stops
// at 512, and v <= 1 gives 1. Callers pass sides of at most kMaxImageSide (2^14), so the doubling
// stays within int32.
int32_t next_pow2(int32_t v) {
  int32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Called with the pool mutex held. It resets the slot to the free state (null buffer, refcount 0,
// empty name) and keeps only its revision.
void free_storage(SurfaceSlot& slot) {
  if (slot.buffer) {
    std::free(slot.buffer->pixels);
    delete slot.buffer;
  }
  // The revision outlives the picture: the next image in the slot counts on from it, so that
  // a texture cached for this one (freed storage is often handed out again at the same
  // address) is seen as stale until the cache drops it.
  const uint32_t revision = slot.revision;
  slot = SurfaceSlot{};
  slot.revision = revision;
}

// Every slot free: indexes 0..n-1 in ascending order already form a valid min-heap.
void reset_free_slots(ImagePool& p) {
  p.free_slots.resize(p.slots.size());
  for (size_t i = 0; i < p.slots.size(); ++i) p.free_slots[i] = static_cast<int32_t>(i);
}

// Used by image_pool_size and image_create, so a table that nothing sized yet is filled on first
// use.
void ensure_pool(ImagePool& p) {
  if (!p.slots.empty()) return;
  p.slots.resize(256);
  reset_free_slots(p);
}

}  // namespace

// The earlier pool is torn down first under its own lock, and then the lock is taken again. A
// count of zero or below makes an empty table. On bad_alloc both vectors are left empty and used
// is 0.
void image_pool_init(int32_t slot_count) {
  image_pool_uninit();
  ImagePool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.used = 0;
  try {
    p.slots.assign(static_cast<size_t>(slot_count > 0 ? slot_count : 0), SurfaceSlot{});
    reset_free_slots(p);
  } catch (const std::bad_alloc&) {
    p.slots.clear();  // the size checks of the system initialisation report it
    p.free_slots.clear();
  }
}

void image_pool_uninit() {
  ImagePool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  // Free slots have a null buffer, so for them free_storage only resets the fields.
  for (SurfaceSlot& slot : p.slots) free_storage(slot);
  p.slots.clear();
  p.free_slots.clear();
  p.used = 0;
}

int32_t image_pool_used() {
  std::lock_guard<std::mutex> lock(pool().mutex);
  return pool().used;
}

int32_t image_pool_size() {
  std::lock_guard<std::mutex> lock(pool().mutex);
  ensure_pool(pool());
  return static_cast<int32_t>(pool().slots.size());
}

void image_store_set_pow2(bool on) {
  std::lock_guard<std::mutex> lock(pool().mutex);
  pool().pow2 = on;
}

bool image_store_pow2() {
  std::lock_guard<std::mutex> lock(pool().mutex);
  return pool().pow2;
}

ImageObject* image_create(int32_t width, int32_t height, const char* name) {
  // The side check runs before the lock. With 16384 as the largest side, the largest block is
  // 16384 * 16384 * 4 = 2^30 bytes.
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
  ImagePool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  ensure_pool(p);
  if (p.used >= static_cast<int32_t>(p.slots.size()) || p.free_slots.empty()) return nullptr;
  // The heap's front is the lowest free index: with {0, 3, 7} free, slot 0 is used. The index
  // stays on the heap until every allocation below succeeds, so a failure leaves the pool as it
  // was.
  SurfaceSlot* slot = &p.slots[static_cast<size_t>(p.free_slots.front())];

  // For example, 100x60 with pow2 gives 128x64 storage and 32768 bytes. The slot and the object
  // keep 100x60.
  int32_t sw = p.pow2 ? next_pow2(width) : width;
  int32_t sh = p.pow2 ? next_pow2(height) : height;
  size_t bytes = static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4u;
  auto* buffer = new (std::nothrow) PixelBuffer;
  auto* image = new (std::nothrow) ImageObject;
  // calloc zeroes the block, so a new image is all transparent black (every byte 0).
  uint32_t* pixels = static_cast<uint32_t*>(std::calloc(bytes, 1));
  if (!buffer || !image || !pixels) {
    std::free(pixels);
    delete buffer;
    delete image;
    return nullptr;
  }
  buffer->width = sw;
  buffer->height = sh;
  buffer->pixels = pixels;
  buffer->bytes = bytes;
  slot->buffer = buffer;
  slot->width = width;
  slot->height = height;
  slot->refcount = 1;
  ++slot->revision;  // a new picture in the slot: a texture cached for the old one is stale
  // This removes the same index that front() gave: pop_heap with greater moves the lowest entry to
  // the back, and pop_back drops it.
  std::pop_heap(p.free_slots.begin(), p.free_slots.end(), std::greater<int32_t>());
  p.free_slots.pop_back();
  std::memset(slot->name, 0, sizeof slot->name);
  // strnlen caps the copy at the array size, so a name of 32 or more bytes fills the array with no
  // terminator.
  if (name) std::memcpy(slot->name, name, strnlen(name, sizeof slot->name));
  ++p.used;
  image->width = width;
  image->height = height;
  image->slot = slot;
  return image;
}

ImageObject* image_create_from_bgra(int32_t width, int32_t height, const uint32_t* pixels,
                                    int32_t pitch, const char* name) {
  // pitch is counted in pixels. The sides themselves are checked by image_create.
  if (!pixels || pitch < width) return nullptr;
  ImageObject* image = image_create(width, height, name);
  if (!image) return nullptr;
  int32_t dst_pitch = 0;
  // dst_pitch is the storage width, which can be wider than width under pow2. Only width * 4 bytes
  // of each row are copied, so the padding stays zero.
  uint32_t* dst = image_pixels(image, &dst_pitch, nullptr);
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(dst + static_cast<size_t>(y) * dst_pitch, pixels + static_cast<size_t>(y) * pitch,
                static_cast<size_t>(width) * 4u);
  }
  return image;
}

void image_release(ImageObject* image) {
  if (!image) return;
  ImagePool& p = pool();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    SurfaceSlot* slot = image->slot;
    // Only a slot pointer that lies inside the current slot table is touched, and a slot whose
    // count is already 0 is left as it is. The ImageObject is deleted in every case.
    bool ours =
        !p.slots.empty() && slot >= p.slots.data() && slot < p.slots.data() + p.slots.size();
    if (ours && slot->refcount > 0 && --slot->refcount == 0) {
      free_storage(*slot);
      --p.used;
      // The index goes back on the heap in min-heap order, so the next image_create reuses the
      // lowest free index.
      p.free_slots.push_back(static_cast<int32_t>(slot - p.slots.data()));
      std::push_heap(p.free_slots.begin(), p.free_slots.end(), std::greater<int32_t>());
    }
  }
  delete image;
}

// No lock is taken here. *pitch receives the storage width in pixels, not in bytes.
uint32_t* image_pixels(const ImageObject* image, int32_t* pitch, int32_t* rows) {
  if (!image || !image->slot || !image->slot->buffer) return nullptr;
  if (pitch) *pitch = image->slot->buffer->width;
  if (rows) *rows = image->slot->buffer->height;
  return image->slot->buffer->pixels;
}

void image_mark_changed(ImageObject* image) {
  // The revision is unsigned, so it wraps to 0 after 2^32 increments.
  if (image && image->slot) ++image->slot->revision;
}

uint32_t image_revision(const ImageObject* image) {
  return image && image->slot ? image->slot->revision : 0;
}
