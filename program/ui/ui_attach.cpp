/*
 * Connects the ui to the engine. It installs ten command lists, then fills the engine's
 * interaction services and the text window's seams with ui functions or small lambdas. After this,
 * engine and text window code reach buttons, choices, the player's name and system buttons through
 * these hooks. Hooks not assigned here are left as they were.
 */
#include "ui/ui_attach.h"

#include "engine/command_list.h"
#include "engine/neighbours.h"
#include "text/window/text_window_seams.h"
#include "ui/buttons/backlog_buttons.h"
#include "ui/buttons/buttons.h"
#include "ui/buttons/system_buttons.h"
#include "ui/buttons/text_window_buttons.h"
#include "ui/choices/select.h"
#include "ui/dialogs/dialogs.h"
#include "ui/input/key_input.h"
#include "ui/name_entry/name_entry.h"
#include "ui/settings/memory_stack.h"
#include "ui/settings/player_settings.h"
#include "ui/system/skip_modes.h"
#include "ui/ui_state.h"

namespace ui {

void ui_attach() {
  engine::command_list_install(button_commands);
  engine::command_list_install(system_button_commands);
  engine::command_list_install(select_commands);
  engine::command_list_install(skip_mode_commands);
  engine::command_list_install(key_input_commands);
  engine::command_list_install(player_settings_commands);
  engine::command_list_install(font_commands);
  engine::command_list_install(memory_stack_commands);
  engine::command_list_install(dialog_commands);
  engine::command_list_install(name_entry_commands);
  // A reference, so each assignment below writes into the shared engine::neighbours table.
  engine::InteractionServices& s = engine::neighbours.interaction;
  s.btn_update = btn_update;
  s.system_btn_update = system_btn_update;
  s.btn_release_all = btn_release_all;
  s.button_follow_update = button_follow_update;
  s.button_follow_table_clear = button_follow_table_clear;
  // The service takes only the VM, so the lambda supplies the fixed true argument.
  s.system_buttons_enable = [](engine::VmContext& vm) { system_buttons_choice_enable(vm, true); };
  s.btn_any_hit = btn_any_hit;
  s.btn_view_ctrl = btn_view_ctrl;
  s.btn_ctrl_set_pos = btn_ctrl_set_pos;
  s.btn_reset = btn_reset;
  s.btn_style_get = btn_style_get;
  s.button_display_op = button_display_op;
  s.select_release = select_release;
  s.select_close = select_close;
  s.select_show = select_show;
  s.player_name_window_destroy = player_name_window_destroy;
  // Assigning {} value-initialises the whole PlayerNameBlock: the name, its window flag, the limit
  // and the entry box all return to zero.
  s.player_name_reset = [](engine::VmContext& vm) { engine::player_name(vm) = {}; };
  s.system_buttons_clear = [](engine::VmContext& vm) {
    // All 32 hooks are zeroed, so bInit, bEnable and dwLabel read 0 and no hook has a label.
    for (engine::SystemButton& b : engine::system_buttons(vm)) b = {};
  };
  s.system_buttons_report = system_buttons_report;
  s.btn_group_sounds = [](engine::VmContext& vm, uint32_t group, uint32_t* hover, uint32_t* click) {
    // Groups at or past kButtonGroups return false and leave *hover and *click untouched. A valid
    // group copies its two sound references, where 0 means none.
    if (group >= engine::kButtonGroups) return false;
    const engine::ButtonGroup& g = engine::button_system(vm).groups[group];
    *hover = g.dwHoverSound;
    *click = g.dwClickSound;
    return true;
  };
  s.history_button_create = backlog::history_button_create;
  s.history_button_delete = backlog::history_button_delete;
  // The text window's calls on the buttons.
  textwindow::TextWindowSeams& tw = textwindow::text_window_seams;
  tw.button_hit = btn_any_hit;
  tw.button_group_view = [](engine::VmContext& vm, uint32_t group, bool on) {
    // The bool is turned into 1 or 0 for btn_view_ctrl, and -1 is passed as its second argument.
    btn_view_ctrl(vm, static_cast<int32_t>(group), -1, on ? 1 : 0);
  };
  tw.button_group_styles = text_window_style_buttons;
  tw.button_group_bind = [](engine::VmContext& vm, uint32_t group) {
    // Sets the group's lock length to 0 ms, where a locked group otherwise holds 0xFFFFFFFF until
    // btn_unlock.
    engine::button_system(vm).groups[group].dwLockLength = 0;
  };
}

}  // namespace ui
