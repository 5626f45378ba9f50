// The keyboard in a widget, as the system's dialogs and controls take it (the keys themselves
// are listed in widgets.h): the dialog's keys (Return clicks the default button or the focused
// one, Escape cancels, Tab and Shift+Tab move the focus, Space clicks a focused button), a
// combo box's list keys, a list box's Up and Down, and the caret, selection, clipboard and undo
// keys of edits and of a combo box's field.
//
// Window thread, under the widgets' lock. The clipboard is read before the lock is taken and
// written after it is released (reading may wait for another program): the caller does both,
// through ClipboardWork.
#pragma once

#include <string>

#include "Orv/core/widgets/widget_record.h"

namespace platform {
struct WindowEvent;
}

// The clipboard's part in a key.
struct ClipboardWork {
  std::string pasted;  // the clipboard's text (Shift-JIS), read for a paste key
  bool write = false;  // a copy or cut put `copied` on the clipboard
  std::string copied;
};

enum class TextCommand { kNone, kCopy, kCut, kPaste, kUndo, kSelectAll };

// The clipboard and undo keys of the system's edit control (Ctrl+A as well) that a key-down
// event is; kNone for any other event.
TextCommand text_command(const platform::WindowEvent& ev);

// A key pressed in widget `w` (the one that takes the input): it goes to the control with the
// focus or to the dialog, which notify what it did.
void widget_key(WidgetState& st, Widget& w, const platform::WindowEvent& ev, ClipboardWork& clip);
