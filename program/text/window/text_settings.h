// The settings of the text window: one value each for the game, kept in the text window's
// record (TextWindow::settings) and reached through text_settings(vm); set by the text
// settings commands and read by the window, the tag renderer and the reveal. They are not
// saved with a game (save data carries only the read colours), and neither the script reset
// nor the release of the window changes them. A new record starts with the start values;
// text_settings_reset gives them again.
//
// Thread: the thread that runs the script.
#pragma once

#include <cstdint>

#include "engine/system_settings.h"
#include "text/render/text_render.h"

namespace engine {

struct SystemSettings;
struct VmContext;

// Priorities of the window's other sprites: the base image, and icon n at kBasePriority - (n+1).
constexpr int32_t kBasePriority = 4871;
constexpr int32_t kTextPriorityDefault = 4867;

// The start values: the renderer's defaults (fade on), read colours off with 0x00A8A8A8 and 0,
// priority 4867.
struct TextSettings {
  // What the renderer and the reveal read: line interval, width and height offsets, pitch,
  // wrap, ruby offset switch, reveal type, fade, space skip, paint colour.
  textrender::TextRenderSettings render = textrender::text_render_settings_default();
  uint32_t bReadColor = 0;  // lines already read take the read colours
  uint32_t dwReadColor = 0x00A8A8A8;
  uint32_t dwReadShadowColor = 0;
  int32_t nPriority = kTextPriorityDefault;  // of message, name and page sprites made from now on
};

// The game's text settings (in its text window's record).
TextSettings& text_settings(VmContext& vm);
const TextSettings& text_settings(const VmContext& vm);

// Puts the start values back.
void text_settings_reset(VmContext& vm);

// The player's settings (message and auto speed, window alpha, base image, name colours) in
// the game state that holds vm.
SystemSettings& player_settings(VmContext& vm);

}  // namespace engine
