// The image-operation commands (image_op_command_list.h): check, record in the layer's slot,
// carry out at once (graph_child.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/graph_child.h"
#include "graphics/layers/image_op_command_list.h"
#include "graphics/layers/layer_args.h"
#include "graphics/layers/layer_commands.h"
#include "graphics/layers/layer_slots.h"
#include "graphics/layers/layer_state.h"

namespace layers {
namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::LayerSlot;
using engine::vm_log;
using engine::vm_pop;
using engine::VmContext;

// Any slot, source or file argument given as -1 reads as this value. In Request it also marks a
// field the command does not use, so record_and_run skips that field's check.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// A file argument equal to this makes record_and_run return 1 before any record is touched.
constexpr uint32_t kNoFile = engine::kNoText;

// One recording command as popped.
struct Request {
  // Printed first on the log line.
  const char* name;
  // Replaces bits 0-27 of the record's dwMode; bit 28 stays (replaced_mode).
  uint32_t mode;
  uint32_t layer;
  uint32_t source = kNone;  // a source or mask layer to check, kNone for none
  uint32_t file = kNone;    // a file to check and keep the name of, kNone for none
  // kNone runs a zeroed scratch record that no slot keeps. A slot of 0-7 starts from that slot's
  // record and stores the result back into it.
  uint32_t slot = kNone;
  bool status_from_run = false;  // the command reports the operation's result
  bool error_line = false;       // a failed blur logs "NAME  err ..."
  // An index into values: 5 for sp_boxfill and 4 for sp_circle_fill, the position of the ARGB
  // colour.
  int hex_value = -1;            // the logged value printed in hexadecimal
  bool nothing_to_do = false;    // a precondition of the command's own failed: success
  // Twelve is the longest argument list (sp_channel_copy_ex); pop stops storing beyond it.
  uint32_t values[12] = {};      // every popped value in order, for the log line
  uint32_t count = 0;
};

// A new operation replaces the one recorded in a slot (two modes OR-ed together would name a
// third operation); a child link there stays.
uint32_t replaced_mode(uint32_t held, uint32_t mode) {
  // Example: held 0x10000002 (a child link and a bitblt) with mode 5 gives 0x10000005.
  return (held & ~kGraphChildModeBits) | mode;
}

// Every argument of a recording command goes through here, so the log line shows the values
// exactly as popped, in argument order.
uint32_t pop(VmContext& vm, Request& q) {
  const uint32_t v = vm_pop(vm);
  if (q.count < 12) q.values[q.count++] = v;
  return v;
}

// Writes "NAME v0, v1, ..." to the history log, or "NAME  err v0, ..." for a failure. Values print
// as signed decimals except the one at hex_value, so a colour shows as 0xFF00FF00 instead of
// -16711936.
void log_request(const Request& q, bool failed) {
  std::string line = q.name;
  line += failed ? "  err " : " ";
  // Big enough for the longest part: ", -2147483648" is 13 characters and ", 0xFFFFFFFF" is 12.
  char part[24];
  for (uint32_t i = 0; i < q.count; ++i) {
    if (static_cast<int>(i) == q.hex_value) {
      std::snprintf(part, sizeof part, "%s0x%08X", i ? ", " : "", q.values[i]);
    } else {
      std::snprintf(part, sizeof part, "%s%d", i ? ", " : "", as_int(q.values[i]));
    }
    line += part;
  }
  vm_log(kLogHistory, "%s", line.c_str());
}

// The common steps: checks, the record (fill writes its fields into the slot's record, or
// into a scratch record for slot -1), the run, the log and the status.
template <class Fill>
uint32_t record_and_run(VmContext& vm, Request& q, Fill fill) {
  // An out-of-range layer, source or slot fails with 0 and writes no log line.
  if (!layer_in_range(q.layer)) return 0;
  if (q.source != kNone && !layer_in_range(q.source)) return 0;
  if (q.slot != kNone && !number_in_range(q.slot, kGraphChildSlots)) return 0;
  // A layer without a picture has nothing to change, so the command returns 1 and records nothing.
  // sp_cleaning_alpha_rgb is the exception: it logs an error and fails.
  if (!layer_image(vm, q.layer)) {
    if (q.mode != GRAPH_CHILD_MODE_CLEANING_ALPHA) return 1;
    vm_log(kLogMain, "*** ERROR sp_cleaning_alpha_rgb NOT layer %d", as_int(q.layer));
    return 0;
  }
  // A source without a picture, a missing file, or a command's own no-op (such as a threshold
  // below 1) also return 1 without recording or running anything.
  if (q.source != kNone && !layer_image(vm, q.source)) return 1;
  if (q.file == kNoFile || q.nothing_to_do) return 1;
  LayerSlot& slot = layer_slots(vm)[q.layer];
  const bool recorded = q.slot != kNone;
  // Starting from the slot's record means fields the fill does not write keep what the slot held:
  // the channels for a rectangle command, and dwExMode for sp_channel_copy. Slot -1 starts from
  // zero.
  GraphChild r = recorded ? graph_child_get(slot, q.slot) : GraphChild{};
  r.dwMode = replaced_mode(r.dwMode, q.mode);
  fill(r);
  // Runs after fill, so the file's kept name overwrites whatever szSourceName held. A file that is
  // not a string slot leaves the field zero.
  if (q.file != kNone) image_op_keep_name(vm, q.file, r.szSourceName);
  // Stored before the run, so the record stays in the slot even when the run fails.
  if (recorded) {
    slot.dwFlags |= kLayerChildren;
    graph_child_put(slot, q.slot, r);
  }
  // Slot -1 runs as slot index 0.
  const uint32_t ok = graph_child_run(vm, q.layer, r, recorded ? q.slot : 0, false);
  // Logged whether or not the run succeeded; only the blur-style commands mark a failure with err.
  log_request(q, q.error_line && !ok);
  // Commands without status_from_run report 1 even when the run returned 0.
  return q.status_from_run ? ok : 1;
}

// Used by every fill whose record names no file, so a name left in the same slot by an earlier
// file operation does not remain.
void clear_name(GraphChild& r) {
  std::memset(r.szSourceName, 0, sizeof r.szSourceName);
}

// layer, x, y, w, h, file or source layer, src x, src y, slot
uint32_t rectangle_from(VmContext& vm, const char* name, uint32_t mode, bool from_file,
                        bool status_from_run) {
  // The layer field is set by the first pop.
  Request q{name, mode, 0};
  q.layer = pop(vm, q);
  // Declarators initialise left to right, so these pops follow the argument order. Written as
  // arguments of one function call, the order would be unspecified.
  const int32_t x = as_int(pop(vm, q)), y = as_int(pop(vm, q));
  const int32_t w = as_int(pop(vm, q)), h = as_int(pop(vm, q));
  const uint32_t from = pop(vm, q);
  const int32_t sx = as_int(pop(vm, q)), sy = as_int(pop(vm, q));
  q.slot = pop(vm, q);
  // The same popped value is either a file or a source layer. A file is checked against kNoFile
  // and its name is kept; a source layer is checked for range and for a picture.
  if (from_file) {
    q.file = from;
  } else {
    q.source = from;
  }
  q.status_from_run = status_from_run;
  return record_and_run(vm, q, [&](GraphChild& r) {
    r.dwSource = from;
    r.lX = x, r.lY = y, r.lSrcX = sx, r.lSrcY = sy, r.lWidth = w, r.lHeight = h;
    if (!from_file) clear_name(r);
  });
}

uint32_t cmd_sp_mix_file_to_sprite(VmContext& vm) {
  return rectangle_from(vm, "sp_mix_file_to_sprite", GRAPH_CHILD_MODE_MIX_FILE, true, true);
}
uint32_t cmd_sp_mix_file_to_sprite_ex(VmContext& vm) {
  return rectangle_from(vm, "sp_mix_file_to_sprite_ex", GRAPH_CHILD_MODE_MIX_FILE_EX, true, true);
}
// sp_bitblt and sp_bitblt_file return 1 whenever the checks pass; the mix and mask commands return
// the run's result.
uint32_t cmd_sp_bitblt(VmContext& vm) {
  return rectangle_from(vm, "sp_bitblt", GRAPH_CHILD_MODE_BITBLT, false, false);
}
uint32_t cmd_sp_bitblt_file(VmContext& vm) {
  return rectangle_from(vm, "sp_bitblt_file", GRAPH_CHILD_MODE_BITBLT_FILE, true, false);
}
uint32_t cmd_sp_set_mask(VmContext& vm) {
  return rectangle_from(vm, "sp_set_mask", GRAPH_CHILD_MODE_MASK, true, true);
}
uint32_t cmd_sp_set_mask2(VmContext& vm) {
  return rectangle_from(vm, "sp_set_mask2", GRAPH_CHILD_MODE_MASK2, true, true);
}

uint32_t cmd_sp_set_mask_ex(VmContext& vm) {
  Request q{"sp_set_mask_ex", GRAPH_CHILD_MODE_MASK_EX, 0};
  q.layer = pop(vm, q);
  const int32_t x = as_int(pop(vm, q)), y = as_int(pop(vm, q));
  const int32_t w = as_int(pop(vm, q)), h = as_int(pop(vm, q));
  q.source = pop(vm, q);
  const int32_t mx = as_int(pop(vm, q)), my = as_int(pop(vm, q));
  const uint32_t flags = pop(vm, q);
  q.slot = pop(vm, q);
  q.status_from_run = true;
  return record_and_run(vm, q, [&](GraphChild& r) {
    // Mask layer in the high 16 bits, flags in the low 16: mask layer 5 with flags 1 gives
    // 0x00050001.
    r.dwSource = q.source << 16 | (flags & 0xFFFF);
    r.lX = x, r.lY = y, r.lSrcX = mx, r.lSrcY = my, r.lWidth = w, r.lHeight = h;
  });
}

// layer, source layer, then three values (box blur, motion blur) or one (level), slot.
uint32_t blur(VmContext& vm, const char* name, uint32_t mode, int values) {
  Request q{name, mode, 0};
  q.layer = pop(vm, q);
  q.source = pop(vm, q);
  int32_t v[3] = {};
  for (int i = 0; i < values; ++i) v[i] = as_int(pop(vm, q));
  q.slot = pop(vm, q);
  // All four blur-style commands, sp_alpha_copy included, log a failure with err and return 1 once
  // the checks pass.
  q.error_line = true;
  return record_and_run(vm, q, [&](GraphChild& r) {
    // lX holds the target layer, lY the first value, and lSrcX and lSrcY the second and third
    // (zero for one-value commands). Example: sp_boxblur 3, 7, 2, 4, 1, 0 stores lX 3, source 7,
    // lY 2, lSrcX 4, lSrcY 1 in slot 0.
    r.lX = as_int(q.layer);
    r.dwSource = q.source;
    r.lY = v[0];
    if (values == 3) {
      r.lSrcX = v[1], r.lSrcY = v[2];
    } else {
      r.lSrcX = r.lSrcY = 0;
    }
    r.lWidth = r.lHeight = 0;
    clear_name(r);
  });
}
uint32_t cmd_sp_boxblur(VmContext& vm) {
  return blur(vm, "sp_boxblur", GRAPH_CHILD_MODE_BOX_BLUR, 3);
}
uint32_t cmd_sp_motionblur(VmContext& vm) {
  return blur(vm, "sp_motionblur", GRAPH_CHILD_MODE_MOTION_BLUR, 3);
}
uint32_t cmd_sp_gaussianblur(VmContext& vm) {
  return blur(vm, "sp_gaussianblur", GRAPH_CHILD_MODE_GAUSSIAN_BLUR, 1);
}
uint32_t cmd_sp_alpha_copy(VmContext& vm) {
  return blur(vm, "sp_alpha_copy", GRAPH_CHILD_MODE_ALPHA_COPY, 1);
}

// layer, x, y, w, h, channel, source layer, src x, src y, source channel[, combine], slot
uint32_t channel_copy(VmContext& vm, const char* name, uint32_t mode, bool combine) {
  Request q{name, mode, 0};
  q.layer = pop(vm, q);
  const int32_t x = as_int(pop(vm, q)), y = as_int(pop(vm, q));
  const int32_t w = as_int(pop(vm, q)), h = as_int(pop(vm, q));
  const uint32_t channel = pop(vm, q);
  q.source = pop(vm, q);
  const int32_t sx = as_int(pop(vm, q)), sy = as_int(pop(vm, q));
  const uint32_t source_channel = pop(vm, q);
  // Only the _ex command has a combine argument, so it is popped only there; otherwise the slot
  // would be taken from the wrong position.
  const uint32_t how = combine ? pop(vm, q) : 0;
  q.slot = pop(vm, q);
  // Only sp_channel_copy_ex reports the run's result.
  q.status_from_run = combine;
  return record_and_run(vm, q, [&](GraphChild& r) {
    r.dwSource = q.source;
    r.lX = x, r.lY = y, r.lSrcX = sx, r.lSrcY = sy, r.lWidth = w, r.lHeight = h;
    r.dwDstChannel = channel;
    r.dwSrcChannel = source_channel;
    if (combine) r.dwExMode = how;
    clear_name(r);
  });
}
uint32_t cmd_sp_channel_copy(VmContext& vm) {
  return channel_copy(vm, "sp_channel_copy", GRAPH_CHILD_MODE_CHANNEL_COPY, false);
}
uint32_t cmd_sp_channel_copy_ex(VmContext& vm) {
  return channel_copy(vm, "sp_channel_copy_ex", GRAPH_CHILD_MODE_CHANNEL_COPY_EX, true);
}

uint32_t delete_pixels(VmContext& vm, const char* name, uint32_t mode) {
  Request q{name, mode, 0};
  q.layer = pop(vm, q);
  const int32_t x = as_int(pop(vm, q)), y = as_int(pop(vm, q));
  const int32_t w = as_int(pop(vm, q)), h = as_int(pop(vm, q));
  q.slot = pop(vm, q);
  return record_and_run(vm, q, [&](GraphChild& r) {
    r.lX = x, r.lY = y, r.lWidth = w, r.lHeight = h;
    clear_name(r);
  });
}
uint32_t cmd_sp_delete_no_alpha(VmContext& vm) {
  return delete_pixels(vm, "sp_delete_no_alpha", GRAPH_CHILD_MODE_DELETE_NO_ALPHA);
}
uint32_t cmd_sp_delete_no_alpha255(VmContext& vm) {
  return delete_pixels(vm, "sp_delete_no_alpha255", GRAPH_CHILD_MODE_DELETE_NO_ALPHA255);
}

uint32_t cmd_sp_boxfill(VmContext& vm) {
  Request q{"sp_boxfill", GRAPH_CHILD_MODE_BOX_FILL, 0};
  q.layer = pop(vm, q);
  const int32_t x = as_int(pop(vm, q)), y = as_int(pop(vm, q));
  const int32_t w = as_int(pop(vm, q)), h = as_int(pop(vm, q));
  const uint32_t colour = pop(vm, q);
  q.slot = pop(vm, q);
  // Index 5 is the colour, so the log shows it in hexadecimal.
  q.hex_value = 5;
  return record_and_run(vm, q, [&](GraphChild& r) {
    // dwSource is the layer itself, and the colour's bits sit in lSrcX.
    r.dwSource = q.layer;
    r.lX = x, r.lY = y, r.lWidth = w, r.lHeight = h;
    r.lSrcX = as_int(colour);
    clear_name(r);
  });
}

uint32_t cmd_sp_circle_fill(VmContext& vm) {
  Request q{"sp_circle_fill", GRAPH_CHILD_MODE_CIRCLE_FILL, 0};
  q.layer = pop(vm, q);
  const int32_t cx = as_int(pop(vm, q)), cy = as_int(pop(vm, q));
  const int32_t radius = as_int(pop(vm, q));
  const uint32_t colour = pop(vm, q);
  q.slot = pop(vm, q);
  q.hex_value = 4;
  return record_and_run(vm, q, [&](GraphChild& r) {
    r.dwSource = q.layer;
    // The radius goes in lWidth and the colour's bits in lHeight.
    r.lX = cx, r.lY = cy, r.lWidth = radius, r.lHeight = as_int(colour);
    clear_name(r);
  });
}

uint32_t cmd_sp_waveform_warp(VmContext& vm) {
  Request q{"sp_waveform_warp", GRAPH_CHILD_MODE_WAVEFORM_WARP, 0};
  q.layer = pop(vm, q);
  q.source = pop(vm, q);
  int32_t v[6];
  // Fills all six in argument order (time, amplitude, wavelength, speed, angle, type), which go to
  // lX through lHeight.
  for (int32_t& value : v) value = as_int(pop(vm, q));
  q.slot = pop(vm, q);
  return record_and_run(vm, q, [&](GraphChild& r) {
    r.dwSource = q.source;
    r.lX = v[0], r.lY = v[1], r.lSrcX = v[2], r.lSrcY = v[3], r.lWidth = v[4], r.lHeight = v[5];
    clear_name(r);
  });
}

uint32_t cmd_sp_cleaning_alpha_rgb(VmContext& vm) {
  Request q{"sp_cleaning_alpha_rgb", GRAPH_CHILD_MODE_CLEANING_ALPHA, 0};
  q.layer = pop(vm, q);
  const int32_t threshold = as_int(pop(vm, q));
  q.slot = pop(vm, q);
  q.status_from_run = true;
  // A threshold of 0 or less records nothing and returns 1. The picture is checked first, so a
  // layer without one still fails with the error line.
  q.nothing_to_do = threshold < 1;
  return record_and_run(vm, q, [&](GraphChild& r) {
    r.dwSource = q.layer;
    r.lX = threshold;
    clear_name(r);
  });
}

// ---- stretch and render lists ----

uint32_t cmd_stretch_image(VmContext& vm) {
  // Pops target, source and mode; there is no slot argument, so the record always goes to slot 0.
  const uint32_t to = vm_pop(vm);
  const uint32_t from = vm_pop(vm);
  const int32_t mode = as_int(vm_pop(vm));
  // All three values are popped before any check.
  if (!layer_in_range(to) || !layer_in_range(from)) return 0;
  if (!layer_image(vm, to) || !layer_image(vm, from)) return 1;
  LayerSlot& slot = layer_slots(vm)[to];
  GraphChild r = graph_child_get(slot, 0);
  r.dwMode = replaced_mode(r.dwMode, GRAPH_CHILD_MODE_STRETCH);
  r.dwSource = from;
  r.lX = as_int(to);
  r.lY = mode;
  r.lSrcX = r.lSrcY = r.lWidth = r.lHeight = 0;
  clear_name(r);
  slot.dwFlags |= kLayerChildren;
  graph_child_put(slot, 0, r);
  // The record is stored even while a scene is skipped, but carried out only when it is not. The
  // command returns 1 either way and writes no log line.
  if (!skipping_scene(vm)) graph_child_run(vm, to, r, 0, false);
  return 1;
}

uint32_t cmd_sp_render_list_clear(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  if (!layer_in_range(layer)) return 0;
  LayerSlot& slot = layer_slots(vm)[layer];
  // Zero records clear the child-link bit too, not just the mode.
  for (uint32_t k = 0; k < kGraphChildSlots; ++k) graph_child_put(slot, k, GraphChild{});
  // The platform call takes no layer: there is one render list, not one per layer.
  orv.OrvTargetRenderListClear();
  return 1;
}

// Marks a render-list record in the slot (slot -1: nothing recorded).
void record_list_step(LayerSlot& slot, uint32_t k, uint32_t mode, uint32_t source) {
  if (k == kNone) return;
  GraphChild r = graph_child_get(slot, k);
  r.dwMode = replaced_mode(r.dwMode, mode);
  r.dwSource = source;
  graph_child_put(slot, k, r);
  slot.dwFlags |= kLayerChildren;
}

uint32_t cmd_sp_render_list_add(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const uint32_t source = vm_pop(vm);
  const uint32_t k = vm_pop(vm);
  if (!layer_in_range(layer) || !layer_in_range(source)) return 0;
  if (k != kNone && !number_in_range(k, kGraphChildSlots)) return 0;
  // The record is made once the target has a sprite, before the source's sprite is looked up. A
  // source without a sprite therefore leaves a record, adds nothing and returns 0.
  if (!layer_sprite(vm, layer)) return 0;
  record_list_step(layer_slots(vm)[layer], k, GRAPH_CHILD_MODE_RENDER_LIST_ADD, source);
  const uint32_t sprite = layer_sprite(vm, source);
  if (!sprite) return 0;
  orv.OrvTargetRenderListAdd(sprite);
  return 1;
}

uint32_t cmd_sp_render_list_draw(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const uint32_t k = vm_pop(vm);
  if (!layer_in_range(layer)) return 0;
  if (k != kNone && !number_in_range(k, kGraphChildSlots)) return 0;
  LayerSlot& slot = layer_slots(vm)[layer];
  // Recorded with the layer as its own source, even while a scene is skipped.
  record_list_step(slot, k, GRAPH_CHILD_MODE_RENDER_LIST_RUN, layer);
  if (skipping_scene(vm)) return 1;
  if (!layer_image(vm, layer)) return 0;
  // A scratch record without link bits is run, not the slot's stored one; slot -1 runs as index 0.
  GraphChild r{};
  r.dwMode = GRAPH_CHILD_MODE_RENDER_LIST_RUN;
  r.dwSource = layer;
  return graph_child_run(vm, layer, r, k == kNone ? 0 : k, false);
}

uint32_t cmd_sp_create_ex(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const uint32_t file = vm_pop(vm);
  const int32_t x = as_int(vm_pop(vm));
  const int32_t y = as_int(vm_pop(vm));
  const int32_t w = as_int(vm_pop(vm));
  const int32_t h = as_int(vm_pop(vm));
  // All six values are popped before the layer check, as in every command here.
  if (!layer_in_range(layer)) return 0;
  return layer_create_sprite(vm, layer, file, x, y, w, h, true);
}

// One entry per row of IMAGE_OP_COMMANDS, in the list's order.
constexpr engine::CommandEntry kEntries[] = {IMAGE_OP_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList image_op_commands = engine::command_list(kEntries);

}  // namespace layers
