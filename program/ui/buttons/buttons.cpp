/*
 * Turns the platform's per-frame button report into script calls and keeps the state around it.
 * btn_update runs each frame: it skips groups that are not set up or are locked, and for each
 * other group it either swallows input while a press is pending, runs a click label through
 * finished_click, runs a hover label through hover, or runs the leave label of the button last
 * hovered. Each label call pushes the current pc with a kind on the return channel and jumps to
 * the label. A click or hover starts the shared reaction pause through button_pause, and
 * btn_update and system_btn_update do nothing while it is set. The other functions serve the text
 * window and the display-op queue, release everything, and copy parent transforms to followers.
 */
#include "ui/buttons/buttons.h"

#include <cstring>

#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/animations/anim_player.h"
#include "graphics/layers/image_record.h"
#include "text/window/text_window.h"
#include "ui/ui_state.h"

namespace ui {

using engine::ButtonEntry;
using engine::ButtonGroup;
using engine::VmContext;

namespace {

constexpr uint32_t kLeftButton = 0x800000;
constexpr uint32_t kClickPause = 100, kHoverPause = 50;

// Position of an entry in its group's array; e must point into g.entries.
int32_t index_of(const ButtonGroup& g, const ButtonEntry* e) {
  return static_cast<int32_t>(e - g.entries);
}

void gosub(VmContext& vm, uint32_t kind, uint32_t label) {
  engine::Machine& m = machine(vm);
  // The return entry holds the pc to resume at and the kind (1 click, 0 hover or leave); the label
  // is an offset from the code base.
  engine::data_entry_push(vm, engine::kChannelReturns, m.runner.dwPc, kind);
  m.runner.dwPc = m.runner.dwBase + label;
}

void leave(VmContext& vm, ButtonGroup& g) {
  // Requires lpHovered to be set: records its number as the last button left, runs its leave label
  // and clears the hover so a later frame can take up a new button.
  g.nLastOff = index_of(g, g.lpHovered);
  btn_off_mouse_run(vm, *g.lpHovered);
  g.lpHovered = nullptr;
  g.lpHoverImage = nullptr;
}

bool pause_allowed(VmContext& vm) {
  return engine::get_skip_state(vm) == 0;
}

// Step 4: a finished click.
void finished_click(VmContext& vm, ButtonGroup& g, uint32_t group, OrvHandle sprite) {
  bool dropped = false;
  // Searching from 127 down, the highest-numbered entry on the clicked sprite wins. Disabled
  // entries pass the search on to lower numbers, while an entry with no click label stops it and
  // drops the click, which also keeps the hover.
  for (int32_t no = 127; no >= 0; --no) {
    ButtonEntry* e = &g.entries[no];
    if (!e->lpImage || e->lpImage->hSprite != sprite) continue;
    if (e->dwClickLabel == 0) {
      dropped = true;
      break;
    }
    if (e->dwFlags & engine::kButtonDisabled) continue;
    engine::vm_log(engine::kLogHistory, "click btn[%d][%d] [%d] ret / %d",
                   static_cast<int32_t>(group), no, static_cast<int32_t>(e->dwClickLabel),
                   static_cast<int32_t>(machine(vm).runner.dwPc));
    gosub(vm, 1, e->dwClickLabel);
    g.nLastPush = no;
    if (pause_allowed(vm)) button_pause(vm, kClickPause);
    // A click ends the active action slot and the slots marked to end.
    const engine::LayerServices& actions = engine::neighbours.layers;
    // Uses the end-active-and-marked service when it is installed; otherwise only the marked slots
    // are cleared.
    engine::neighbour_run(actions.action_end_active_and_marked
                              ? actions.action_end_active_and_marked
                              : actions.action_clear_marked,
                          vm);
    break;
  }
  // This gosub comes after the click's, so the leave label runs first and its return lands on the
  // click label.
  if (!dropped && g.lpHovered) leave(vm, g);
}

// Step 5: a sprite under the mouse.
void hover(VmContext& vm, ButtonGroup& g, uint32_t group, OrvHandle sprite) {
  engine::Machine& m = machine(vm);
  // Staying on the same sprite changes nothing; moving straight to another sprite only leaves the
  // old one this frame.
  if (g.lpHovered) {
    if (g.lpHovered->lpImage && g.lpHovered->lpImage->hSprite == sprite) return;
    leave(vm, g);  // the new button is taken up on the next frame
    return;
  }
  for (int32_t no = 127; no >= 0; --no) {
    ButtonEntry& e = g.entries[no];
    if (!e.lpImage || e.lpImage->hSprite != sprite) continue;
    // A matching entry without a hover label ends the search with nothing entered; disabled
    // entries let lower numbers be tried.
    if (e.dwHoverLabel == 0) return;
    if (e.dwFlags & engine::kButtonDisabled) continue;
    engine::vm_log(engine::kLogHistory, "on btn[%d][%d] [%d] ret / %d / stack(%d)",
                   static_cast<int32_t>(group), no, static_cast<int32_t>(e.dwHoverLabel),
                   static_cast<int32_t>(m.runner.dwPc), m.nArgCount);
    gosub(vm, 0, e.dwHoverLabel);
    g.nLastOn = no;
    g.lpHovered = &e;
    g.lpHoverImage = e.lpImage;
    // The hovered entry, its image and the sprite info are kept for later frames to compare
    // against and to run the leave label.
    orv.OrvSpriteGetInfo(sprite, &g.hoverInfo);
    if (pause_allowed(vm)) button_pause(vm, kHoverPause);
    return;
  }
}

ButtonGroup* group_at(VmContext& vm, int32_t group) {
  if (group < 0 || group >= static_cast<int32_t>(engine::kButtonGroups)) return nullptr;
  return &button_system(vm).groups[group];
}

OrvHandle sprite_at(ButtonGroup& g, int32_t no) {
  if (no < 0 || no >= static_cast<int32_t>(engine::kButtonsPerGroup)) return 0;
  const layers::ImageRecord* image = g.entries[no].lpImage;
  return image ? image->hSprite : 0;
}

}  // namespace

void button_pause(VmContext& vm, uint32_t ms) {
  // Records the start time and length; while dwInvalidTime is non-zero, btn_update and
  // system_btn_update return false at once.
  button_system(vm).dwWaitStart = orv.OrvtimeGetTime();
  button_system(vm).dwInvalidTime = ms;
}

void btn_off_mouse_run(VmContext& vm, ButtonEntry& entry) {
  engine::Machine& m = machine(vm);
  if (!entry.dwLeaveLabel) return;
  engine::vm_log(engine::kLogHistory, "off btn[%d] ret / %d / stack(%d)",
                 static_cast<int32_t>(entry.dwLeaveLabel), static_cast<int32_t>(m.runner.dwPc),
                 m.nArgCount);
  gosub(vm, 0, entry.dwLeaveLabel);
}

bool btn_update(VmContext& vm) {
  engine::ButtonSystem& bs = button_system(vm);
  if (bs.dwInvalidTime) return false;
  bool reaction = false;
  for (uint32_t group = 0; group < engine::kButtonGroups; ++group) {
    ButtonGroup& g = bs.groups[group];
    if (!g.bInit) continue;
    if (g.bLocked) {
      // A lock length of 0 or all ones never times out here. Otherwise unsigned subtraction keeps
      // the elapsed time right across a clock wrap: start 1000, length 500 and now 1600 give 600 ≥
      // 500, so the group unlocks but still sits out this frame.
      if (g.dwLockLength && g.dwLockLength != 0xFFFFFFFFu &&
          orv.OrvtimeGetTime() - g.dwLockStart >= g.dwLockLength) {
        g.bLocked = 0;
        g.dwLockLength = 0;
        g.dwLockStart = 0;
      }
      continue;
    }
    OrvButtonReaction out{};
    const OrvHandle decided = orv.OrvButtonGetReaction(g.hGroup, &out);
    // While a press is still pending, the input is cleared so other handlers don't see it, and it
    // counts as a reaction.
    if (out.pending) {
      reaction = true;
      orv.OrvInputClear();
      continue;
    }
    if (decided) {
      finished_click(vm, g, group, decided);
      reaction = true;
    } else if (out.hovered) {
      hover(vm, g, group, out.hovered);
    } else if (g.lpHovered && g.lpHovered->lpImage && g.lpHovered->lpImage->hSprite) {
      leave(vm, g);
      if (pause_allowed(vm)) button_pause(vm, kHoverPause);
    }
  }
  // Any finished or pending click cancels the text window's advance request.
  if (reaction) text_window(vm).bAdvanceRequest = 0;
  return reaction;
}

bool btn_any_hit(VmContext& vm) {
  // In key-release mode the hit is checked on release, otherwise on press; only groups that are
  // set up are tested.
  const uint32_t keys =
      button_system(vm).bKeyRelease ? engine::orv_input_key_pull() : engine::orv_input_key_push();
  if (!(keys & kLeftButton)) return false;
  const int32_t x = orv.OrvInputGetMouseX(), y = orv.OrvInputGetMouseY();
  for (const ButtonGroup& g : button_system(vm).groups) {
    if (g.bInit && orv.OrvButtonHitTest(g.hGroup, x, y)) return true;
  }
  return false;
}

int32_t btn_view_ctrl(VmContext& vm, int32_t group, int32_t no, int32_t show) {
  ButtonGroup* g = group_at(vm, group);
  if (!g) return 0;
  // -1 covers all buttons; a missing button is skipped, and the result is 1 whenever the group
  // exists.
  if (no == -1) {
    for (int32_t i = 0; i < static_cast<int32_t>(engine::kButtonsPerGroup); ++i) {
      if (OrvHandle s = sprite_at(*g, i)) orv.OrvSpriteViewCtrl(s, show);
    }
  } else if (OrvHandle s = sprite_at(*g, no)) {
    orv.OrvSpriteViewCtrl(s, show);
  }
  return 1;
}

void btn_ctrl_set_pos(VmContext& vm, int32_t group, int32_t no, int32_t on, int32_t row) {
  ButtonGroup* g = group_at(vm, group);
  const OrvHandle s = g ? sprite_at(*g, no) : 0;
  if (!s) return;
  orv.OrvButtonCtrl(g->hGroup, s, on);
  orv.OrvButtonSetPos(g->hGroup, s, row);
}

void btn_reset(VmContext& vm, int32_t group, int32_t no) {
  ButtonGroup* g = group_at(vm, group);
  const OrvHandle s = g ? sprite_at(*g, no) : 0;
  if (!s) return;
  // Resets the platform button, then shows it from cell row 3.
  orv.OrvButtonReset(g->hGroup, s);
  orv.OrvButtonSetPos(g->hGroup, s, 3);
}

bool btn_set_base_row(VmContext& vm, int32_t group, int32_t no, int32_t row) {
  ButtonGroup* g = group_at(vm, group);
  const OrvHandle s = g ? sprite_at(*g, no) : 0;
  if (!s) return false;
  orv.OrvButtonSetPos(g->hGroup, s, row);
  return true;
}

int32_t btn_style_get(VmContext& vm, int32_t group, int32_t style) {
  ButtonGroup* g = group_at(vm, group);
  if (!g) return -1;
  // Style numbers map to the group's style slots; 8 and 9 share the record slot, and unlisted
  // styles give -1.
  switch (style) {
    case 1:
      return g->nStyle[engine::kStyleSkip];
    case 2:
      return g->nStyle[engine::kStyleTwo];
    case 3:
      return g->nStyle[engine::kStyleAuto];
    case 4:
      return g->nStyle[engine::kStyleName];
    case 8:
    case 9:
      return g->nStyle[engine::kStyleRecord];
    case 10:
      return g->nStyle[engine::kStyleVoice2];
    default:
      return -1;
  }
}

void btn_release_all(VmContext& vm) {
  button_system(vm).bRunSkip = 0;
  for (ButtonGroup& g : button_system(vm).groups) {
    if (!g.bInit) continue;
    for (ButtonEntry& e : g.entries) {
      if (!e.lpImage) continue;
      // Animation numbers above 128 are only logged; the image is released either way.
      if (e.lpImage->dwAnimeNo > 128) {
        engine::vm_log(engine::kLogMain, "*** ERROR AdvAnimUnload %d (1-128)",
                       static_cast<int32_t>(e.lpImage->dwAnimeNo));
      }
      layers::image_release_now(vm, e.lpImage);  // the sprite goes at once
    }
    // The platform group is released after its images and before the memset, which clears hGroup.
    orv.OrvButtonRelease(g.hGroup);
    std::memset(static_cast<void*>(&g), 0, sizeof g);
    // Zero would name button 0 for every style, so the style slots are set back to -1 (none).
    for (int32_t& s : g.nStyle) s = -1;
  }
}

void button_follow_update(VmContext& vm) {
  for (const engine::ButtonFollow& f : button_follow_table(vm)) {
    if (!f.lpChild || !f.dwParentImageNo) continue;
    const layers::ImageRecord* parent =
        layers::image_record_at(vm, layers::decode_image_no(f.dwParentImageNo));
    if (!parent) continue;
    // The child keeps its own colour: it is read before image_follow_transform and written back
    // after.
    const uint32_t colour = f.lpChild->base.dwColor;
    layers::image_follow_transform(*f.lpChild, *parent);
    f.lpChild->base.dwColor = colour;
  }
}

void button_follow_table_clear(VmContext& vm) {
  // Value-initialising clears the child pointer and parent number, so button_follow_update skips
  // the entry.
  for (engine::ButtonFollow& f : button_follow_table(vm)) f = {};
}

void button_display_op(VmContext& vm, uint32_t id, const uint32_t* args) {
  ButtonGroup* g = group_at(vm, static_cast<int32_t>(args[0]));
  const OrvHandle s = g ? sprite_at(*g, static_cast<int32_t>(args[1])) : 0;
  if (!s) return;
  switch (id) {
    case 0x80003:  // a new button; the text window shows the buttons of its own group
      // Only the low 16 bits of dwButtonGroup are compared with the group number.
      if ((text_window(vm).dwButtonGroup & 0xFFFF) != args[0]) orv.OrvSpriteViewCtrl(s, 1);
      // An animation that graphic.dat gave the picture waits for this to start.
      animations::AdvAnimStart(vm, g->entries[args[1]].lpImage->dwAnimeNo);
      break;
    case 0x80005:
      orv.OrvSpriteViewCtrl(s, 1);
      break;
    case 0x80004:
      orv.OrvSpriteViewCtrl(s, 0);
      break;
    case 0x8000d:
      // Toggle value 0 shows row 0; value 1 shows row 3.
      orv.OrvButtonSetPos(g->hGroup, s, 3 * static_cast<int32_t>(args[2]));
      break;
    default:
      break;
  }
}

}  // namespace ui
