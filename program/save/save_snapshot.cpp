/*
 * Builds, checks and restores the script state as one byte image in the save stream's held
 * snapshot buffer. The image is the fixed part followed by the blocks in kBlocks order. Writing,
 * checking and reading all walk that same table, so the order is fixed on every side.
 * save_snapshot_read checks the whole image first and resizes the thumbnail buffer when the
 * image's thumbnail size differs. Only after both succeed does it call save_data_read; a refused
 * image changes no state except moving the pc to the resume pc.
 */
#include "save/save_snapshot.h"

#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "save/save_blocks.h"
#include "text/window/text_window.h"

#include <algorithm>
#include <iterator>

namespace save {

namespace {

// One block of the image: its name for log and check messages, its writer, a checker that changes
// no state, and a reader that restores the VM.
struct BlockEntry {
  const char* name;
  void (*write)(const engine::VmContext&, codec::ByteWriter&);
  bool (*check)(codec::ByteReader&, SaveCheck&);
  void (*read)(engine::VmContext&, codec::ByteReader&, const LoadMode&);
};

// For a block named x this expands to {"x", x_save_write, x_save_check, x_save_read}, so the table
// follows the block list's order.
#define SAVE_BLOCK_ENTRY(block) {#block, block##_save_write, block##_save_check, block##_save_read},
constexpr BlockEntry kBlocks[] = {VELMORA_SAVE_BLOCKS(SAVE_BLOCK_ENTRY)};
#undef SAVE_BLOCK_ENTRY
// Holds the table at the fourteen blocks the image format has; a block added to or dropped from
// the list stops the build.
static_assert(std::size(kBlocks) == 14);

}  // namespace

void save_thumbnail_take(engine::VmContext& vm) {
  engine::SaveStream& s = machine(vm).save;
  // With no pixel buffer or a zero size there is nothing to draw into, and the stream's thumbnail
  // stays as it was.
  if (!s.lpThumbPixels || !s.dwThumbSize) return;
  auto* pixels = reinterpret_cast<uint32_t*>(s.lpThumbPixels);
  const auto w = static_cast<int32_t>(s.dwThumbWidth), h = static_cast<int32_t>(s.dwThumbHeight);
  // Either the stream's own mosaic flag or the all-mosaic setting is enough to choose the mosaic
  // thumbnail.
  const bool mosaic = s.dwMosaicThumbnail || engine::system_record(vm).settings.bAllMosaicThumbnail;
  if (mosaic) {
    orv.OrvThumbnailCreateMosaic(pixels, s.dwThumbSize, w, h, 6);
  } else {
    orv.OrvThumbnailCreate(pixels, s.dwThumbSize, w, h);
  }
}

void save_snapshot_make(engine::VmContext& vm) {
  engine::SaveStream& s = machine(vm).save;
  // If the stream cannot be set up, the snapshot is marked invalid with offset and length 0 before
  // anything is written.
  if (!engine::save_stream_init(s)) {
    engine::vm_log(engine::kLogMain, "save buffer over");
    s.bSnapValid = 0;
    s.dwSnapOffset = s.dwSnapLength = 0;
    return;
  }
  // A skip in progress keeps the previous thumbnail instead of drawing a new one.
  if (s.bThumbEnabled && !(engine::get_skip_state(vm) & engine::kSkipAny)) {
    save_thumbnail_take(vm);
  }
  std::vector<uint8_t>& buffer = *s.lpSnapshot;
  buffer.clear();
  codec::ByteWriter out(&buffer);
  fixed_save_write(vm, out);
  for (const BlockEntry& block : kBlocks) {
    block.write(vm, out);
    // The size is tested after each whole block, so one block may take the buffer past the limit
    // before it is caught.
    if (buffer.size() > engine::kSaveBufferBytes) {
      // A snapshot with blocks missing could not be read back: keep none.
      engine::vm_log(engine::kLogMain, "save buffer over (%s)", block.name);
      buffer.clear();
      s.bSnapValid = 0;
      s.dwSnapOffset = s.dwSnapLength = 0;
      return;
    }
  }
  s.dwSnapOffset = s.dwSnapLength = static_cast<uint32_t>(buffer.size());
  s.bSnapValid = 1;
}

SaveCheck save_check_for(const engine::VmContext& vm) {
  const engine::Machine& m = machine(vm);
  SaveCheck check;
  check.dwCodeSize = m.runner.dwCodeSize;
  check.dwCodeBase = m.runner.dwBase;
  return check;
}

bool save_data_check(const uint8_t* data, size_t size, SaveCheck& check, FixedInfo* fixed,
                     std::vector<size_t>* ends) {
  // An image longer than the buffer limit is refused before any byte is read.
  if (size > engine::kSaveBufferBytes) return check.fail("file size");
  codec::ByteReader in(data, size);
  if (!fixed_save_check(in, check, fixed)) return false;
  // The first offset in ends is the end of the fixed part; each block then adds its own end
  // offset.
  if (ends) ends->push_back(in.pos());
  for (const BlockEntry& block : kBlocks) {
    // A checker that returns true still fails the image when the reader ran past the end.
    if (!block.check(in, check) || in.failed()) return check.fail(block.name);
    if (ends) ends->push_back(in.pos());
  }
  // Bytes left over after the last block refuse the image.
  if (in.remaining() != 0) return check.fail("length");
  return true;
}

void save_data_read(engine::VmContext& vm, const uint8_t* data, size_t size, const LoadMode& mode) {
  engine::Machine& m = machine(vm);
  codec::ByteReader in(data, size);
  fixed_save_read(vm, in);
  for (const BlockEntry& block : kBlocks) block.read(vm, in, mode);
  // The state has already been changed at this point, so a short or overlong image is only logged.
  if (in.failed() || in.remaining() != 0) engine::vm_log(engine::kLogMain, "load error");
  m.runner.dwPc = m.save.dwResumePc;
}

void save_snapshot_read(engine::VmContext& vm) {
  engine::Machine& m = machine(vm);
  engine::SaveStream& s = m.save;
  const std::vector<uint8_t>* buffer = s.lpSnapshot;
  // The readable size is the smaller of the recorded length and the buffer: a length of 500 with
  // 400 bytes held reads 400.
  const size_t size = buffer ? std::min<size_t>(s.dwSnapLength, buffer->size()) : 0;
  SaveCheck check = save_check_for(vm);
  FixedInfo fixed;
  if (!buffer || !save_data_check(buffer->data(), size, check, &fixed) ||
      (fixed.dwThumbSize != s.dwThumbSize &&
       !engine::save_thumbnail_resize(s, static_cast<int32_t>(fixed.dwThumbWidth),
                                      static_cast<int32_t>(fixed.dwThumbHeight)))) {
    engine::vm_log(engine::kLogMain, "load error: snapshot refused (%s)",
                   check.field ? check.field : "memory");
    m.runner.dwPc = s.dwResumePc;
    return;
  }
  save_data_read(vm, buffer->data(), size, LoadMode{});
}

}  // namespace save
