/*
 * Turns script image numbers into table indices, and takes a record of a kind by zeroing it and
 * linking it first in the active list, behind the head record at index kImageRecords. Releasing a
 * record unlinks and zeroes it. A record counts as in use exactly while its prev link is set:
 * allocation always links it behind at least the head, and release zeroes the link. Also keeps the
 * file names that images and image operations came from, so a query or a replay still finds them
 * after a string slot changed.
 */
#include "graphics/layers/image_record.h"

#include <cstring>

#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/animations/anim_player.h"
#include "graphics/layers/layer_state.h"

namespace layers {

namespace {

// First table index of each kind, indexed by ImageBase: 0, 16 and 144.
constexpr uint32_t kBases[3] = {0, kSystemImages, kSystemImages + kLayerImages};
constexpr uint32_t kDisplayOpReleaseSprite = 0x30005;

ImageRecord& list_head(engine::VmContext& vm) {
  return image_table(vm)[kImageRecords];
}

// The first record's prev is the head, so unlinking it updates head.next. Zeroing also clears
// prev, which image_record_at reads as free.
void unlink_and_zero(ImageRecord* image) {
  if (image->prev) image->prev->next = image->next;
  if (image->next) image->next->prev = image->prev;
  std::memset(static_cast<void*>(image), 0, sizeof *image);
}

}  // namespace

// Bits 16-19 and 28-31 are ignored. Example: 0x02300005 is kind 2, plane 3, n 5, giving index 144
// + 3 x 128 + 5 = 533; a 4-bit plane is always below 16.
int32_t decode_image_no(uint32_t image_no) {
  const uint32_t kind = (image_no >> 24) & 0xF;
  const uint32_t n = image_no & 0xFFFF;
  const uint32_t plane = (image_no >> 20) & 0xF;
  int32_t index = -1;
  if (kind == 0 && n < kLayerImages) index = static_cast<int32_t>(kBases[kBaseLayer] + n);
  if (kind == 1 && n < kSystemImages) index = static_cast<int32_t>(kBases[kBaseSystem] + n);
  if (kind == 2 && n < kPlaneImages) {
    index = static_cast<int32_t>(kBases[kBasePlane] + kPlaneImages * plane + n);
  }
  if (index < 0) engine::vm_log(engine::kLogMain, "fail original image no : 0x%08X", image_no);
  return index;
}

// Inverse of the kind-2 decode: plane 3, n 5 gives 0x02300005.
uint32_t make_plane_image_no(uint32_t plane, uint32_t n) {
  if (plane >= kPlanes || n >= kPlaneImages) return 0xFFFFFFFFu;
  return 0x02000000u | plane << 20 | n;
}

ImageRecord* image_table(engine::VmContext& vm) {
  // The list links are raw pointers into this vector, which is resized only while empty, so the
  // links stay valid.
  auto& images = engine::layer_work(vm).images;
  // Fresh zeroed pages: nothing is written until a record is used.
  if (images.empty()) images.resize(kImageRecords + 1);
  return images.data();
}

ImageRecord* image_list_first(engine::VmContext& vm) {
  const auto& images = engine::layer_work(vm).images;
  return images.empty() ? nullptr : images[kImageRecords].next;
}

ImageRecord* image_record_at(engine::VmContext& vm, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kImageRecords)) return nullptr;
  // A free record is all zero and in no list: whoever follows or reads it would take zeroes
  // for a picture's place.
  auto& images = engine::layer_work(vm).images;
  ImageRecord* r = images.empty() ? nullptr : &images[index];
  // The head's index kImageRecords lies outside the accepted range, so the head is never returned.
  return r && r->prev ? r : nullptr;
}

uint32_t image_get_file_name(engine::VmContext& vm, uint32_t image_no, char (&name)[33]) {
  std::memset(name, 0, sizeof name);
  const ImageRecord* r = image_record_at(vm, decode_image_no(image_no));
  if (!r || !r->lFileNo) return 0;
  if (r->lFileNo & engine::kStringHandleBit) {
    std::memcpy(name, r->szFileName, 32);
  } else {
    engine::get_file_name_operand(vm, reinterpret_cast<uint8_t*>(name), sizeof name, r->lFileNo, 0);
  }
  // Terminates the name even when the kept name fills all 32 bytes.
  name[32] = 0;
  return 1;
}

void image_keep_file(ImageRecord& image, uint32_t file, const char* slot_name, const char* name) {
  if (file & engine::kStringHandleBit) {
    std::memcpy(image.szFileName, slot_name, sizeof image.szFileName);
  } else if (file == 0) {
    std::memcpy(image.szFileName, name, sizeof image.szFileName);
    // File.dat entry 0 becomes the bare string-slot bit with its name copied, so lFileNo is not 0
    // for that file.
    file = engine::kStringHandleBit;
  }
  image.lFileNo = file;
}

void image_op_keep_name(engine::VmContext& vm, uint32_t file, char (&field)[32]) {
  std::memset(field, 0, sizeof field);
  if (!(file & engine::kStringHandleBit)) return;
  const uint32_t slot = file & ~engine::kStringHandleBit;
  // Text longer than 31 bytes is cut. The memset above leaves the rest zero, so the field always
  // ends in a zero byte.
  if (slot >= 16) return;
  const char* text = engine::AdvGetVarString(vm, slot);
  for (size_t i = 0; i < sizeof field - 1 && text[i]; ++i) field[i] = text[i];
}

ImageRecord* image_alloc(engine::VmContext& vm, ImageBase base, uint32_t n) {
  const uint32_t limit = base == kBaseSystem  ? kSystemImages
                         : base == kBaseLayer ? kLayerImages
                                              : kPlanes * kPlaneImages;
  // Plane records count all 16 planes, with n = 128 x plane + image. Plane 3 image 5 is n 389 and
  // index 533, the same index as its decoded number.
  if (base > kBasePlane || n >= limit) return nullptr;
  ImageRecord* r = &image_table(vm)[kBases[base] + n];
  // Zeroing does not unlink, so the caller must already have released this record.
  std::memset(static_cast<void*>(r), 0, sizeof *r);
  r->dwIndex = kBases[base] + n;
  r->base.scale = {1.0f, 1.0f};
  r->base.dwColor = 0xFFFFFFFFu;
  ImageRecord& head = list_head(vm);
  r->next = head.next;
  r->prev = &head;
  if (head.next) head.next->prev = r;
  head.next = r;
  return r;
}

void image_release(engine::VmContext& vm, ImageRecord* image) {
  if (!image) return;
  animations::anim_unload_released(vm, *image);
  engine::DisplayOp op{};
  op.dwId = kDisplayOpReleaseSprite;
  // The handle is read into the request before the record is zeroed below.
  op.args[0] = image->hSprite;
  engine::display_op_push(vm, op);
  unlink_and_zero(image);
}

void image_release_now(engine::VmContext& vm, ImageRecord* image) {
  if (!image) return;
  animations::anim_unload_released(vm, *image);
  // Skipped when the record has no sprite or the platform offers no release function.
  if (image->hSprite && orv.OrvSpriteRelease) {
    orv.OrvSpriteRelease(orv.OrvRenderGetActive(), image->hSprite);
  }
  unlink_and_zero(image);
}

}  // namespace layers
