#include "Orv/core/widgets/widget_pointer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Orv/core/widgets/widget_controls.h"
#include "Orv/core/widgets/widget_lists.h"

namespace {

// The caret under x in a line of an edit (x relative to the text's left edge).
size_t caret_at_x(const Widget& w, const std::string& text, LineSpan line, int32_t x) {
  size_t i = line.start;
  while (i < line.end) {
    const uint16_t code = char_code_at(text, i, line.end);
    const size_t n = code > 0xFF ? 2 : 1;
    const int32_t width = char_advance(w, code);
    if (x < width / 2) break;
    x -= width;
    i += n;
  }
  return std::min(i, line.end);
}

// The caret under a point of an edit or a combo's field (relative to the control); a point
// above or below the lines shown gives the line beyond them, so that a drag scrolls.
size_t caret_at_point(const Widget& w, const Control& c, int32_t cx, int32_t cy) {
  const int32_t x = cx - kEditPad + c.scroll_x;
  if (c.kind == ControlKind::kCombo) {
    return caret_at_x(w, c.edit.text, LineSpan{0, c.edit.text.size()}, x);
  }
  const std::vector<LineSpan> lines = edit_lines(w, c);
  const int32_t rel = cy - kEditPad;
  const int32_t row = c.top + (rel < 0 ? -1 : rel / line_height(w));
  const LineSpan line = lines[std::clamp<size_t>(std::max(row, 0), 0, lines.size() - 1)];
  return caret_at_x(w, c.edit.text, line, x);
}

// The item of an open combo list under a point relative to the control; -1 when none.
int32_t list_item_at(const Widget& w, const Control& c, int32_t cx, int32_t cy) {
  const int32_t top = combo_field_height(w);
  if (cx < 0 || cx >= c.width || cy < top || cy >= top + combo_list_height(w, c)) return -1;
  const int32_t item = c.top + std::max(0, cy - top - 2) / line_height(w);
  return item < static_cast<int32_t>(c.items.size()) ? item : -1;
}

bool over_scroll_bar(const Widget& w, const Control& c, int32_t cx) {
  return static_cast<int32_t>(c.items.size()) > combo_list_rows(w, c) &&
         cx >= c.width - kScrollBarWidth;
}

// The combo box whose open list lies under (x, y) in the widget; null when none.
Control* open_list_at(Widget& w, int32_t x, int32_t y) {
  for (Control& c : w.controls) {
    if (c.kind != ControlKind::kCombo || !c.dropped) continue;
    const int32_t cx = x - c.x, cy = y - c.y, field = combo_field_height(w);
    if (cx >= 0 && cx < c.width && cy >= field && cy < field + combo_list_height(w, c)) return &c;
  }
  return nullptr;
}

// A press on an open combo list; false when the point is not on one.
bool press_open_list(WidgetState& st, Widget& w, int32_t x, int32_t y) {
  Control* list = open_list_at(w, x, y);
  if (!list) return false;
  Control& c = *list;
  const int32_t cx = x - c.x, cy = y - c.y, field = combo_field_height(w);
  if (over_scroll_bar(w, c, cx)) {
    // The bar's track pages through the list; its arrows are not drawn.
    const int32_t rows = combo_list_rows(w, c), n = static_cast<int32_t>(c.items.size());
    int32_t thumb_top = 0, thumb_height = 0;
    combo_thumb(w, c, &thumb_top, &thumb_height);
    if (cy - field < thumb_top) c.top = std::max(0, c.top - rows);
    if (cy - field >= thumb_top + thumb_height) c.top = std::min(n - rows, c.top + rows);
    return true;
  }
  combo_choose_item(st, w, c, list_item_at(w, c, cx, cy));
  return true;
}

// The index of the control on top at (x, y) in the widget (a combo box by its field), -1 when
// none is there.
int control_at(const Widget& w, int32_t x, int32_t y) {
  for (int i = static_cast<int>(w.controls.size()) - 1; i >= 0; --i) {
    const Control& c = w.controls[i];
    const int32_t h = c.kind == ControlKind::kCombo ? combo_field_height(w) : c.height;
    if (x >= c.x && y >= c.y && x < c.x + c.width && y < c.y + h) return i;
  }
  return -1;
}

// Whether a control answers the pointer: enabled, and not a label or a group box.
bool answers_pointer(const Control& c) {
  return c.enabled && c.kind != ControlKind::kStatic && c.kind != ControlKind::kGroup;
}

// A press inside the widget (with Shift: an edit's selection reaches to it); returns the index
// of a combo box whose list the press opened.
int press_control(WidgetState& st, Widget& w, int32_t x, int32_t y, uint8_t clicks, bool shift) {
  const int i = control_at(w, x, y);
  if (i < 0 || !answers_pointer(w.controls[i])) return -1;
  Control& c = w.controls[i];
  if (control_takes_focus(c)) w.focus = i;
  const int32_t cx = x - c.x, cy = y - c.y;
  switch (c.kind) {
    case ControlKind::kButton:
      widget_click(st, w, &c);
      return -1;
    case ControlKind::kCombo:
      if (cx >= c.width - combo_field_height(w)) {  // the arrow
        if (c.dropped) {
          c.dropped = false;
          return -1;
        }
        combo_open_list(w, c);
        return i;
      }
      [[fallthrough]];
    case ControlKind::kEdit: {
      const size_t at = caret_at_point(w, c, cx, cy);
      if (clicks >= 2) {
        edit_select_word(c.edit, at);
        return -1;
      }
      if (shift) {
        edit_select(c.edit, c.edit.anchor, at);
      } else {
        edit_set_caret(c.edit, at);
      }
      w.drag = i;
      return -1;
    }
    case ControlKind::kList: {
      const int32_t item = c.top + (cy - 2) / line_height(w);
      if (item < 0 || item >= static_cast<int32_t>(c.items.size())) return -1;
      if (item != c.selected) {
        c.selected = item;
        widget_note(st, w, kNoteSelChange, c.id);
      }
      if (clicks >= 2) widget_note(st, w, kNoteDoubleClick, c.id);
      return -1;
    }
    default:
      return -1;
  }
  return -1;
}

}  // namespace

bool widget_over_live_control(Widget& w, int32_t x, int32_t y) {
  const int i = control_at(w, x, y);
  return (i >= 0 && answers_pointer(w.controls[i])) || open_list_at(w, x, y);
}

void widget_press(WidgetState& st, Widget& w, int32_t x, int32_t y, uint8_t clicks, bool shift) {
  w.drag = -1;
  // An open list lies over the controls below it and takes the press first; any other press
  // closes it.
  if (press_open_list(st, w, x, y)) return;
  combo_close_lists(w, press_control(st, w, x, y, clicks, shift));
}

bool widget_pointer_move(Widget& w, int32_t x, int32_t y) {
  if (w.drag >= 0 && w.drag < static_cast<int>(w.controls.size())) {
    Control& c = w.controls[w.drag];
    const size_t at = caret_at_point(w, c, x - c.x, y - c.y);
    if (at == c.edit.caret) return false;
    edit_select(c.edit, c.edit.anchor, at);
    return true;
  }
  for (Control& c : w.controls) {
    if (c.kind != ControlKind::kCombo || !c.dropped) continue;
    const int32_t item = list_item_at(w, c, x - c.x, y - c.y);
    if (item < 0 || item == c.hot || over_scroll_bar(w, c, x - c.x)) return false;
    c.hot = item;
    return true;
  }
  return false;
}

void widget_wheel(Widget& w, int32_t x, int32_t y, int32_t away) {
  for (Control& c : w.controls) {
    const bool open_list = c.kind == ControlKind::kCombo && c.dropped;
    if (c.kind != ControlKind::kList && c.kind != ControlKind::kEdit && !open_list) continue;
    const int32_t top = open_list ? c.y + combo_field_height(w) : c.y;
    const int32_t height = open_list ? combo_list_height(w, c) : c.height;
    if (x < c.x || y < top || x >= c.x + c.width || y >= top + height) continue;
    const int32_t rows = list_rows(w, c);
    const int32_t count = c.kind == ControlKind::kEdit
                              ? static_cast<int32_t>(edit_lines(w, c).size())
                              : static_cast<int32_t>(c.items.size());
    c.top = std::clamp(c.top - away, 0, std::max(0, count - rows));
    return;  // an open list over another control scrolls alone
  }
}
