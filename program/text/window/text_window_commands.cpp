/*
 * Handlers for the text window's command group. Each one pops its operands in list order and logs
 * the call to history. Every command except text_init and text_set_priority then returns 0 if the
 * window has not been made. Otherwise it works on the one TextWindow through the ops functions.
 * kEntries is built from the X-macro list and exported as text_window_commands.
 */
#include "text/window/text_window_commands.h"

#include <cstddef>

#include "engine/formats/startup_info.h"
#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/image_record.h"
#include "text/window/reveal.h"
#include "text/window/text_settings.h"
#include "text/window/text_window.h"
#include "text/window/text_window_command_list.h"
#include "text/window/text_window_ops.h"

namespace textwindow {
namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::vm_log;
using engine::vm_pop;

using engine::vm_pop_int;

bool initialised(VmContext& vm, const char* command) {
  return text_window_ready(vm, command);
}

// Only text_init makes the window. Note the order inside it: bInit is set to 1 before the sprites
// are made. A reveal buffer failure is only logged. A sprite failure returns 0, but that happens
// after the record is filled.
uint32_t cmd_text_init(VmContext& vm) {
  const int32_t char_size = vm_pop_int(vm);
  const int32_t x = vm_pop_int(vm);
  const int32_t y = vm_pop_int(vm);
  const int32_t width = vm_pop_int(vm);
  const int32_t height = vm_pop_int(vm);
  const int32_t name_x = vm_pop_int(vm);
  const int32_t name_y = vm_pop_int(vm);
  const int32_t ruby_size = vm_pop_int(vm);
  vm_log(kLogHistory, "text_init %d, %d, %d, %d, %d, %d, %d, %d", char_size, x, y, width, height,
         name_x, name_y, ruby_size);
  // The sizes also size the reveal buffers and the sprites: refuse what no window can be, and
  // widths that would not survive the rounding.
  constexpr int32_t kMaxSide = engine::kMaxTextSide;
  // Zero sizes pass this check. The 16384 ceiling keeps width + 3 and the later area sum far from
  // int32 overflow.
  if (char_size < 0 || width < 0 || height < 0 || ruby_size < 0 || char_size > kMaxSide ||
      width > kMaxSide || height > kMaxSide || ruby_size > kMaxSide) {
    vm_log(kLogMain, "text_init : invalid size %d, %d, %d, %d", char_size, width, height,
           ruby_size);
    return 0;
  }
  TextWindow& tw = text_window(vm);
  tw.nCharSize = char_size;
  tw.x = x;
  tw.y = y;
  // Rounds the width up to a multiple of 4, for example 1166 + 3 = 1169, and 1169 & ~3 = 1168. A
  // width already on the boundary, such as 1168, stays as it is.
  tw.nWidth = (width + 3) & ~3;
  tw.nHeight = height;
  tw.nNameX = name_x;
  tw.nNameY = name_y;
  tw.nRubySize = ruby_size;
  // A fresh window has no bound button group. The end of its text starts at the window's own
  // position.
  tw.dwButtonGroup = engine::kNoButtonGroup;
  tw.nEndX = x;
  tw.nEndY = y;
  tw.bVisible = 0;
  tw.bInit = 1;
  textrender::TextRenderSettings& rs = engine::text_settings(vm).render;
  // The ruby offset switch is copied from the startup settings into the render settings on every
  // text_init.
  rs.bRubyOffsetOn = engine::startup_settings().bRubyOffset;
  orv.OrvFontSetFontSize(char_size);
  const int32_t pitch_line =
      textrender::text_base_line_pitch(rs, char_size, ruby_size, orv.OrvFontGetEffect());
  // The reveal width is width + char size + pitch, summed in 64 bits. For example, 1168 + 24 + a
  // pitch of 0 gives 1192. A sum that is zero or less, or above 65536, goes to reveal_init as 0.
  const int64_t area = int64_t{tw.nWidth} + char_size + rs.nPitch;
  if (!reveal_init(tw.reveal, area > 0 && area <= kMaxSide * 4 ? static_cast<int32_t>(area) : 0,
                   height, pitch_line)) {
    vm_log(kLogMain, "text_init : reveal buffer error %d x %d", static_cast<int32_t>(area), height);
  }
  if (!text_window_sprites_create(vm, tw)) {
    vm_log(kLogMain, "text_init : sprite create error");
    return 0;
  }
  return 1;
}

uint32_t cmd_text_set_icon(VmContext& vm) {
  const int32_t icon = vm_pop_int(vm);
  const uint32_t file = vm_pop(vm);
  const int32_t x = vm_pop_int(vm);
  const int32_t y = vm_pop_int(vm);
  vm_log(kLogHistory, "text_set_icon %d, 0x%08X, %d, %d", icon, file, x, y);
  if (!initialised(vm, "text_set_icon")) return 0;
  // Icons 0-2 (click, skip, auto) map to image slots 1-3 through kImageIcon0 + icon.
  if (icon < 0 || icon >= static_cast<int32_t>(engine::kIconCount)) {
    vm_log(kLogMain, "text_set_icon : invalid icon %d", icon);
    return 0;
  }
  return text_window_image_load(vm, text_window(vm), kImageIcon0 + static_cast<uint32_t>(icon),
                                file, x, y)
             ? 1
             : 0;
}

uint32_t cmd_text_uninit(VmContext& vm) {
  vm_log(kLogHistory, "text_uninit");
  if (!initialised(vm, "text_uninit")) return 0;
  text_window_uninit(vm);
  return 1;
}

uint32_t cmd_text_set_rect(VmContext& vm) {
  const int32_t image = vm_pop_int(vm);
  const int32_t width = vm_pop_int(vm);
  const int32_t height = vm_pop_int(vm);
  const int32_t cell_width = vm_pop_int(vm);
  const int32_t cell_height = vm_pop_int(vm);
  vm_log(kLogHistory, "text_set_rect %d, %d, %d, %d, %d", image, width, height, cell_width,
         cell_height);
  if (!initialised(vm, "text_set_rect")) return 0;
  // Image 0 is the base image. Images 1-3 are icons, so icons[image - 1] is used.
  if (image < 0 || image > 3) {
    vm_log(kLogMain, "text_set_rect : invalid param");
    return 0;
  }
  TextWindow& tw = text_window(vm);
  const uint32_t sprite = text_sprite(image == 0 ? tw.lpBase : tw.icons[image - 1].lpImage);
  // An empty slot returns 0 and changes nothing.
  if (!sprite) return 0;
  // The source rectangle starts at 0, 0 with the given size, and the offset rect holds the size of
  // one cell.
  const OrvRect rect{0, 0, width, height};
  orv.OrvSpriteSetRect(sprite, &rect);
  orv.OrvSpriteSetOffsetRect(sprite, cell_width, cell_height);
  return 1;
}

uint32_t cmd_text_set_base(VmContext& vm) {
  const uint32_t file = vm_pop(vm);
  const int32_t x = vm_pop_int(vm);
  const int32_t y = vm_pop_int(vm);
  const int32_t keep = vm_pop_int(vm);
  vm_log(kLogHistory, "text_set_base 0x%08X, %d, %d, %d", file, x, y, keep);
  if (!initialised(vm, "text_set_base")) return 0;
  if (!text_window_image_load(vm, text_window(vm), kImageBase, file, x, y)) return 0;
  // Only keep == 1 stores the file operand as the kept base image in the player settings. Any
  // other value leaves the previously kept one unchanged.
  if (keep == 1) engine::player_settings(vm).nTextBaseImage = static_cast<int32_t>(file);
  return 1;
}

// This command needs no window. The priority is read by blank_image when it creates a sprite, so
// sprites that already exist keep their old priority.
uint32_t cmd_text_set_priority(VmContext& vm) {
  const int32_t priority = vm_pop_int(vm);
  vm_log(kLogHistory, "text_set_priority %d", priority);
  engine::text_settings(vm).nPriority = priority;
  return 1;
}

constexpr engine::CommandEntry kEntries[] = {TEXT_WINDOW_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList text_window_commands = engine::command_list(kEntries);

}  // namespace textwindow
