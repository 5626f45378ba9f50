#include "Orv/core/widgets/widget_keys.h"

#include <algorithm>

#include "Orv/core/widgets/widget_controls.h"
#include "Orv/core/widgets/widget_lists.h"
#include "platform/window.h"

namespace {

using platform::WindowEvent;
using K = platform::WindowEventKind;

// Tab and Shift+Tab: the next control with a tab stop (or taking text). As in the system's
// dialogs, an edit reached so has all of its text selected.
void focus_next(Widget& w, bool back) {
  const int n = static_cast<int>(w.controls.size());
  for (int step = 1; step <= n; ++step) {
    const int i = ((w.focus < 0 ? (back ? 0 : -1) : w.focus) + (back ? -step : step) + n * 2) % n;
    Control& c = w.controls[i];
    if (control_takes_focus(c) && (c.style & kStyleTabStop || control_takes_text(c))) {
      w.focus = i;
      combo_close_lists(w);
      if (control_takes_text(c)) edit_select_all(c.edit);
      return;
    }
  }
}

// Keys for an edit or a combo's field; true when the key belonged to it. Clipboard commands
// and undo notify a change even where the text stays, so that a dialog counting the text
// counts again, as it does for the system's control.
bool text_key(WidgetState& st, Widget& w, Control& c, const WindowEvent& ev, ClipboardWork& clip) {
  EditText& e = c.edit;
  switch (text_command(ev)) {
    case TextCommand::kCopy:
      clip.copied = edit_selected_text(e);
      clip.write = !clip.copied.empty();
      widget_note(st, w, kNoteChange, c.id);
      return true;
    case TextCommand::kCut: {
      std::string cut;
      if (edit_cut(e, &cut)) {
        clip.copied = std::move(cut);
        clip.write = true;
      }
      widget_note(st, w, kNoteChange, c.id);
      return true;
    }
    case TextCommand::kPaste:
      edit_paste(e, clip.pasted);
      widget_note(st, w, kNoteChange, c.id);
      return true;
    case TextCommand::kUndo:
      edit_undo(e);
      widget_note(st, w, kNoteChange, c.id);
      return true;
    case TextCommand::kSelectAll:
      edit_select_all(e);
      return true;
    case TextCommand::kNone:
      break;
  }
  if (ev.alt) return false;
  bool text_changed = false;
  const uint32_t mods = (ev.shift ? kEditShift : 0) | (ev.ctrl ? kEditCtrl : 0);
  if (!edit_key(e, ev.vk, &text_changed, mods)) return false;
  if (text_changed) widget_note(st, w, kNoteChange, c.id);
  return true;
}

// Keys of a combo box's list: F4 and Alt+Down open it; while it is open, Up, Down, Page Up and
// Page Down move the mark, Return, F4, Alt+Down and Alt+Up close it choosing the marked item,
// Escape closes it choosing nothing; while it is closed, Up and Down choose the item before or
// after. True when the key belonged to the list.
bool combo_key(WidgetState& st, Widget& w, Control& c, const WindowEvent& ev) {
  const bool plain = !ev.alt && !ev.ctrl && !ev.shift;
  const bool toggle =
      (ev.vk == 0x73 && plain) || (ev.alt && !ev.ctrl && (ev.vk == 0x28 || ev.vk == 0x26));
  const int32_t n = static_cast<int32_t>(c.items.size());
  const int32_t rows = list_rows(w, c);
  if (!c.dropped) {
    if (toggle) {
      if (ev.vk != 0x26) combo_open_list(w, c);  // Alt+Up only closes
      return true;
    }
    if (!plain || (ev.vk != 0x26 && ev.vk != 0x28)) return false;
    if (n == 0) return true;
    const int32_t item =
        std::clamp(c.selected < 0 ? 0 : c.selected + (ev.vk == 0x26 ? -1 : 1), 0, n - 1);
    if (item != c.selected) combo_choose_item(st, w, c, item);
    return true;
  }
  if (toggle || (ev.vk == 0x0D && !ev.alt)) {
    combo_choose_item(st, w, c, c.hot);
    return true;
  }
  if (ev.vk == 0x1B) {
    c.dropped = false;
    return true;
  }
  int32_t step = 0;
  if (plain && ev.vk == 0x26) step = -1;
  if (plain && ev.vk == 0x28) step = 1;
  if (plain && ev.vk == 0x21) step = -rows;
  if (plain && ev.vk == 0x22) step = rows;
  if (step == 0) return false;
  if (n > 0) {
    c.hot = std::clamp(c.hot < 0 ? (step > 0 ? 0 : n - 1) : c.hot + step, 0, n - 1);
    list_show_item(c, c.hot, rows);
  }
  return true;
}

// Keys for the control with the focus (a combo box's list keys are taken before); true when
// the key belonged to it.
bool control_key(WidgetState& st, Widget& w, Control& c, const WindowEvent& ev,
                 ClipboardWork& clip) {
  if (c.kind == ControlKind::kList) {
    if (ev.alt || (ev.vk != 0x26 && ev.vk != 0x28)) return false;
    const int32_t n = static_cast<int32_t>(c.items.size());
    if (n == 0) return true;
    int32_t item = c.selected < 0 ? 0 : c.selected + (ev.vk == 0x26 ? -1 : 1);
    item = std::clamp(item, 0, n - 1);
    if (item != c.selected) {
      list_select_item(c, item);
      list_show_item(c, c.selected, list_rows(w, c));
      widget_note(st, w, kNoteSelChange, c.id);
    }
    return true;
  }
  if (!control_takes_text(c)) return false;
  return text_key(st, w, c, ev, clip);
}

}  // namespace

TextCommand text_command(const WindowEvent& ev) {
  if (ev.kind != K::kKeyDown) return TextCommand::kNone;
  if (ev.ctrl && !ev.shift && !ev.alt) {
    switch (ev.vk) {
      case 0x43:  // C
      case 0x2D:  // Insert
        return TextCommand::kCopy;
      case 0x58:  // X
        return TextCommand::kCut;
      case 0x56:  // V
        return TextCommand::kPaste;
      case 0x5A:  // Z
        return TextCommand::kUndo;
      case 0x41:  // A
        return TextCommand::kSelectAll;
      default:
        return TextCommand::kNone;
    }
  }
  if (ev.shift && !ev.ctrl && !ev.alt) {
    if (ev.vk == 0x2E) return TextCommand::kCut;    // Shift+Delete
    if (ev.vk == 0x2D) return TextCommand::kPaste;  // Shift+Insert
  }
  if (ev.alt && !ev.ctrl && !ev.shift && ev.vk == 0x08) return TextCommand::kUndo;
  return TextCommand::kNone;
}

void widget_key(WidgetState& st, Widget& w, const WindowEvent& ev, ClipboardWork& clip) {
  Control* c = w.focus >= 0 ? &w.controls[w.focus] : nullptr;
  if (c && !c->enabled) c = nullptr;
  // An open list takes Return and Escape before the dialog does.
  if (c && c->kind == ControlKind::kCombo && combo_key(st, w, *c, ev)) return;
  if (ev.alt) {  // Alt with a key is the dialog's menu key, but for undo (Alt+Backspace)
    if (c && control_takes_text(*c)) text_key(st, w, *c, ev, clip);
    return;
  }
  if (ev.vk == 0x0D) {
    if (c && c->kind == ControlKind::kEdit && (c->style & kStyleWantReturn) &&
        (c->style & kStyleMultiLine)) {
      if (edit_type(c->edit, "\r\n")) widget_note(st, w, kNoteChange, c->id);
    } else if (w.kind == 1) {
      if (c && c->kind == ControlKind::kButton) {
        widget_click(st, w, c);
      } else {
        widget_click(st, w, widget_default_button(w));
      }
    }
    return;
  }
  if (w.kind == 1 && ev.vk == 0x1B) {
    widget_note(st, w, kNoteClicked, kIdCancel);
    return;
  }
  if (w.kind == 1 && ev.vk == 0x09) {
    focus_next(w, ev.shift);
    return;
  }
  if (w.kind == 1 && ev.vk == 0x20 && c && c->kind == ControlKind::kButton) {
    widget_click(st, w, c);
    return;
  }
  if (c) control_key(st, w, *c, ev, clip);
}
