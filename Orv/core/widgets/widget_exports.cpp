// The exports of the edit boxes and dialogs (their manual is widgets.h) but OrvWidgetWait
// (widget_wait.cpp): building a widget, its controls and their items, reading their texts, and
// the warning sound of a refused entry.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Orv/core/handle_table.h"
#include "Orv/core/widgets/widget_controls.h"
#include "Orv/core/widgets/widget_lists.h"
#include "Orv/core/widgets/widget_record.h"
#include "Orv/core/widgets/widget_show.h"
#include "orv/orv.h"
#include "platform/window.h"

extern "C" {

// Only kinds 0 and 1 with a size of at least 1 by 1 are accepted; anything else returns 0, and the
// font size is raised to at least 8.
OrvHandle OrvWidgetCreate(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t font_size, int32_t font_type, const char* caption) {
  if ((kind != 0 && kind != 1) || width < 1 || height < 1) return 0;
  WidgetState& st = widget_state();
  auto w = std::make_unique<Widget>();
  w->kind = kind;
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  w->font_size = std::max(font_size, 8);
  w->font_type = font_type;
  if (caption) w->caption = caption;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    // Registering and pushing into st.widgets happen under the same lock; a zero handle refuses
    // the widget, and the unique_ptr frees it on return.
    w->id = orv_handles().add(HandleKind::kWidget, w.get());
    if (!w->id) return 0;
    st.widgets.push_back(std::move(w));
    return st.widgets.back()->id;
  }
}

OrvBool OrvWidgetDestroy(OrvHandle id) {
  WidgetState& st = widget_state();
  bool was_shown = false;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    Widget* w = widget_find(id);
    if (!w) return 0;
    was_shown = w->shown;
    // The handle is removed first so widget_find no longer finds it; erasing the owning unique_ptr
    // then destroys the widget, and waiters on st.changed are woken.
    orv_handles().remove(id, HandleKind::kWidget);
    st.widgets.erase(std::remove_if(st.widgets.begin(), st.widgets.end(),
                                    [&](const std::unique_ptr<Widget>& p) { return p->id == id; }),
                     st.widgets.end());
    st.changed.notify_all();
  }
  // widgets_changed runs after the lock is released, and only when the removed widget was shown.
  if (was_shown) widgets_changed();
  return 1;
}

OrvBool OrvWidgetMove(OrvHandle id, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t font_size) {
  WidgetState& st = widget_state();
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    Widget* w = widget_find(id);
    if (!w || width < 1 || height < 1) return 0;
    // Only kind 0 takes a new position and size, and its first control is stretched to fill it;
    // kind 1 keeps its geometry and takes only the new font size.
    if (w->kind == 0) {
      w->x = x;
      w->y = y;
      w->width = width;
      w->height = height;
      if (!w->controls.empty()) {
        Control& c = w->controls.front();
        c.x = c.y = 0;
        c.width = width;
        c.height = height;
      }
    }
    w->font_size = std::max(font_size, 8);
    w->dirty = true;
  }
  widgets_changed();
  return 1;
}

OrvBool OrvWidgetAddControl(OrvHandle id, int32_t control_id, int32_t kind, int32_t x, int32_t y,
                            int32_t width, int32_t height, uint32_t style, int32_t limit,
                            const char* text) {
  // Kinds 1 to 6 are cast straight onto ControlKind.
  if (kind < 1 || kind > 6) return 0;
  WidgetState& st = widget_state();
  std::lock_guard<std::mutex> lock(st.mutex);
  Widget* w = widget_find(id);
  if (!w) return 0;
  Control c;
  c.id = control_id;
  c.kind = static_cast<ControlKind>(kind);
  c.x = x;
  c.y = y;
  c.width = std::max(width, 1);
  c.height = std::max(height, 1);
  c.style = style;
  c.edit.limit = limit > 0 ? static_cast<size_t>(limit) : 0;
  c.edit.multi_line = c.kind == ControlKind::kEdit && (style & kStyleMultiLine);
  // Text-taking controls keep their text in the edit buffer, with null becoming empty; other
  // controls keep it as their label.
  if (control_takes_text(c)) {
    edit_set_text(c.edit, text ? text : "");
  } else if (text) {
    c.label = text;
  }
  w->controls.push_back(std::move(c));
  // The first focusable control that is not a button gets the initial focus; later controls leave
  // it unchanged.
  if (w->focus < 0 && w->controls.back().kind != ControlKind::kButton &&
      control_takes_focus(w->controls.back())) {
    w->focus = static_cast<int>(w->controls.size()) - 1;
  }
  w->dirty = true;
  return 1;
}

OrvBool OrvWidgetSetText(OrvHandle id, int32_t control_id, const char* text) {
  WidgetState& st = widget_state();
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    Widget* w = widget_find(id);
    Control* c = widget_control(w, control_id);
    if (!c) return 0;
    if (control_takes_text(*c)) {
      edit_set_text(c->edit, text ? text : "");
      c->scroll_x = 0;
    } else {
      c->label = text ? text : "";
    }
    w->dirty = true;
    // A hidden widget skips widgets_changed, but it is marked dirty either way.
    if (!w->shown) return 1;
  }
  widgets_changed();
  return 1;
}

int32_t OrvWidgetGetText(OrvHandle id, int32_t control_id, char* buffer, int32_t size) {
  WidgetState& st = widget_state();
  std::lock_guard<std::mutex> lock(st.mutex);
  Control* c = widget_control(widget_find(id), control_id);
  if (!c) return -1;
  std::string text;
  if (control_takes_text(*c)) {
    text = c->edit.text;
  } else if (c->kind == ControlKind::kList) {
    if (c->selected >= 0 && c->selected < static_cast<int32_t>(c->items.size())) {
      text = c->items[c->selected];
    }
  } else {
    text = c->label;
  }
  // A null buffer or a size of 0 or less returns 0, not the text's length.
  if (!buffer || size <= 0) return 0;
  // At most size - 1 bytes, leaving room for the terminator, then moved back by
  // edit_boundary_before; for example, size 4 with a 10-byte text allows at most 3 bytes.
  const size_t n = edit_boundary_before(text, std::min(text.size(), size_t(size - 1)));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int32_t>(n);
}

OrvBool OrvWidgetEnable(OrvHandle id, int32_t control_id, int32_t enable) {
  WidgetState& st = widget_state();
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    Widget* w = widget_find(id);
    Control* c = widget_control(w, control_id);
    if (!c) return 0;
    // When nothing changes, it returns 1 without marking the widget dirty or redrawing.
    if (c->enabled == (enable != 0)) return 1;
    c->enabled = enable != 0;
    w->dirty = true;
    if (!w->shown) return 1;
  }
  widgets_changed();
  return 1;
}

OrvBool OrvWidgetAddItem(OrvHandle id, int32_t control_id, const char* text) {
  WidgetState& st = widget_state();
  std::lock_guard<std::mutex> lock(st.mutex);
  Widget* w = widget_find(id);
  Control* c = widget_control(w, control_id);
  if (!c || (c->kind != ControlKind::kCombo && c->kind != ControlKind::kList)) return 0;
  w->dirty = true;
  // A null text clears every item and resets the selection, scroll top and hot mark.
  if (!text) {
    c->items.clear();
    c->selected = -1;
    c->top = 0;
    c->hot = -1;
    return 1;
  }
  auto at = c->items.end();
  // Sorted controls insert after any equal items, using std::string's byte-wise order through
  // upper_bound, so duplicates keep their insertion order; this requires the items to be sorted
  // already.
  if (c->style & kStyleSorted) at = std::upper_bound(c->items.begin(), c->items.end(), text);
  c->items.insert(at, text);
  return 1;
}

int32_t OrvWidgetSelect(OrvHandle id, int32_t control_id, int32_t item) {
  WidgetState& st = widget_state();
  int32_t before = -1;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    Widget* w = widget_find(id);
    Control* c = widget_control(w, control_id);
    if (!c || (c->kind != ControlKind::kCombo && c->kind != ControlKind::kList)) return -1;
    before = c->selected;
    // An index out of range deselects (-1), which list_show_item then ignores; the return value is
    // the previous selection.
    list_select_item(*c, item >= 0 && item < static_cast<int32_t>(c->items.size()) ? item : -1);
    list_show_item(*c, c->selected, list_rows(*w, *c));
    w->dirty = true;
    if (!w->shown) return before;
  }
  widgets_changed();
  return before;
}

OrvBool OrvWidgetShow(OrvHandle id, int32_t focus_id) {
  WidgetState& st = widget_state();
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    Widget* w = widget_find(id);
    if (!w) return 0;
    // Showing does not reorder st.widgets, so widget_active's choice still follows creation order.
    w->shown = true;
    // With no break, duplicate ids leave the focus on the last match; a focus_id of 0 keeps the
    // current focus.
    for (size_t i = 0; i < w->controls.size(); ++i) {
      if (focus_id != 0 && w->controls[i].id == focus_id) w->focus = static_cast<int>(i);
    }
    w->dirty = true;
  }
  widgets_changed();
  return 1;
}

void OrvBeep(void) {
  platform::beep();
}

}  // extern "C"
