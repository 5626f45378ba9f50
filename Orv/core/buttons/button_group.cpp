/*
 * Keeps each button group as a zero-filled heap block registered in the handle table, holding a
 * singly linked list of entries, one per sprite, with the newest at the front. On each frame a
 * reaction call first runs reaction_begin. That either advances a pending click or saves the last
 * state and hit-tests the new hover point. The call then walks the entries to set cells and sounds
 * through hover and click, and reaction_end reports the decided, hovered and pending sprites. A
 * click stays pending until its sound stops, so its sprite comes back as decided on exactly one
 * later call.
 */
#include "Orv/core/buttons/button_group.h"

#include <new>

#include "Orv/core/handle_table.h"
#include "Orv/core/memory.h"
#include "Orv/core/window/input.h"
#include "Orv/core/window/process.h"
#include "orv/orv.h"

namespace {

// Duplicates of the hover sound made at creation; with the original they fill the five
// hover_sounds slots, so up to five hovers can sound at once.
constexpr int32_t kHoverCopies = 4;

OrvButtonGroup* group_of(OrvHandle id) {
  return orv_handles().get_as<OrvButtonGroup>(id, HandleKind::kButton);
}

// A null group or sprite 0 finds nothing. With two entries for one sprite, the newer one, nearer
// the front, is the one found.
OrvButtonItem* item_of(OrvButtonGroup* g, OrvHandle sprite) {
  if (!g || !sprite) return nullptr;
  for (OrvButtonItem* e = g->entries; e; e = e->next) {
    if (e->sprite == sprite) return e;
  }
  return nullptr;
}

// A pending sprite may have lost its entry (deleted since, or set by OrvButtonSetReaction
// without one): it then counts as an entry with no flags.
uint32_t flags_of(OrvButtonGroup* g, OrvHandle sprite) {
  const OrvButtonItem* e = item_of(g, sprite);
  return e ? e->flags : 0;
}

// Cells are chosen by row in column 0; an entry with kOrvButtonKeepCells never has its cell
// changed here.
void show_row(const OrvButtonItem& e, int32_t row) {
  if (!(e.flags & kOrvButtonKeepCells)) OrvSpriteRectSetPos(e.sprite, 0, row);
}

// A zero handle, meaning no sound was loaded, plays nothing.
void play(OrvSoundHandle sound) {
  if (sound) OrvSoundPlay(sound, 0);
}

// The topmost entry under (x, y), enabled or not: the smallest priority, the first in list
// order on ties.
OrvButtonItem* hit_topmost(OrvButtonGroup* g, int32_t x, int32_t y) {
  OrvButtonItem* best = nullptr;
  int32_t best_priority = 0;
  for (OrvButtonItem* e = g->entries; e; e = e->next) {
    // The entry's alpha-hit bit is passed through as the hit mode for its sprite.
    if (!OrvSpriteHit(e->sprite, x, y, static_cast<int32_t>(e->flags & kOrvButtonAlphaHit))) {
      continue;
    }
    OrvSpriteInfo info{};
    if (!OrvSpriteGetInfo(e->sprite, &info)) continue;
    // Strict less-than keeps the earlier entry on equal priority, which is the newer entry because
    // new entries are added at the front.
    if (!best || info.priority < best_priority) {
      best = e;
      best_priority = info.priority;
    }
  }
  return best;
}

OrvHandle hit_sprite(OrvButtonGroup* g, int32_t x, int32_t y) {
  OrvButtonItem* e = hit_topmost(g, x, y);
  // A disabled topmost entry hides any enabled entry below it: the result is 0, not the next entry
  // down.
  return e && e->enabled ? e->sprite : 0;
}

void release_sounds(OrvButtonGroup* g) {
  for (OrvSoundHandle& h : g->hover_sounds) {
    if (h) OrvSoundRelease(h);
    h = 0;
  }
  if (g->click_sound) OrvSoundRelease(g->click_sound);
  g->click_sound = 0;
}

OrvHandle make_group(OrvSoundHandle hover, OrvSoundHandle click) {
  void* block = OrvMemoryAlloc(sizeof(OrvButtonGroup), kOrvMemoryZero);
  if (!block) return 0;
  // Placement new over the zeroed block, so all state starts at 0: no entries and idle.
  OrvButtonGroup* g = new (block) OrvButtonGroup{};
  g->hover_sounds[0] = hover;
  if (hover) {
    // Copies are made only from a real hover sound; with none, all five slots stay 0 and hovers
    // are silent.
    for (int32_t i = 1; i <= kHoverCopies; ++i) g->hover_sounds[i] = OrvSoundCopy(hover, 5);
  }
  g->click_sound = click;
  g->id = orv_handles().add(HandleKind::kButton, g);
  // If the handle table refuses the group, the group releases every sound it holds, the two passed
  // in included, before freeing itself.
  if (!g->id) {
    release_sounds(g);
    OrvMemoryFree(g);
    return 0;
  }
  return g->id;
}

// Steps 1 and 2 of a reaction: a pending click waits for its sound; otherwise the previous
// values are kept and the new hover found. Returns true when the entry loop is to run.
bool reaction_begin(OrvButtonGroup* g, bool check_flags, int32_t x, int32_t y, bool negative_ok) {
  // Example: a click on S sets pending = S and decided = 0. Each later call lands here and returns
  // false until the click sound stops or none exists; then decided = S and pending = 0, and that
  // call returns S. The next call saves S as prev_decided and clears decided, so S is reported
  // once.
  if (g->pending) {
    // A click set by OrvButtonSetReaction gets its sound on this call and then waits for that
    // sound on the following calls.
    if (g->forced) {
      g->forced = 0;
      if (!check_flags || !(flags_of(g, g->pending) & kOrvButtonSilent)) play(g->click_sound);
    } else if (!g->click_sound || !OrvSoundPlayIs(g->click_sound)) {
      g->decided = g->pending;
      g->pending = 0;
    }
    return false;
  }
  // Saved before clearing so that hover() can tell whether the pointer has moved onto a different
  // button.
  g->prev_decided = g->decided;
  g->prev_hovered = g->hovered;
  g->prev_pending = g->pending;
  g->decided = g->hovered = g->pending = 0;
  // With negative_ok false, a point with a negative coordinate hovers nothing.
  if (negative_ok || (x >= 0 && y >= 0)) g->hovered = hit_sprite(g, x, y);
  return true;
}

void hover(OrvButtonGroup* g, const OrvButtonItem& e, bool check_flags) {
  // The hover sound plays only when this sprite was not the hovered one on the previous reaction,
  // so resting on a button stays silent; the lit cell is set on every call.
  if (e.sprite != g->prev_hovered && !(check_flags && (e.flags & kOrvButtonSilent))) {
    play(button_hover_sound_pick(*g));
  }
  show_row(e, e.base_row + 1);
}

void click(OrvButtonGroup* g, const OrvButtonItem& e, bool check_flags) {
  show_row(e, e.base_row + 2);
  // From here until the click sound ends, reaction_begin returns early on every call for this
  // group.
  g->pending = e.sprite;
  if (!check_flags || !(e.flags & kOrvButtonSilent)) play(g->click_sound);
}

OrvHandle reaction_end(OrvButtonGroup* g, OrvButtonReaction* out) {
  // out receives the state left by this call, also when reaction_begin skipped the entry loop.
  if (out) *out = OrvButtonReaction{g->decided, g->hovered, g->pending};
  return g->decided;
}

}  // namespace

OrvSoundHandle button_hover_sound_pick(const OrvButtonGroup& g) {
  // Returns the first slot that is empty or not playing; when slot 0 is empty because no hover
  // sound exists, that is 0 and play() does nothing. When all five play, slot 0 is used again.
  for (OrvSoundHandle h : g.hover_sounds) {
    if (!h || !OrvSoundPlayIs(h)) return h;
  }
  return g.hover_sounds[0];
}

extern "C" {

OrvHandle OrvButtonCreateEx(OrvSoundHandle hover_sound, OrvSoundHandle click_sound) {
  return make_group(hover_sound, click_sound);
}

OrvHandle OrvButtonCreate(const char* hover_file, const char* click_file) {
  // A null file name leaves that sound 0, which makes the group silent for it.
  const OrvSoundHandle hover = hover_file ? OrvSoundLoad(hover_file, 5, nullptr) : 0;
  const OrvSoundHandle click = click_file ? OrvSoundLoad(click_file, 5, nullptr) : 0;
  const OrvHandle id = make_group(hover, click);
  if (!id) {
    if (hover) OrvSoundRelease(hover);
    if (click) OrvSoundRelease(click);
  }
  return id;
}

OrvBool OrvButtonRelease(OrvHandle group) {
  OrvButtonGroup* g = group_of(group);
  if (!g) return 0;
  // Removed from the handle table before anything is freed, so the id no longer resolves to this
  // block.
  orv_handles().remove(group, HandleKind::kButton);
  for (OrvButtonItem* e = g->entries; e;) {
    OrvButtonItem* next = e->next;
    OrvMemoryFree(e);
    e = next;
  }
  release_sounds(g);
  OrvMemoryFree(g);
  return 1;
}

OrvBool OrvButtonEntryEx(OrvHandle group, OrvHandle sprite, uint32_t flags) {
  OrvButtonGroup* g = group_of(group);
  if (!g) return 0;
  void* block = OrvMemoryAlloc(sizeof(OrvButtonItem), kOrvMemoryZero);
  if (!block) return 0;
  // Fields in order: sprite, enabled 1, word 0, base_row 0, flags, next. Nothing checks for an
  // existing entry of the same sprite; item_of then sees only the newer one.
  OrvButtonItem* e = new (block) OrvButtonItem{sprite, 1, 0, 0, flags, g->entries};
  g->entries = e;
  return 1;
}

OrvBool OrvButtonEntry(OrvHandle group, OrvHandle sprite) {
  return OrvButtonEntryEx(group, sprite, kOrvButtonClickOnPush);
}

OrvBool OrvButtonDelete(OrvHandle group, OrvHandle sprite) {
  OrvButtonGroup* g = group_of(group);
  if (!g) return 0;
  // Walking the link pointers lets the head and inner entries be unlinked by the same statement;
  // only the first, newest match is removed.
  for (OrvButtonItem** link = &g->entries; *link; link = &(*link)->next) {
    if ((*link)->sprite == sprite) {
      OrvButtonItem* e = *link;
      *link = e->next;
      OrvMemoryFree(e);
      return 1;
    }
  }
  return 0;
}

OrvBool OrvButtonCtrl(OrvHandle group, OrvHandle sprite, int32_t enabled) {
  OrvButtonItem* e = item_of(group_of(group), sprite);
  if (!e) return 0;
  e->enabled = enabled;
  return 1;
}

int32_t OrvButtonGetCtrl(OrvHandle group, OrvHandle sprite) {
  const OrvButtonItem* e = item_of(group_of(group), sprite);
  return e ? e->enabled : 0;
}

int32_t OrvButtonGetPos(OrvHandle group, OrvHandle sprite) {
  const OrvButtonItem* e = item_of(group_of(group), sprite);
  return e ? e->base_row : -1;
}

OrvBool OrvButtonSetPos(OrvHandle group, OrvHandle sprite, int32_t row) {
  OrvButtonItem* e = item_of(group_of(group), sprite);
  if (!e) return 0;
  e->base_row = row;
  // The row is shown at once, even when the entry has kOrvButtonKeepCells.
  OrvSpriteRectSetPos(sprite, 0, row);
  return 1;
}

OrvHandle OrvButtonGetHitSprite(OrvHandle group, int32_t x, int32_t y) {
  OrvButtonGroup* g = group_of(group);
  if (!g || x < 0 || y < 0) return 0;
  return hit_sprite(g, x, y);
}

int32_t OrvButtonHitTest(OrvHandle group, int32_t x, int32_t y) {
  return OrvButtonGetHitSprite(group, x, y) ? 1 : 0;
}

OrvHandle OrvButtonGetReaction(OrvHandle group, OrvButtonReaction* out) {
  OrvButtonGroup* g = group_of(group);
  if (!g) {
    if (out) *out = OrvButtonReaction{};
    return 0;
  }
  const InputState& in = orv_process().input;
  if (reaction_begin(g, true, in.mouse_x, in.mouse_y, false)) {
    // Any nonzero low byte of button_mode selects clicking on release instead of on push.
    const bool mode = (in.button_mode & 0xFF) != 0;
    // The button a held press left keeps its pressed cell; the loop clears `pressed` as it
    // goes, so the button is the one pressed when this reaction began.
    const OrvHandle pressed_before = g->pressed;
    for (OrvButtonItem* e = g->entries; e; e = e->next) {
      if (!e->enabled) continue;
      if (e->sprite == g->hovered) {
        if (!mode) {
          // push is the left button's push bit for this frame; repeat also counts its repeat bit,
          // so an entry with kOrvButtonClickOnRepeat clicks again while held.
          const bool push = (in.push & kKeyMouseL) != 0;
          const bool repeat = ((in.push | in.repeat) & kKeyMouseL) != 0;
          if (((e->flags & kOrvButtonClickOnPush) && push) ||
              ((e->flags & kOrvButtonClickOnRepeat) && repeat)) {
            click(g, *e, true);
            // The break leaves the entries after this one showing the cells from the previous
            // call.
            break;
          }
          hover(g, *e, true);
        } else {
          // This sets kOrvButtonClickOnRepeat on the entry permanently; the bit stays after the
          // mode is switched back.
          e->flags |= kOrvButtonClickOnRepeat;
          if (in.on & kKeyMouseL) {
            show_row(*e, e->base_row + 2);
            g->pressed = e->sprite;
          } else if (g->pressed) {
            g->pressed = 0;
            click(g, *e, true);
            break;
          } else {
            hover(g, *e, true);
          }
        }
      } else {
        if (mode && g->pressed != g->hovered) g->pressed = 0;  // the press left its button
        // Every other button shows its normal cell: a button the pointer merely hovered keeps
        // no lit cell when the pointer moves on.
        if (!(mode && e->sprite == pressed_before)) show_row(*e, e->base_row);
      }
    }
  }
  return reaction_end(g, out);
}

OrvHandle OrvButtonGetReactionEx(OrvHandle group, int32_t x, int32_t y, int32_t click_flag,
                                 OrvButtonReaction* out) {
  OrvButtonGroup* g = group_of(group);
  if (!g) {
    if (out) *out = OrvButtonReaction{};
    return 0;
  }
  // Here negative points are hit-tested too, and entry flags do not matter.
  if (reaction_begin(g, false, x, y, true)) {
    for (OrvButtonItem* e = g->entries; e; e = e->next) {
      if (!e->enabled) continue;
      if (e->sprite == g->hovered) {
        if (click_flag) {
          // Clicks whatever the flags are and plays the click sound even for silent entries; there
          // is no break, so later entries still get their normal cells.
          click(g, *e, false);
        } else {
          hover(g, *e, false);
        }
      } else {
        show_row(*e, e->base_row);
      }
    }
  }
  return reaction_end(g, out);
}

int32_t OrvButtonSetReaction(OrvHandle group, OrvHandle sprite) {
  OrvButtonGroup* g = group_of(group);
  // Ignored while a click is pending or for sprite 0; the sprite does not need an entry in the
  // group.
  if (g && !g->pending && sprite) {
    g->pending = sprite;
    g->forced = 1;
  }
  return 0;
}

int32_t OrvButtonIsProcessing(OrvHandle group) {
  const OrvButtonGroup* g = group_of(group);
  return g && g->pending ? 1 : 0;
}

int32_t OrvButtonReset(OrvHandle group, OrvHandle sprite) {
  OrvButtonGroup* g = group_of(group);
  if (!g) return 0;
  // Clears every reaction and press field without touching cells or sounds; a click still waiting
  // for its sound is dropped and never decided.
  g->decided = g->hovered = g->pending = 0;
  g->prev_decided = g->prev_hovered = g->prev_pending = 0;
  g->pressed = 0;
  g->forced = 0;
  if (!sprite) return 0;
  OrvButtonItem* e = item_of(g, sprite);
  if (!e) return 0;
  e->enabled = 0;
  return 1;
}

void OrvButtonMode(int32_t mode) {
  // Library-wide: every group reads this value in OrvButtonGetReaction.
  orv_process().input.button_mode = mode & 0xFF;
}

}  // extern "C"
