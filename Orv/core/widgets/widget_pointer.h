// The mouse in a widget, as the system's controls take it: a press focuses and works the
// control under it (clicks a button, places an edit's caret or selects its word, opens a combo
// box's list by its arrow, selects a list item), a drag with the left button selects text, an
// open combo list takes presses before the controls it lies over, marks the item under the
// pointer and pages by its scroll bar's track, and the wheel scrolls the list or edit under it.
//
// Points are pixels of the widget's client area (x to the right, y down from its top-left
// corner). Window thread, under the widgets' lock.
#pragma once

#include <cstdint>

#include "Orv/core/widgets/widget_record.h"

// Whether (x, y) lies on a control that answers the pointer (enabled, and not a label or a
// group box) or on an open combo list: a box lets the pointer through everywhere else.
bool widget_over_live_control(Widget& w, int32_t x, int32_t y);

// A press of the left button at (x, y); clicks counts a double click, and with shift an edit's
// selection reaches from its caret to the press. Any open list but the one the press opened
// closes.
void widget_press(WidgetState& st, Widget& w, int32_t x, int32_t y, uint8_t clicks, bool shift);

// The pointer moved to (x, y): a held button selects text, and an open list marks the item
// under it. True when something changed (the picture must be drawn again).
bool widget_pointer_move(Widget& w, int32_t x, int32_t y);

// The wheel turned `away` notches (positive: away from the player) over (x, y): the list, open
// combo list or edit there scrolls by as many rows.
void widget_wheel(Widget& w, int32_t x, int32_t y, int32_t away);
