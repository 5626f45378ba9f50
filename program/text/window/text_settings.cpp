/*
 * Reaches the text settings through the text window's record and the player's settings through the
 * system record. Reset assigns a default-built TextSettings, so its member initialisers supply the
 * start values.
 */
#include "text/window/text_settings.h"

#include <cstddef>

#include "engine/system_settings.h"
#include "text/window/text_window.h"

namespace engine {

TextSettings& text_settings(VmContext& vm) {
  return text_window(vm).settings;
}
const TextSettings& text_settings(const VmContext& vm) {
  return text_window(vm).settings;
}

void text_settings_reset(VmContext& vm) {
  text_settings(vm) = TextSettings{};
}

SystemSettings& player_settings(VmContext& vm) {
  return system_record(vm).settings;
}

}  // namespace engine
