/*
 * Looks up widgets through the handle table and controls by id. It picks the shown widget that
 * takes input by scanning st.widgets from the end, so a later-created kind 1 widget wins and
 * otherwise the last shown widget of another kind does. Notifications are packed into w.notes and
 * wake the waiters on st.changed; clicks and default-button presses reach the owner through that
 * same path.
 */
#include "Orv/core/widgets/widget_controls.h"

#include "Orv/core/handle_table.h"

Widget* widget_find(OrvHandle id) {
  return static_cast<Widget*>(orv_handles().get(id, HandleKind::kWidget));
}

Control* widget_control(Widget* w, int32_t id) {
  if (!w) return nullptr;
  for (Control& c : w->controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

Widget* widget_active(WidgetState& st) {
  Widget* box = nullptr;
  for (auto it = st.widgets.rbegin(); it != st.widgets.rend(); ++it) {
    Widget* w = it->get();
    if (!w->shown) continue;
    if (w->kind == 1) return w;
    if (!box) box = w;
  }
  return box;
}

bool control_takes_text(const Control& c) {
  return c.kind == ControlKind::kEdit || c.kind == ControlKind::kCombo;
}

bool control_takes_focus(const Control& c) {
  return c.enabled &&
         (control_takes_text(c) || c.kind == ControlKind::kList || c.kind == ControlKind::kButton);
}

void widget_note(WidgetState& st, Widget& w, uint32_t code, int32_t id) {
  // Only the low 16 bits of the id are kept and the code's top 16 bits shift out; for example code
  // 2 with id -1 packs to 0x0002FFFF.
  w.notes.push_back(code << 16 | (static_cast<uint32_t>(id) & 0xFFFF));
  st.changed.notify_all();
}

void widget_click(WidgetState& st, Widget& w, Control* c) {
  if (c && c->enabled) widget_note(st, w, kNoteClicked, c->id);
}

Control* widget_default_button(Widget& w) {
  for (Control& c : w.controls) {
    if (c.kind == ControlKind::kButton && (c.style & kStyleDefaultButton)) return &c;
  }
  return widget_control(&w, kIdOk);
}
