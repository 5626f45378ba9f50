/*
 * Offers each window event to the active widget under the widgets' lock and lets it pass when the
 * widget does not take it, gives the presenting thread the shown widgets' pictures, and removes
 * all widgets at shutdown. In widgets_take_event the clipboard is read before the lock and written
 * after it, and the widgets are shown only once the lock is released, since widgets_show takes the
 * lock itself.
 */
#include "Orv/core/widgets/widgets.h"

#include <mutex>

#include "Orv/core/handle_table.h"
#include "Orv/core/widgets/widget_controls.h"
#include "Orv/core/widgets/widget_keys.h"
#include "Orv/core/widgets/widget_pointer.h"
#include "Orv/core/widgets/widget_record.h"
#include "Orv/core/widgets/widget_show.h"
#include "platform/clipboard.h"
#include "platform/sjis.h"
#include "platform/window.h"

namespace {

using platform::WindowEvent;
using K = platform::WindowEventKind;

// Whether the shown widget that takes input has an edit or a combo box with the focus.
bool text_has_focus(WidgetState& st) {
  std::lock_guard<std::mutex> lock(st.mutex);
  const Widget* w = widget_active(st);
  return w && w->focus >= 0 && control_takes_text(w->controls[w->focus]);
}

}  // namespace

bool widgets_take_event(const WindowEvent& ev) {
  WidgetState& st = widget_state();
  bool taken = false;
  bool repaint = true;
  ClipboardWork clip;
  // text_has_focus takes the lock for itself, so a paste reads the clipboard before the lock below
  // is taken, and only when an edit or combo field has the focus.
  if (text_command(ev) == TextCommand::kPaste && text_has_focus(st)) {
    clip.pasted = platform::clipboard_text_sjis();
  }
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    const bool pointer =
        ev.kind == K::kMouseDown || ev.kind == K::kMouseUp || ev.kind == K::kMouseMove;
    if (pointer) {
      st.mouse_x = ev.x;
      st.mouse_y = ev.y;
    }
    Widget* w = widget_active(st);
    // With no active widget, the event passes and nothing is shown again.
    if (!w) return false;
    const bool modal = w->kind == 1;
    Control* focused = w->focus >= 0 ? &w->controls[w->focus] : nullptr;
    int32_t cw = 0, ch = 0;
    widget_client_size(&cw, &ch);
    int32_t ox = 0, oy = 0, dx = 0, dy = 0;
    widget_origin(*w, cw, ch, &ox, &oy);
    widget_client_offset(*w, &dx, &dy);
    // A wheel event carries no place, so it uses the pointer's last one. For example, a box at
    // (40, 30) has no client offset, so a pointer at (50, 35) gives (10, 5).
    const int32_t px = pointer ? ev.x : st.mouse_x, py = pointer ? ev.y : st.mouse_y;
    const int32_t lx = px - ox - dx, ly = py - oy - dy;
    // A box takes the pointer only over a control that answers it: the rest of it (labels,
    // its face) lets the game and the debug tools see what lies under it.
    const bool inside = lx >= 0 && ly >= 0 && lx < w->width && ly < w->height &&
                        (modal || widget_over_live_control(*w, lx, ly));
    switch (ev.kind) {
      case K::kKeyDown:
        widget_key(st, *w, ev, clip);
        // Only a dialog keeps keys from the game; a box works them and lets them through.
        taken = modal;
        break;
      case K::kKeyUp:
        taken = modal;
        // A released key changes nothing that is drawn.
        repaint = false;
        break;
      case K::kTextInput:
        if (focused && focused->enabled && control_takes_text(*focused)) {
          // A committed text ends the composition before it is typed in.
          focused->edit.composition.clear();
          if (edit_type_utf8(focused->edit, ev.text)) widget_note(st, *w, kNoteChange, focused->id);
        }
        taken = true;
        break;
      case K::kTextEditing:
        if (focused && control_takes_text(*focused)) {
          focused->edit.composition = platform::utf8_to_sjis_lossy(ev.text);
        }
        taken = true;
        break;
      case K::kMouseDown:
        if (inside && ev.button == platform::kMouseLeft) {
          widget_press(st, *w, lx, ly, ev.clicks, ev.shift);
        }
        // A dialog swallows every press, but a box takes only presses over its live controls.
        taken = modal || inside;
        break;
      case K::kMouseUp:
        // The release that ends a drag is taken even outside the box. Only the left button ends
        // the drag.
        taken = modal || inside || w->drag >= 0;
        if (ev.button == platform::kMouseLeft) w->drag = -1;
        repaint = false;
        break;
      case K::kMouseMove:
        taken = modal || inside || w->drag >= 0;
        // A move is drawn again only when it changed the selection or a list's mark.
        repaint = widget_pointer_move(*w, lx, ly);
        break;
      case K::kWheel:
        if (inside) widget_wheel(*w, lx, ly, ev.y);
        taken = modal || inside;
        break;
      default:
        return false;
    }
    if (repaint) w->dirty = true;
  }
  if (clip.write) platform::clipboard_set_text_sjis(clip.copied);
  if (repaint) widgets_show();
  return taken;
}

void widgets_overlays(int32_t client_width, int32_t client_height,
                      std::vector<platform::Overlay>* out,
                      std::vector<std::shared_ptr<const std::vector<uint32_t>>>* keep) {
  WidgetState& st = widget_state();
  std::lock_guard<std::mutex> lock(st.mutex);
  for (auto& ptr : st.widgets) {
    Widget& w = *ptr;
    if (!w.shown) continue;
    // The pictures are drawn here under the lock. keep shares their ownership, so the pixels
    // outlive the lock even when a later draw replaces w.picture.
    widget_draw(w, client_width, client_height);
    if (!w.picture) continue;
    keep->push_back(w.picture);
    out->push_back(
        platform::Overlay{w.picture->data(), w.picture_w, w.picture_h, w.picture_x, w.picture_y});
  }
}

bool widgets_text_wanted() {
  return widget_state().text_input_on;
}

void widgets_reset() {
  WidgetState& st = widget_state();
  std::lock_guard<std::mutex> lock(st.mutex);
  // The handles go before the records. The notification wakes any waits, which then find their
  // widget gone and return cancel.
  for (auto& w : st.widgets) orv_handles().remove(w->id, HandleKind::kWidget);
  st.widgets.clear();
  st.text_input_on = false;
  st.changed.notify_all();
}
