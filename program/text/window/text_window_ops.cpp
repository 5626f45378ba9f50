/*
 * Life-cycle and display operations shared by the text window's commands and services. There are
 * two ways to tear the window down: text_window_uninit releases images through image_release, and
 * text_window_free releases them at once. Both end in clear_record, which zeroes the record but
 * keeps bClickAdvance and the settings. Showing and hiding switch every sprite of the window
 * together. The waiting icons are chosen through dwIcon and placed from nEndX and nEndY, which the
 * last message draw left behind.
 */
#include "text/window/text_window_ops.h"

#include <cstring>
#include <type_traits>

#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_slots.h"
#include "text/window/reveal.h"
#include "text/window/text_settings.h"
#include "text/window/text_window.h"
#include "text/window/text_window_seams.h"

namespace textwindow {
namespace {

using layers::ImageRecord;

constexpr int kLogExternal = 16;

void set_offset(ImageRecord& image, int32_t x, int32_t y) {
  image.base.posOfs.x = x;
  image.base.posOfs.y = y;
  image.base.fPosOfs.x = static_cast<float>(x);
  image.base.fPosOfs.y = static_cast<float>(y);
}

// A missing record or a sprite handle of 0 is skipped.
void view(const ImageRecord* image, bool on) {
  if (image && image->hSprite) orv.OrvSpriteViewCtrl(image->hSprite, on ? 1 : 0);
}

// Clears the window and its end-of-text flags (the reset clears them with it); the
// click-advance switch and the window's settings stay. The renderer's glyph lists are released.
void clear_record(TextWindow& tw) {
  // The glyph lists are freed before the memset, which would otherwise wipe their pointers.
  textrender::glyph_rects_free(tw.reveal.lineRects);
  textrender::glyph_rects_free(tw.reveal.keptRects);
  const uint32_t click_advance = tw.bClickAdvance;
  const engine::TextSettings settings = tw.settings;
  // The memset below is valid only because the record is trivially copyable.
  static_assert(std::is_trivially_copyable_v<TextWindow>);
  std::memset(static_cast<void*>(&tw), 0, sizeof tw);
  tw.bClickAdvance = click_advance;
  tw.settings = settings;
}

// With the ruby offset on, icons sit 4 pixels lower.
int32_t ruby_gap(bool offset_on) {
  return offset_on ? 4 : 0;
}

}  // namespace

uint32_t text_sprite(const layers::ImageRecord* image) {
  return image ? image->hSprite : 0;
}

// For example, 1192 becomes 2048, 1024 stays 1024, and 1 stays 1.
int32_t pow2_up(int32_t n) {
  if (n <= 0) return 0;
  // Doubling p past 2^30 would overflow int32, so larger sizes are returned as they are.
  if (n > (1 << 30)) return n;
  int32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// Because clear_record zeroes everything, dwButtonGroup reads 0 afterwards, not kNoButtonGroup.
void text_window_uninit(VmContext& vm) {
  TextWindow& tw = text_window(vm);
  layers::image_release(vm, tw.lpBase);
  for (engine::TextIcon& icon : tw.icons) {
    text_icon_animation_release(icon);
    layers::image_release(vm, icon.lpImage);
  }
  layers::image_release(vm, tw.lpName);
  layers::image_release(vm, tw.lpMessage);
  layers::image_release(vm, tw.lpPage);
  if (tw.hTimeCheckTask) orv.OrvTaskFree(tw.hTimeCheckTask);
  reveal_free(tw.reveal);
  clear_record(tw);
}

// After the clear, the button group is set back to none, matching the state a script reset
// expects.
void text_window_free(VmContext& vm) {
  TextWindow& tw = text_window(vm);
  if (tw.hTimeCheckTask) orv.OrvTaskFree(tw.hTimeCheckTask);
  layers::image_release_now(vm, tw.lpBase);
  for (engine::TextIcon& icon : tw.icons) {
    text_icon_animation_release(icon);
    layers::image_release_now(vm, icon.lpImage);
  }
  layers::image_release_now(vm, tw.lpName);
  layers::image_release_now(vm, tw.lpMessage);
  layers::image_release_now(vm, tw.lpPage);
  reveal_free(tw.reveal);
  clear_record(tw);
  tw.dwButtonGroup = engine::kNoButtonGroup;
}

void text_icon_view(TextWindow& tw, uint32_t icon, bool on) {
  if (icon < engine::kIconCount) view(tw.icons[icon].lpImage, on);
}

// The name sprite stays untouched in text mode 2. Hiding always hides the current icon, while
// showing reveals it only during a click wait. The button styles are refreshed only when the
// window is shown.
void text_window_show(VmContext& vm, TextWindow& tw, bool on) {
  tw.bVisible = on ? 1 : 0;
  text_button_group_view(vm, tw, on);
  view(tw.lpMessage, on);
  if (tw.dwTextMode != 2) view(tw.lpName, on);
  view(tw.lpPage, on);
  view(tw.lpBase, on);
  layers::face_view_ctrl(vm, on ? 1 : 0);
  if (tw.dwIcon < engine::kIconCount && tw.icons[tw.dwIcon].lpImage) {
    if (!on) {
      text_icon_view(tw, tw.dwIcon, false);
    } else if (tw.dwMode & engine::kModeClickWait) {
      text_icon_view(tw, tw.dwIcon, true);
    }
  }
  if (on) text_window_buttons_update(vm, tw);
}

// The function returns early, with dwIcon unchanged, when the current slot is empty or the new
// icon is out of range. Once dwIcon is set, the click icon appears only during a click wait. Skip
// and auto icons appear in text modes 0 and 2, not in page mode. With bExternal set, the line is
// logged instead of any icon being shown. voice_call_end runs on every path that gets past the
// first checks.
void text_icon_select(VmContext& vm, TextWindow& tw, uint32_t icon) {
  if (tw.dwIcon >= engine::kIconCount || !tw.icons[tw.dwIcon].lpImage) return;
  if (icon >= engine::kIconCount) return;
  text_icon_view(tw, tw.dwIcon, false);
  tw.dwIcon = icon;
  if (tw.icons[icon].lpImage && tw.bVisible) {
    if (tw.bExternal) {
      engine::vm_log(kLogExternal, "bExternal = 1 : %s", tw.szMessage);
    } else if (icon == engine::kIconClick) {
      if (tw.dwMode & engine::kModeClickWait) text_icon_view(tw, icon, true);
    } else if (tw.dwTextMode == 0 || tw.dwTextMode == 2) {
      text_icon_view(tw, icon, true);
    }
  }
  voice_call_end(vm);
}

void text_icons_place(VmContext& vm, TextWindow& tw) {
  // Icons are not moved at all while any skip runs.
  if (engine::get_skip_state(vm) & engine::kSkipAny) return;
  const textrender::TextRenderSettings& rs = engine::text_settings(vm).render;
  const int32_t gap = ruby_gap(rs.bRubyOffsetOn != 0);
  for (engine::TextIcon& icon : tw.icons) {
    // Icons after the first empty slot are not placed.
    if (!icon.lpImage) break;
    ImageRecord& image = *icon.lpImage;
    if (tw.dwIconMode != 1) {
      set_offset(image, 0, 0);
    } else if (tw.dwTextMode == 1) {
      set_offset(image, tw.nPageIconX + rs.nWidthOffset, tw.nPageIconY + tw.nRubySize + gap);
    } else if (tw.nEndX > tw.nWidth) {
      // Past the right edge: the start of the next line while it still fits, else the start
      // of the last line.
      int32_t oy = tw.y + tw.nEndY + tw.nRubySize + gap;
      const int64_t next = int64_t{tw.nCharSize} + tw.nRubySize + tw.nEndY;
      if (tw.nHeight >= next) oy += tw.nCharSize + tw.nRubySize + gap;
      set_offset(image, tw.x, oy);
    } else {
      set_offset(image, tw.x + tw.nEndX + rs.nWidthOffset, tw.y + tw.nEndY + tw.nRubySize + gap);
    }
  }
}

void text_window_buttons_update(VmContext& vm, TextWindow& tw) {
  text_button_group_styles(vm, tw);
}

bool text_window_ready(VmContext& vm, const char* command) {
  if (text_window(vm).bInit) return true;
  engine::vm_log(engine::kLogMain, "text initialize error : %s", command);
  return false;
}

void debug_print_current_line(VmContext& vm) {
  const TextWindow& tw = text_window(vm);
  // %.*s is bounded by each array's size, so a buffer without a terminator is not read past its
  // end.
  engine::vm_log(engine::kLogMain, "name=%.*s / voice=%.*s / %.*s",
                 static_cast<int>(sizeof tw.szName), tw.szName, static_cast<int>(sizeof tw.szVoice),
                 tw.szVoice, static_cast<int>(sizeof tw.szMessage), tw.szMessage);
}

}  // namespace textwindow
