// The settings, page-mode, redraw, read-mark and query commands of group 0x02.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/command_util.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/image_record.h"
#include "text/history/history_entry.h"
#include "text/lines/text_line.h"
#include "text/render/text_render.h"
#include "text/sound/sound_state.h"
#include "text/sound/voices.h"
#include "text/window/reveal.h"
#include "text/window/text_settings.h"
#include "text/window/text_settings_command_list.h"
#include "text/window/text_settings_commands.h"
#include "text/window/text_time_check.h"
#include "text/window/text_window.h"
#include "text/window/text_window_ops.h"
#include "text/window/text_window_seams.h"
#include "text/window/voice_replay.h"

namespace textwindow {
namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::vm_log;
using engine::vm_pop;
using engine::vm_set_result;

using engine::vm_pop_int;

// The renderer's part of the text settings, which most commands below read or change.
textrender::TextRenderSettings& render(VmContext& vm) {
  return engine::text_settings(vm).render;
}

// True when any skip bit is set; commands then leave sprites unpainted or do nothing.
bool skipping(VmContext& vm) {
  return (engine::get_skip_state(vm) & engine::kSkipAny) != 0;
}

bool initialised(VmContext& vm, const char* command) {
  return text_window_ready(vm, command);
}

// Clears a window sprite to the paint colour; images without a sprite are left alone.
void paint(VmContext& vm, const layers::ImageRecord* image) {
  const OrvHandle sprite = text_sprite(image);
  if (sprite) orv.OrvSpritePaint(sprite, nullptr, render(vm).dwPaintColour);
}

// The window's line pitch follows the char size, the line interval and the ruby band.
void line_pitch_update(VmContext& vm, TextWindow& tw) {
  // Effect 0 is used when OrvFontGetEffect is absent. The current pitch is set back to the base,
  // dropping any change made to it since.
  const int32_t effect = orv.OrvFontGetEffect ? orv.OrvFontGetEffect() : 0;
  tw.reveal.nBaseLinePitch =
      textrender::text_base_line_pitch(render(vm), tw.nCharSize, tw.nRubySize, effect);
  tw.reveal.nLinePitch = tw.reveal.nBaseLinePitch;
}

// Sets a setting and answers with its previous value.
template <class T>
uint32_t swap_setting(VmContext& vm, T& field, T value) {
  vm_set_result(vm, static_cast<uint32_t>(field));
  field = value;
  return 1;
}

uint32_t cmd_text_hide(VmContext& vm) {
  const uint32_t flag = vm_pop(vm);
  vm_log(kLogHistory, "text_hide %d", static_cast<int32_t>(flag));
  // Unlike text_show, a window that is not set up is no failure here: the command does nothing and
  // returns 1.
  if (skipping(vm) || !text_window(vm).bInit) return 1;
  // The choices are hidden only when the interaction neighbour provides select_show.
  if (engine::neighbours.interaction.select_show) engine::neighbours.interaction.select_show(vm, 0);
  text_window_show(vm, text_window(vm), false);
  // bYield lets a frame pass before the script goes on.
  if (flag) machine(vm).runner.bYield = 1;
  return 1;
}

uint32_t cmd_text_show(VmContext& vm) {
  const uint32_t flag = vm_pop(vm);
  vm_log(kLogHistory, "text_show %d", static_cast<int32_t>(flag));
  // The skip test comes before the set-up check, so a missing window is not reported while
  // skipping.
  if (skipping(vm)) return 1;
  if (!initialised(vm, "_text_show")) return 0;
  if (engine::neighbours.interaction.select_show) engine::neighbours.interaction.select_show(vm, 1);
  text_window_show(vm, text_window(vm), true);
  if (flag) machine(vm).runner.bYield = 1;
  return 1;
}

uint32_t cmd_text_set_btn(VmContext& vm) {
  const uint32_t group = vm_pop(vm);
  vm_log(kLogHistory, "text_set_btn %d", static_cast<int32_t>(group));
  // The readers index the 16 groups with this number: only a group or "none" is kept.
  if (group == 0xFFFFFFFFu || (group & 0xFFFF) == engine::kNoButtonGroup) {
    text_window(vm).dwButtonGroup = engine::kNoButtonGroup;
    return 1;
  }
  // Any other value at or above kButtonGroups fails and keeps the old group.
  if (group >= engine::kButtonGroups) {
    vm_log(kLogMain, "text_set_btn : no button group %d", static_cast<int32_t>(group));
    return 0;
  }
  text_window(vm).dwButtonGroup = group;
  // The bind seam is optional; without it only the number is stored.
  if (text_window_seams.button_group_bind) text_window_seams.button_group_bind(vm, group);
  return 1;
}

uint32_t cmd_text_clear(VmContext& vm) {
  vm_log(kLogHistory, "text_clear");
  if (!initialised(vm, "text_clear")) return 0;
  TextWindow& tw = text_window(vm);
  const bool skip = skipping(vm);
  // While skipping, the sprites keep their pixels, but the texts and the line state are still
  // cleared.
  if (!skip) {
    paint(vm, tw.lpMessage);
    paint(vm, tw.lpName);
  }
  std::memset(tw.szName, 0, sizeof tw.szName);
  std::memset(tw.szMessage, 0, sizeof tw.szMessage);
  std::memset(tw.szVoice, 0, sizeof tw.szVoice);
  tw.dwNameId = 0;
  tw.dwTextId = 0;
  // The wait mode also goes back to 0, so no line waits after a clear.
  tw.nRenderedLength = 0;
  tw.dwLineFlags = 0;
  tw.dwMode = 0;
  // The page is cleared only in text mode 1.
  if (tw.dwTextMode == 1) {
    if (!skip) paint(vm, tw.lpPage);
    std::memset(tw.szPage, 0, sizeof tw.szPage);
  }
  return 1;
}

uint32_t cmd_text_set_time(VmContext& vm) {
  // Values over 100 become 100.
  engine::player_settings(vm).dwMessageSpeed = std::min<uint32_t>(vm_pop(vm), 100);
  return 1;
}

uint32_t cmd_text_get_time(VmContext& vm) {
  const uint32_t speed = engine::player_settings(vm).dwMessageSpeed;
  vm_set_result(vm, speed);
  vm_log(kLogHistory, "text_get_time [%d]", static_cast<int32_t>(speed));
  return 1;
}

uint32_t cmd_text_window_set_alpha(VmContext& vm) {
  const int32_t alpha = vm_pop_int(vm);
  const int32_t keep = vm_pop_int(vm);
  // With keep set, the alpha is stored in the player's settings even when the window has no base
  // image.
  if (keep) engine::player_settings(vm).nTextAlpha = alpha;
  layers::ImageRecord* base = text_window(vm).lpBase;
  if (!base) {
    vm_log(kLogMain, "text_window_set_alpha %d, %d", alpha, keep);
    return 1;
  }
  // Only the top byte of the base colour changes: alpha 128 on 0x00FFFFFF gives 0x80FFFFFF, and
  // only the alpha's low 8 bits survive the shift.
  base->base.dwColor = (static_cast<uint32_t>(alpha) << 24) | (base->base.dwColor & 0x00FFFFFFu);
  // The alpha and red colour offsets are zeroed; the other offsets are left as they are.
  base->base.colorOfs.a = 0;
  base->base.colorOfs.r = 0;
  return 1;
}

uint32_t cmd_text_voice_play(VmContext& vm) {
  const uint32_t loop = vm_pop(vm);
  const TextWindow& tw = text_window(vm);
  // The voice name is taken by its length, bounded by the field size.
  const std::string voice(tw.szVoice, strnlen(tw.szVoice, sizeof tw.szVoice));
  voice_replay(vm, voice, loop ? engine::kVoiceLoop : 0);
  vm_log(kLogHistory, "text_voice_play %d : %s", static_cast<int32_t>(loop), voice.c_str());
  return 1;
}

uint32_t cmd_text_advance(VmContext& vm) {
  // Only the request is set; the next text update acts on it.
  text_window(vm).bAdvanceRequest = 1;
  return 1;
}

uint32_t cmd_text_set_icon_animation_time(VmContext& vm) {
  const uint32_t icon = vm_pop(vm);
  const int32_t time = vm_pop_int(vm);
  vm_log(kLogHistory, "text_set_icon_animation_time %d, %d", static_cast<int32_t>(icon), time);
  // An icon number out of range is ignored and the command still succeeds.
  if (icon >= engine::kIconCount) return 1;
  const uint32_t animation = text_window(vm).icons[icon].hAnimation;
  if (animation) orv.OrvAnimationSetTime(animation, static_cast<uint32_t>(time));
  return 1;
}

uint32_t cmd_is_text_visible(VmContext& vm) {
  // The result is set before the check, so a failed call still answers with bVisible.
  vm_set_result(vm, text_window(vm).bVisible);
  return initialised(vm, "is_text_visible") ? 1 : 0;
}

uint32_t cmd_enable_voice_cut(VmContext& vm) {
  const uint32_t flag = vm_pop(vm);
  sound_state(vm).bVoiceCut = flag;
  vm_log(kLogHistory, "enable_voice_cut %d", static_cast<int32_t>(flag));
  return 1;
}

uint32_t cmd_is_voice_cut(VmContext& vm) {
  vm_set_result(vm, sound_state(vm).bVoiceCut);
  vm_log(kLogHistory, "[%d]is_voice_cut", static_cast<int32_t>(sound_state(vm).bVoiceCut));
  return 1;
}

uint32_t cmd_text_set_color(VmContext& vm) {
  // The operands are popped in the order entry, name, colour, shadow.
  const uint32_t entry = vm_pop(vm);
  const uint32_t name_operand = vm_pop(vm);
  const uint32_t colour = vm_pop(vm);
  const uint32_t shadow = vm_pop(vm);
  // Entries 16 and up fail before the name is fetched.
  if (entry >= 16) {
    vm_log(kLogMain, "over : text_set_color %d", static_cast<int32_t>(entry));
    return 0;
  }
  const std::string name = engine::fetch_text(vm, name_operand);
  engine::NameColor& c = engine::player_settings(vm).nameColors[entry];
  // The entry is reset first, so the name field holds zeros after the copied bytes.
  c = engine::NameColor{};
  c.bUsed = 1;
  c.dwTextColor = colour;
  c.dwShadowColor = shadow;
  // The length is the whole name's: a name longer than the field keeps its first 31 bytes
  // and never matches, rather than colouring every speaker whose name begins the same way.
  c.dwNameLength = static_cast<uint32_t>(name.size());
  // At most the field size less one byte is copied, as sjis_clamp counts it, so the last byte
  // stays zero.
  std::memcpy(c.szName, name.data(), engine::sjis_clamp(name, sizeof c.szName - 1));
  vm_log(kLogHistory, "text_set_color %d, %s, %06X, %06X", static_cast<int32_t>(entry),
         name.c_str(), colour, shadow);
  return 1;
}

uint32_t cmd_text_redraw(VmContext& vm) {
  TextWindow& tw = text_window(vm);
  // The history log is off while the line is rebuilt and is turned on again at the end, which
  // every path reaches.
  history_log(vm).bDisabled = 1;
  // Kept glyph rectangles are dropped before the text is drawn again.
  textrender::glyph_rects_clear(tw.reveal.keptRects);
  if (tw.dwTextId != 0 && tw.bInit) {
    tw.nTotalTime = 0;
    if (tw.dwTextMode != 1) {
      // The font's current colours become the line colours and are written back after
      // text_set_name and text_set_message, so anything those calls put in dwColor is undone.
      int32_t colour = 0, shadow = 0;
      orv.OrvFontGetColor(&colour, &shadow);
      tw.dwSavedColor = static_cast<uint32_t>(colour);
      tw.dwSavedShadowColor = static_cast<uint32_t>(shadow);
      tw.dwColor = tw.dwSavedColor;
      tw.dwShadowColor = tw.dwSavedShadowColor;
      textlines::text_set_name(vm, tw, tw.dwNameId);
      textlines::text_set_message(vm, tw, tw.dwTextId);
      tw.dwColor = tw.dwSavedColor;
      tw.dwShadowColor = tw.dwSavedShadowColor;
      orv.OrvFontSetColor(tw.dwColor, tw.dwShadowColor);
      // A distance of nRenderedLength + 64 makes every pixel below the rendered length whole even
      // with the 64-pixel fade edge, so the line appears at once.
      reveal_apply(text_sprite(tw.lpMessage), tw.reveal, tw.nRenderedLength + 64, render(vm).bFade);
    } else {
      // In page mode the line goes straight to the click wait, and the whole page is drawn from
      // its markup in the window colours.
      tw.dwMode = engine::kModeClickWait;
      if (!skipping(vm)) {
        paint(vm, tw.lpName);
        paint(vm, tw.lpMessage);
        paint(vm, tw.lpPage);
      }
      uint32_t w = 0, h = 0;
      engine::game_screen_size(&w, &h);
      int32_t x = 0, y = 0;
      textrender::draw_text_tagged(vm, render(vm), text_sprite(tw.lpPage), tw.szPage, &x, &y,
                                   tw.nWidth, static_cast<int32_t>(h), tw.nCharSize, tw.nRubySize,
                                   tw.dwColor, tw.dwShadowColor, nullptr);
    }
    // The icons are placed again in both modes.
    text_icons_place(vm, tw);
  }
  vm_log(kLogHistory, "text_redraw");
  history_log(vm).bDisabled = 0;
  return 1;
}

uint32_t cmd_set_text_mode(VmContext& vm) {
  const uint32_t mode = vm_pop(vm);
  vm_log(kLogHistory, "set_text_mode %d", static_cast<int32_t>(mode));
  TextWindow& tw = text_window(vm);
  // Any mode is stored; only mode 1 makes a page sprite.
  tw.dwTextMode = mode;
  // The old page image is released every time, also when mode 1 is set again.
  layers::image_release_now(vm, tw.lpPage);
  tw.lpPage = nullptr;
  if (mode != 1) {
    // Leaving page mode drops the page area and buffer and moves the message and name sprites back
    // to the window's own places.
    tw.nPageX = tw.nPageY = tw.nPageWidth = tw.nPageHeight = 0;
    std::memset(tw.szPage, 0, sizeof tw.szPage);
    if (tw.lpMessage) {
      tw.lpMessage->base.pos = {tw.x, tw.y, 0};
      tw.lpMessage->base.fPos = {static_cast<float>(tw.x), static_cast<float>(tw.y), 0.0f};
    }
    if (tw.lpName) {
      tw.lpName->base.pos = {tw.nNameX, tw.nNameY, 0};
      tw.lpName->base.fPos = {static_cast<float>(tw.nNameX), static_cast<float>(tw.nNameY), 0.0f};
    }
    return 1;
  }
  // A sprite of the game screen's size at the current text priority. If it fails, lpPage stays
  // null and the command fails.
  layers::ImageRecord* page = layers::image_alloc(vm, layers::kBaseSystem, kImagePage);
  if (!page) return 0;
  uint32_t w = 0, h = 0;
  engine::game_screen_size(&w, &h);
  page->hSprite = orv.OrvSpriteCreate(orv.OrvRenderGetActive(), static_cast<int32_t>(w),
                                      static_cast<int32_t>(h), engine::text_settings(vm).nPriority);
  if (!page->hSprite) {
    layers::image_release_now(vm, page);
    return 0;
  }
  // The sprite is placed at the page area's current origin.
  page->base.pos = {tw.nPageX, tw.nPageY, 0};
  page->base.fPos = {static_cast<float>(tw.nPageX), static_cast<float>(tw.nPageY), 0.0f};
  tw.lpPage = page;
  return 1;
}

uint32_t cmd_text_init_visualnovelmode(VmContext& vm) {
  TextWindow& tw = text_window(vm);
  // Setting the area empties the page buffer but does not move or clear the page sprite.
  tw.nPageX = vm_pop_int(vm);
  tw.nPageY = vm_pop_int(vm);
  tw.nPageWidth = vm_pop_int(vm);
  tw.nPageHeight = vm_pop_int(vm);
  std::memset(tw.szPage, 0, sizeof tw.szPage);
  vm_log(kLogHistory, "text_init_visualnovelmode %d, %d, %d, %d", tw.nPageX, tw.nPageY,
         tw.nPageWidth, tw.nPageHeight);
  return 1;
}

uint32_t cmd_text_set_icon_mode(VmContext& vm) {
  text_window(vm).dwIconMode = vm_pop(vm);
  vm_log(kLogHistory, "text_set_icon_mode %d", static_cast<int32_t>(text_window(vm).dwIconMode));
  return 1;
}

uint32_t cmd_text_vn_br(VmContext& vm) {
  // The break is appended in any text mode.
  textrender::page_buffer_append(text_window(vm).szPage, sizeof text_window(vm).szPage, "<br>");
  vm_log(kLogHistory, "text_vn_br");
  return 1;
}

uint32_t cmd_text_get_current(VmContext& vm) {
  // A braced list evaluates in order, so the operands are, in turn, the name slot, the voice slot
  // and the text slot.
  const uint32_t vars[3] = {vm_pop(vm), vm_pop(vm), vm_pop(vm)};
  char* slots[3] = {};
  for (int i = 0; i < 3; ++i) {
    slots[i] = engine::is_string_handle(vars[i]) ? engine::slot_of(vm, vars[i]) : nullptr;
    // Any operand that is not a string slot fails the whole command before any slot is written.
    if (!slots[i]) {
      vm_log(kLogMain, "Get Tex : " CMD_NOT_STRING_TYPE);
      vm_set_result(vm, 0);
      return 0;
    }
  }
  const TextWindow& tw = text_window(vm);
  // Each field is copied by its length, bounded by the field size.
  engine::slot_store(slots[0], std::string_view(tw.szName, strnlen(tw.szName, sizeof tw.szName)));
  engine::slot_store(slots[1],
                     std::string_view(tw.szVoice, strnlen(tw.szVoice, sizeof tw.szVoice)));
  engine::slot_store(slots[2],
                     std::string_view(tw.szMessage, strnlen(tw.szMessage, sizeof tw.szMessage)));
  vm_set_result(vm, 1);
  vm_log(kLogHistory, "Get Text %s %s %s", slots[0], slots[1], slots[2]);
  return 1;
}

uint32_t cmd_text_animation_set_mode(VmContext& vm) {
  textrender::TextRenderSettings& s = render(vm);
  // The operands are type, fade and space skip; reveal_ordering chooses the ordering from these
  // three.
  s.dwRevealType = vm_pop(vm);
  s.bFade = vm_pop(vm);
  s.bSpaceSkip = vm_pop(vm);
  vm_log(kLogHistory, "text_animation_set_mode [type=%d,fade=%d,spaceskip=%d]",
         static_cast<int32_t>(s.dwRevealType), static_cast<int32_t>(s.bFade),
         static_cast<int32_t>(s.bSpaceSkip));
  return 1;
}

uint32_t cmd_text_set_paint_color(VmContext& vm) {
  const uint32_t colour = vm_pop(vm);
  vm_log(kLogHistory, "text_set_paint_color [color=%08X(h)]", colour);
  return swap_setting(vm, render(vm).dwPaintColour, colour);
}

uint32_t cmd_text_set_line_interval(VmContext& vm) {
  const int32_t interval = vm_pop_int(vm);
  const int32_t width_offset = vm_pop_int(vm);
  const int32_t height_offset = vm_pop_int(vm);
  textrender::TextRenderSettings& s = render(vm);
  // Only the previous interval is returned; the offsets are replaced without an answer.
  vm_set_result(vm, static_cast<uint32_t>(s.nLineInterval));
  s.nLineInterval = interval;
  s.nWidthOffset = width_offset;
  s.nHeightOffset = height_offset;
  // The line pitch is worked out again only when the window is set up.
  if (text_window(vm).bInit) line_pitch_update(vm, text_window(vm));
  vm_log(kLogHistory, "text_set_line_interval [interval=%d widthOffset=%d heightOffset=%d]",
         interval, width_offset, height_offset);
  return 1;
}

uint32_t cmd_text_is_read(VmContext& vm) {
  const uint32_t id = textlines::text_id_of(vm, vm_pop(vm));
  // The result is 1 << (id & 7), so id 13 gives 32; an unread text gives 0.
  vm_set_result(vm, engine::text_read_get(vm, id) ? 1u << (id & 7) : 0);
  return 1;
}

uint32_t cmd_text_set_read(VmContext& vm) {
  engine::text_read_set(vm, textlines::text_id_of(vm, vm_pop(vm)));
  return 1;
}

uint32_t cmd_text_set_external(VmContext& vm) {
  return swap_setting(vm, text_window(vm).bExternal, vm_pop(vm));
}

uint32_t cmd_text_set_read_state(VmContext& vm) {
  return swap_setting(vm, text_window(vm).bRead, vm_pop(vm));
}

uint32_t cmd_text_clear_buffer(VmContext& vm) {
  engine::Machine& m = machine(vm);
  std::memset(text_window(vm).szMessage, 0, sizeof text_window(vm).szMessage);
  std::memset(m.save.szSaveText, 0, sizeof m.save.szSaveText);
  return 1;
}

uint32_t cmd_enable_text_click_advance(VmContext& vm) {
  // Stored as 0 or 1.
  text_window(vm).bClickAdvance = vm_pop(vm) != 0;
  return 1;
}

uint32_t cmd_is_text_click_advance(VmContext& vm) {
  vm_set_result(vm, text_window(vm).bClickAdvance);
  return 1;
}

uint32_t cmd_text_set_pitch(VmContext& vm) {
  return swap_setting(vm, render(vm).nPitch, vm_pop_int(vm));
}

uint32_t cmd_text_set_wrap_flag(VmContext& vm) {
  return swap_setting(vm, render(vm).bWrap, vm_pop(vm));
}

uint32_t cmd_text_get_mode(VmContext& vm) {
  vm_set_result(vm, text_window(vm).dwMode);
  return 1;
}

uint32_t cmd_text_wait_clear(VmContext& vm) {
  TextWindow& tw = text_window(vm);
  // The waiting icon is hidden unless it is the skip icon, then the wait ends.
  if (tw.dwIcon != engine::kIconSkip) text_icon_view(tw, tw.dwIcon, false);
  tw.dwMode = 0;
  return 1;
}

uint32_t cmd_text_set_read_color(VmContext& vm) {
  engine::TextSettings& s = engine::text_settings(vm);
  // The operands are on, colour, shadow.
  s.bReadColor = vm_pop(vm);
  s.dwReadColor = vm_pop(vm);
  s.dwReadShadowColor = vm_pop(vm);
  return 1;
}

uint32_t cmd_text_init_ex(VmContext& vm) {
  const int32_t char_size = vm_pop_int(vm);
  const int32_t width = vm_pop_int(vm);
  const int32_t height = vm_pop_int(vm);
  const int32_t ruby_size = vm_pop_int(vm);
  vm_log(kLogHistory, "text_init_ex %d, %d, %d, %d", char_size, width, height, ruby_size);
  // The same bounds as text_init: these sizes lay out every later line and a saved game.
  constexpr int32_t kMaxSide = engine::kMaxTextSide;
  // Each size must lie in 0..kMaxTextSide; a failure changes nothing.
  if (char_size < 0 || width < 0 || height < 0 || ruby_size < 0 || char_size > kMaxSide ||
      width > kMaxSide || height > kMaxSide || ruby_size > kMaxSide) {
    vm_log(kLogMain, "text_init_ex : invalid size %d, %d, %d, %d", char_size, width, height,
           ruby_size);
    return 0;
  }
  TextWindow& tw = text_window(vm);
  tw.nCharSize = char_size;
  // The width is rounded up to a multiple of 4: 101 becomes 104.
  tw.nWidth = (width + 3) & ~3;
  tw.nHeight = height;
  tw.nRubySize = ruby_size;
  // Only the font size is set here; the line pitch and the sprites are not recomputed.
  orv.OrvFontSetFontSize(char_size);
  return 1;
}

// One entry for each X line of the command list.
constexpr engine::CommandEntry kEntries[] = {TEXT_SETTINGS_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList text_settings_commands = engine::command_list(kEntries);

}  // namespace textwindow
