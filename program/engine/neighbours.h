// What the script machine calls in the subsystems around it: one table of functions per
// neighbouring subsystem (layers, actions and visual effects; text, voice and sound; interaction
// and saves; screen transitions; movies; the command groups of no subsystem). Beside these
// calls the machine reads and writes only the few words of neighbour_state.h.
//
// Every entry starts null. A subsystem fills its own table once at start-up, from its attach
// function, before any script runs; after that the tables are only read. The machine calls
// every entry through neighbour_run / neighbour_ask (or checks it itself where the fallback
// does more), so a null entry costs nothing and answers as noted per entry: that answer is
// what keeps start-up, the reset and the end of the engine going while the subsystem is not
// built. Tests put tables of their own in place and restore the old ones after.
//
// Thread: the thread that runs the script (the game thread, or the work thread under the render
// lock), like the machine itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/vm_context.h"

namespace layers {
struct ImageRecord;
}

namespace engine {

using NeighbourStep = void (*)(VmContext& vm);
using NeighbourAsk = bool (*)(VmContext& vm);

// Layers, image records, actions, .ani players and screen effects.
struct LayerServices {
  // Applies every queued display request of channel 1 in order and clears the run-no-wait
  // flag. Null: the queued requests are dropped (popped and freed).
  NeighbourStep display_ops_commit;
  // The per-frame runner of the action slots.
  NeighbourStep action_update;
  // True while any action slot runs in synchronous mode (the main script then waits).
  // Null: false.
  NeighbourAsk action_sync_run;
  // Ends the action slots marked to end under scene skip.
  NeighbourStep action_clear_marked;
  // Ends the active action slot, then the marked ones (a button click). Null: the button
  // code falls back to action_clear_marked.
  NeighbourStep action_end_active_and_marked;
  // Ends every action slot and frees the push buffer.
  NeighbourStep action_uninit_all;
  // After a load: ends and empties action slots 7 and 8.
  NeighbourStep action_slots_system_clear;
  // Steps the .ani players one frame and frees the finished ones.
  NeighbourStep anim_players_update;
  NeighbourStep anim_release_all;
  // The per-frame layer work (blink, shake, linked layers).
  NeighbourStep layers_frame_update;
  // Releases all layers and resets the face table.
  NeighbourStep layers_clear_all;
  // Frees the layer-shader pool's parameter blocks and empties the pool.
  NeighbourStep layer_shader_pool_clear;
  // Clears the per-frame action block of every active image record (start of a frame).
  NeighbourStep image_action_blocks_clear;
  // Every active image's transform to its sprite (end of a frame).
  NeighbourStep images_apply_all;
  // One frame of a screen-effect job: true when the effect has ended (the caller then clears
  // the job's bit). Null: true, no effect runs.
  NeighbourAsk effect_shake_update;
  NeighbourAsk effect_snow_update;
  NeighbourAsk effect_sakura_update;
  NeighbourAsk effect_raster_update;
  // Releases the sprites of running screen effects (snow, petals, raster).
  NeighbourStep screen_effects_release;
  // Clears the screen effects' record (the reset, after their sprites were released). Null:
  // the machine clears their jobs (EffectJobs) alone.
  NeighbourStep screen_effects_reset;
  // End of a history skip: shows the cover image on layer 65 and commits it.
  NeighbourStep history_skip_cover_image;
  // The rate (0..1) of easing curve `type` after `now` of `max` ms: 1.0 when max is 0 or the
  // curve number names no curve (0-3 and 16-48 do); else now is clamped to max. Pure.
  // Null: the named curves run linearly (now / max).
  float (*easing_rate)(uint32_t type, uint32_t now, uint32_t max);
  // Engine start, once graphic.dat is read: picks the form of rotation the renderer takes.
  NeighbourStep layers_start;
};

// The text window, line voices, background voices, music and sound effects.
struct TextSoundServices {
  // Frees the text window's task, sprites, icons and buffers and clears the record.
  NeighbourStep text_window_free;
  // The window's update for this frame (reveal, click and auto waits; pops their points).
  NeighbourStep text_update;
  // Shows the click icon and sets the window's mode low half to 2. Null: only the mode.
  NeighbourStep text_click_wait_start;
  // Ends the current text wait (voice cut, icon, mode word).
  NeighbourStep text_wait_end;
  // The glossary hook at the end of a text wait: continues at its end label when armed.
  NeighbourStep tips_end_hook;
  // Logs every return-stack entry with key 10.
  NeighbourStep ret_stack_dump;
  NeighbourStep bgm_release_all;
  NeighbourStep voice_release_all;
  NeighbourStep se_release_all;
  // Probes the voice files and enables the background-voice slots (engine start).
  NeighbourStep voice_system_init;
  // True when a line voice plays that cannot be heard (muted by the settings). Null: false.
  NeighbourAsk voice_playing_muted;
  // True while any line voice plays. Null: false.
  NeighbourAsk voice_any_playing;
  // An action section's sound effect: starts sound-effect channel ch (0..15, loaded by se_load)
  // looping when loop is set (the channel's loop flag is set too), with a fade-in of fade_ms
  // when fade_in is set. While the player skips (skip toggle, Ctrl, scene or history skip) a
  // one-shot effect plays nothing, and a channel with nothing loaded plays nothing. False for a
  // channel outside 0..15, which changes nothing.
  // Null: no effect plays.
  bool (*se_play_for_action)(VmContext& vm, int32_t ch, uint32_t loop, uint32_t fade_in,
                             uint32_t fade_ms);
  // A frame's sound housekeeping: finished effects, music fades, line and background voices.
  NeighbourStep sound_channels_update;
  // The voice file name of the text window's current line (voice calls match it); null or
  // empty: the line has no voice. Null entry: no voice.
  const char* (*text_voice_name)(VmContext& vm);
  // Empties the backlog: its entries, their count and the disabled word.
  NeighbourStep history_reset;
  // Resumes the background voices that a line voice paused (a voice replayed from the backlog
  // or by text_voice_play). Null: nothing.
  NeighbourStep bgv_voice_resume;
  // The text window's visible flag: a face picture shows only with the window. Null: true (a
  // face shows like any picture).
  NeighbourAsk text_window_visible;
  // Logs the window's current line "name=%s / voice=%s / %s" (key 0), so that a script error
  // can be found in the script. Null: nothing.
  NeighbourStep text_line_report;
  // The text window's base picture, which a screen shake that targets the window moves. Null
  // entry, or null: the window is not shaken.
  layers::ImageRecord* (*text_window_base)(VmContext& vm);
  // Draws markup text into a sprite (draw_text) with the text window's character and ruby
  // sizes and colours, starting at (*x, *y) in an area of width x height; x and y receive where
  // the text ended. Null: nothing is drawn.
  void (*text_draw_in_sprite)(VmContext& vm, uint32_t sprite, const char* text, int32_t* x,
                              int32_t* y, int32_t width, int32_t height);
  // The label number that a history skip runs at its end (the backlog's jump label), 0 none.
  // Null: 0.
  uint32_t (*history_jump_label)(VmContext& vm);
  // The sound part of system.dat (kSoundSettingsBytes bytes, system_settings.h): read from
  // `size` bytes into the sound settings and applied; written out whole; or set to a new file's
  // defaults and applied. Null: nothing is read or applied, and zeros are written.
  void (*sound_settings_read)(VmContext& vm, const uint8_t* bytes, size_t size);
  void (*sound_settings_write)(VmContext& vm, uint8_t* out);
  NeighbourStep sound_settings_default;
};

// Buttons, system buttons, the choice menu, the player-name window, save snapshots and history.
struct InteractionServices {
  // The per-frame hit tests: true when a button (or system button) reacted and moved the pc to
  // its label; the caller then runs that slice. Null: false.
  NeighbourAsk btn_update;
  NeighbourAsk system_btn_update;
  NeighbourStep btn_release_all;
  // Followers take their targets' transforms (once per frame).
  NeighbourStep button_follow_update;
  NeighbourStep button_follow_table_clear;
  // Enables the system buttons that leaving a sub-scene gives back (entries 3, 17 and 18).
  NeighbourStep system_buttons_enable;
  // Releases the choice menu's sprites and clears its state.
  NeighbourStep select_release;
  // Closes an open choice menu: true when one was open. Null: false.
  NeighbourAsk select_close;
  // Closes the player-name window when one is open.
  NeighbourStep player_name_window_destroy;
  // Empties the player's name record (the reset).
  NeighbourStep player_name_reset;
  // Clears every system-button hook (a script that starts again from its beginning).
  NeighbourStep system_buttons_clear;
  // Logs each system-button hook's init and enable flags with key 10 (debug_break). Null:
  // nothing.
  NeighbourStep system_buttons_report;
  // Appends the script state to the snapshot buffer from the offset the caller set.
  NeighbourStep save_snapshot_make;
  // Reads the state back from the snapshot buffer; the pc becomes the resume pc.
  NeighbourStep save_snapshot_read;
  // Resets the script machine and restores it from the held snapshot, so that the script
  // resumes at the snapshot's resume pc: true. False when no valid snapshot is held (the save
  // point was locked before any was taken, or cleared): nothing is reset and the pc is left
  // alone, and the caller goes on as it notes. Null: the caller falls back the same way.
  NeighbourAsk save_snapshot_reload;
  // Writes the current snapshot as the next history file, when history saving is on.
  NeighbourStep history_save;
  // Packs the held snapshot as the previous data (the state a load of slot 1000 goes back to).
  NeighbourStep save_prev_pack;
  // Start-up, once the save folder is known and before the script stamp check (no script
  // machine yet): finishes a swap of two save files that a stopped run left half done. Null:
  // nothing.
  void (*save_folder_repair)();
  // True when this frame's decide click (left button; its release in key-release mode) lies on
  // a switched-on button of any group: the text window then leaves the click to the button.
  // Null: false.
  NeighbourAsk btn_any_hit;
  // Shows or hides button no (-1: every button) of a group; 0 for a group outside 0-15.
  int32_t (*btn_view_ctrl)(VmContext& vm, int32_t group, int32_t no, int32_t show);
  // Switches a button's platform entry on or off and sets its base cell row.
  void (*btn_ctrl_set_pos)(VmContext& vm, int32_t group, int32_t no, int32_t on, int32_t row);
  // Returns a button to its idle state, disabled, at cell row 3.
  void (*btn_reset)(VmContext& vm, int32_t group, int32_t no);
  // The button number registered for a text-window style (1 skip, 2, 3 auto, 4 name, 8 and 9
  // record, 10 second voice) in a group; -1 for none or another style. Null: -1.
  int32_t (*btn_style_get)(VmContext& vm, int32_t group, int32_t style);
  // Shows (1) or hides (0) an open choice menu with the text window.
  void (*select_show)(VmContext& vm, int32_t on);
  // A queued display request of the buttons (ids 0x80000-0x8ffff) applied at the commit.
  void (*button_display_op)(VmContext& vm, uint32_t id, const uint32_t* args);
  // The hover and click sound words that btn_init stored for group (0 none, kButtonSoundEntry0
  // File.dat entry 0): false for a group outside 0-15, which leaves both alone. Null: false.
  bool (*btn_group_sounds)(VmContext& vm, uint32_t group, uint32_t* hover, uint32_t* click);
  // The backlog's buttons: makes button no of script group `group` from a picture name at
  // (x, y) with click and hover label numbers (0 none), a button already there deleted first;
  // null when the group or number is out of range, the group is not made, or the picture does
  // not load. Null entry: no button is made.
  layers::ImageRecord* (*history_button_create)(VmContext& vm, uint32_t group, uint32_t no,
                                                const char* name, int32_t x, int32_t y,
                                                uint32_t click_label, uint32_t hover_label);
  // Deletes button no of a group (its leave label runs first when it is the hovered one). Null:
  // nothing.
  void (*history_button_delete)(VmContext& vm, uint32_t group, uint32_t no);
};

// Screen transitions.
struct TransitionServices {
  // True while a screen transition runs. Null: false.
  NeighbourAsk screen_transition_running;
  // Nonzero while screen transitions are switched on. Null: 1.
  uint32_t (*effect_enable_is)();
};

// Movies.
struct MovieServices {
  // Ends msp_wait's wait for a movie sprite (the reset).
  NeighbourStep movie_wait_clear;
};

// The command groups that belong to no subsystem (commands/).
struct LibraryServices {
  // Closes every data file the script opened (engine end).
  NeighbourStep data_files_close_all;
};

struct Neighbours {
  LayerServices layers;
  TextSoundServices text;
  InteractionServices interaction;
  TransitionServices transitions;
  MovieServices movies;
  LibraryServices library;
};

// The tables; all entries null until their subsystem attaches.
extern Neighbours neighbours;

inline void neighbour_run(NeighbourStep step, VmContext& vm) {
  if (step) step(vm);
}
inline bool neighbour_ask(NeighbourAsk ask, VmContext& vm, bool otherwise) {
  return ask ? ask(vm) : otherwise;
}

}  // namespace engine
