/*
 * Keeps a list's or combo's selected index, its first visible row (top) and a combo's marked item
 * (hot) consistent with its items. Selection and the combo's field are tied: selecting copies the
 * item's text into the field. Choosing an item also closes the list, selects the field's text,
 * scrolls the item into view and notifies a change.
 */
#include "Orv/core/widgets/widget_lists.h"

#include <algorithm>
#include <string>

#include "Orv/core/widgets/widget_controls.h"

int32_t list_rows(const Widget& w, const Control& c) {
  if (c.kind == ControlKind::kCombo) return combo_list_rows(w, c);
  return std::max(1, (c.height - 4) / line_height(w));
}

void list_show_item(Control& c, int32_t item, int32_t rows) {
  if (rows < 1) rows = 1;
  if (item < 0) return;
  if (item < c.top) c.top = item;
  // Example: with top 0 and 5 rows, item 7 sets top to 3, so rows 3 to 7 are in view.
  if (item >= c.top + rows) c.top = item - rows + 1;
}

void list_select_item(Control& c, int32_t item) {
  c.selected = item;
  if (c.kind == ControlKind::kCombo && item >= 0 && item < static_cast<int32_t>(c.items.size())) {
    edit_set_text(c.edit, c.items[item]);
  }
}

void combo_choose_item(WidgetState& st, Widget& w, Control& c, int32_t item) {
  c.dropped = false;
  if (item < 0 || item >= static_cast<int32_t>(c.items.size())) return;
  list_select_item(c, item);
  edit_select_all(c.edit);
  list_show_item(c, item, list_rows(w, c));
  widget_note(st, w, kNoteChange, c.id);
}

void combo_open_list(const Widget& w, Control& c) {
  c.dropped = true;
  c.hot = c.selected;
  const std::string& field = c.edit.text;
  for (size_t i = 0; i < c.items.size() && !field.empty(); ++i) {
    if (c.items[i] == field) {
      c.hot = static_cast<int32_t>(i);
      break;
    }
    // An exact match ends the scan, while a prefix match only marks the first such item and the
    // scan keeps looking for an exact one.
    if (c.hot < 0 && c.items[i].compare(0, field.size(), field) == 0) {
      c.hot = static_cast<int32_t>(i);
    }
  }
  if (c.hot >= static_cast<int32_t>(c.items.size())) c.hot = -1;
  list_show_item(c, c.hot, list_rows(w, c));
}

void combo_close_lists(Widget& w, int keep) {
  for (size_t i = 0; i < w.controls.size(); ++i) {
    if (static_cast<int>(i) != keep) w.controls[i].dropped = false;
  }
}
