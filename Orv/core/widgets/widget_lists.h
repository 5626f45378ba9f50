// The items of list boxes and combo boxes: which one is selected, which rows are in view, and a
// combo box's list, which opens below its field.
//
// Under the widgets' lock (WidgetState::mutex), on any thread.
#pragma once

#include <cstdint>

#include "Orv/core/widgets/widget_record.h"

// Rows of items in view: a list box's height in lines, a combo box's open list (at least 1).
int32_t list_rows(const Widget& w, const Control& c);
// Scrolls the list so that `item` is in view (nothing for -1).
void list_show_item(Control& c, int32_t item, int32_t rows);
// Selects `item` (-1: none); a combo box's field takes its text.
void list_select_item(Control& c, int32_t item);

// The player chose an item of a combo box (from its list or with Up and Down): its text goes
// into the field, selected, and the change is notified. The list closes; an item out of range
// chooses nothing.
void combo_choose_item(WidgetState& st, Widget& w, Control& c, int32_t item);
// Opens a combo box's list with the item of the field's text marked (the first item that
// begins with it, else the item chosen last).
void combo_open_list(const Widget& w, Control& c);
// Closes the open lists of the combo boxes, all but control `keep` (an index; -1 none).
void combo_close_lists(Widget& w, int keep = -1);
