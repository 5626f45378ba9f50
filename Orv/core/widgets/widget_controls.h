// What every part of the widgets asks of a widget and its controls: finding them by handle and
// id, which controls take the focus and typed text, the notifications a dialog's owner waits
// for, and the button that a key clicks.
//
// Under the widgets' lock (WidgetState::mutex), on any thread.
#pragma once

#include <cstdint>

#include "Orv/core/widgets/widget_record.h"
#include "orv/types.h"

// The widget of a handle; null when there is none.
Widget* widget_find(OrvHandle id);
// The control with `id` in widget `w` (null: none, also for a null widget).
Control* widget_control(Widget* w, int32_t id);

// The shown widget that takes the input: the top dialog, else the top box; null when none is
// shown.
Widget* widget_active(WidgetState& st);

// Edits and combo boxes take typed text.
bool control_takes_text(const Control& c);
// An enabled control that takes text, a list box or a button can have the focus.
bool control_takes_focus(const Control& c);

// Queues a notification (code << 16 | id) for the widget's OrvWidgetWait and wakes it.
void widget_note(WidgetState& st, Widget& w, uint32_t code, int32_t id);
// Notifies a click of the button `c` when there is one and it is enabled.
void widget_click(WidgetState& st, Widget& w, Control* c);
// The default button: the one with the default style, else id 1 (null when neither is there).
Control* widget_default_button(Widget& w);
