/*
 * Script commands that drive the platform text renderer's fonts through the orv function table.
 * Each handler pops its operands off the VM stack in the order the command list gives them, calls
 * the matching orv function, may set the script result, writes a history log line and returns 1.
 * Getters pass the platform's value through low_half before the script sees it. The three mem_type
 * commands take their operands and only log them. FONT_COMMANDS expands into the font_commands
 * table.
 */
#include <string>

#include "engine/command_util.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "ui/settings/player_settings.h"
#include "ui/settings/settings_command_list.h"

namespace ui {

using engine::VmContext;

namespace {

using engine::as_int;

// The platform's font words are 16-bit fields in a wider result.
uint32_t low_half(int32_t v) {
  // Keeps bits 0-15 only. A platform word of -1 (0xFFFFFFFF) reaches the script as 65535, never as
  // a negative number.
  return static_cast<uint32_t>(v) & 0xFFFF;
}

// A font word as the result, logged as "[%d] name".
uint32_t font_word_result(VmContext& vm, int32_t word, const char* name) {
  // The value is masked before both the result and the log, so the log shows exactly what the
  // script receives.
  const uint32_t value = low_half(word);
  engine::vm_set_result(vm, value);
  engine::vm_log(engine::kLogHistory, "[%d] %s", as_int(value), name);
  return 1;
}

}  // namespace

uint32_t cmd_load_font(VmContext& vm) {
  // The name is resolved with mark set, then given ".dat" only when it has no extension:
  // "font\main" becomes "font\main.dat", while "main.fnt" stays as it is.
  const std::string name =
      font_name_with_extension(resolve_file_name(vm, engine::vm_pop(vm), true));
  orv.OrvFontLoad(name.c_str());
  engine::vm_log(engine::kLogHistory, "load_font %s", name.c_str());
  return 1;
}

uint32_t cmd_unload_font(VmContext&) {
  orv.OrvFontUnload();
  engine::vm_log(engine::kLogHistory, "unload_font");
  return 1;
}

uint32_t cmd_set_font_type(VmContext& vm) {
  const int32_t type = as_int(engine::vm_pop(vm));
  orv.OrvFontSetType(type);
  engine::vm_log(engine::kLogHistory, "set_font_type %d", type);
  return 1;
}

uint32_t cmd_set_font_color(VmContext& vm) {
  // The first operand popped is the text colour and the second is the shadow colour, matching the
  // order "colour, shadow colour".
  const uint32_t colour = engine::vm_pop(vm);
  const uint32_t shadow = engine::vm_pop(vm);
  orv.OrvFontSetColor(colour, shadow);
  engine::vm_log(engine::kLogHistory, "set_font_color %d, %d", as_int(colour), as_int(shadow));
  return 1;
}

uint32_t cmd_load_font_ex(VmContext& vm) {
  // Unlike load_font, ".tga" is always appended, even to a name that already has an extension.
  const std::string name = resolve_file_name(vm, engine::vm_pop(vm), true) + ".tga";
  // The current extra font is unloaded before the new one is loaded.
  orv.OrvExFontUnload();
  orv.OrvExFontLoad(name.c_str());
  engine::vm_log(engine::kLogHistory, "load_font_ex %s", name.c_str());
  return 1;
}

uint32_t cmd_set_font_size(VmContext& vm) {
  const int32_t size = as_int(engine::vm_pop(vm));
  // The result is taken before the new size is set, so the script gets the previous size. Swapping
  // these two lines would return the new size instead.
  engine::vm_set_result(vm, low_half(orv.OrvFontGetFontSize()));
  orv.OrvFontSetFontSize(size);
  engine::vm_log(engine::kLogHistory, "set_font_size %d", size);
  return 1;
}

uint32_t cmd_get_font_size(VmContext& vm) {
  return font_word_result(vm, orv.OrvFontGetFontSize(), "get_font_size");
}

uint32_t cmd_get_font_type(VmContext& vm) {
  return font_word_result(vm, orv.OrvFontGetType(), "get_font_type");
}

uint32_t cmd_set_font_effect(VmContext& vm) {
  const int32_t effect = as_int(engine::vm_pop(vm));
  orv.OrvFontSetEffect(effect);
  engine::vm_log(engine::kLogHistory, "set_font_effect %d", effect);
  return 1;
}

uint32_t cmd_get_font_effect(VmContext& vm) {
  return font_word_result(vm, orv.OrvFontGetEffect(), "get_font_effect");
}

uint32_t cmd_get_font_color(VmContext& vm) {
  const uint32_t which = engine::vm_pop(vm);
  int32_t colour = 0, shadow = 0;
  orv.OrvFontGetColor(&colour, &shadow);
  // A which of 0 selects the text colour and any other value selects the shadow colour. The result
  // is not masked by low_half.
  const int32_t result = which == 0 ? colour : shadow;
  engine::vm_set_result(vm, static_cast<uint32_t>(result));
  engine::vm_log(engine::kLogHistory, "get_font_color %d", result);
  return 1;
}

uint32_t cmd_set_font_mem_type(VmContext& vm) {
  const int32_t slot = as_int(engine::vm_pop(vm));
  const uint32_t file = engine::vm_pop(vm);
  const uint32_t text_ref = engine::vm_pop(vm);
  const int32_t n = as_int(engine::vm_pop(vm));
  const std::string name = resolve_file_name(vm, file, true);
  // The text is fetched only to be written into the log line below.
  const std::string text = engine::fetch_text(vm, text_ref);
  engine::vm_log(engine::kLogHistory, "set_font_mem_type %d, %s, %s, %d", slot, name.c_str(),
                 text.c_str(), n);
  return 1;
}

uint32_t cmd_delete_font_mem_type(VmContext& vm) {
  // The slot operand is popped inside the log call, so it is taken even though nothing else uses
  // it.
  engine::vm_log(engine::kLogHistory, "delete_font_mem_type %d", as_int(engine::vm_pop(vm)));
  return 1;
}

uint32_t cmd_delete_all_font_mem_type(VmContext&) {
  engine::vm_log(engine::kLogHistory, "delete_all_font_mem_type");
  return 1;
}

// Constant, and installed at start-up before a game record exists: it belongs to the process.
const engine::CommandEntry font_command_entries[] = {FONT_COMMANDS(COMMAND_ENTRY)};
// font_commands is built from the entry array above.
const engine::CommandList font_commands = engine::command_list(font_command_entries);

}  // namespace ui
