/*
 * Runs the player-name entry: player_name_set_begin opens a library edit box over the game
 * picture, scaled from game-screen coordinates to the window, and seeds it with a name; set_check
 * validates the box's text and marks it accepted; set_end copies accepted text into the fixed
 * 32-byte name and closes the box. Box calls go through name_box_host, a table tests replace;
 * creating, moving and closing from the commands are handed to the window thread with
 * OrvAttachProcess. The player_name record holds the state: bWindow says whether `window` holds a
 * live box, and its dwState moves from open to accepted.
 */
#include "ui/name_entry/name_entry.h"

#include <cmath>
#include <cstring>

#include "engine/command_util.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "platform/message_box.h"
#include "shared/sjis_units.h"
#include "ui/name_entry/name_entry_command_list.h"
#include "ui/ui_state.h"

namespace ui {

using engine::VmContext;

namespace {

// "バッファオーバー"
constexpr char kBufferOver[] = "\x83o\x83\x62\x83t\x83@\x83I\x81[\x83o\x81[";
// "名前変更に失敗"
constexpr char kNameBoxFailed[] = "\x96\xbc\x91O\x95\xcf\x8dX\x82\xc9\x8e\xb8\x94s";
// "エラー"
constexpr char kError[] = "\x83G\x83\x89\x81[";

// The size of szName; a name that fills all 32 bytes has no terminator in it.
constexpr uint32_t kNameBytes = 32;
constexpr uint32_t kNameTextBytes = 260;
// The most bytes read back from the box; box_get_text adds one for the terminator.
constexpr size_t kBoxTextBytes = 259;
constexpr uint32_t kBoxAlertFlags = 0x40030;  // exclamation icon, topmost
// The check's units: lead bytes 0x81-0x9F and 0xE0-0xFC.
constexpr SjisUnits kNameUnits{0x81, 0x9F, 0xE0, 0xFC, 0x00, 0xFF, 0x00, 0xFF};

using engine::as_int;

// The box is the library's edit box over the game picture: a widget holding one edit control
// that fills it.
constexpr int32_t kBoxWidget = 0;
constexpr int32_t kEditControl = 2;
constexpr int32_t kBoxEdit = 1;  // the control's id

// The edit control covers the widget from (0, 0); when it cannot be added the widget is destroyed,
// so 0 is the one failure result callers see.
uint32_t box_create(const NameBoxPlace& place, int32_t font_type) {
  const OrvHandle box = orv.OrvWidgetCreate(kBoxWidget, place.x, place.y, place.width, place.height,
                                            place.font_size, font_type, "");
  if (!box) return 0;
  if (!orv.OrvWidgetAddControl(box, kBoxEdit, kEditControl, 0, 0, place.width, place.height, 0, 0,
                               "")) {
    orv.OrvWidgetDestroy(box);
    return 0;
  }
  return box;
}
void box_destroy(uint32_t box) {
  orv.OrvWidgetDestroy(box);
}
// The font type is not used: moving changes the rectangle and font size only.
void box_move(uint32_t box, const NameBoxPlace& place, int32_t) {
  orv.OrvWidgetMove(box, place.x, place.y, place.width, place.height, place.font_size);
}
void box_set_text(uint32_t box, const std::string& sjis) {
  orv.OrvWidgetSetText(box, kBoxEdit, sjis.c_str());
}
// The buffer is max + 1 bytes for the library's terminator; the string is cut to the count
// returned, and a count of 0 or less gives an empty string.
std::string box_get_text(uint32_t box, size_t max) {
  std::string text(max + 1, '\0');
  const int32_t n = orv.OrvWidgetGetText(box, kBoxEdit, text.data(), static_cast<int32_t>(max + 1));
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}
void box_show(uint32_t box) {
  orv.OrvWidgetShow(box, kBoxEdit);
}
void box_beep() {
  orv.OrvBeep();
}

// strnlen stops at 32, since a full name carries no terminator.
std::string current_name(const VmContext& vm) {
  const char* name = player_name(vm).szName;
  return std::string(name, strnlen(name, kNameBytes));
}

// Zero-fills the whole field first, then copies at most 32 bytes, so a shorter name is always
// terminated.
void name_store(VmContext& vm, const std::string& text) {
  std::memset(player_name(vm).szName, 0, kNameBytes);
  std::memcpy(player_name(vm).szName, text.data(), std::min<size_t>(text.size(), kNameBytes));
}

// The number of bytes kept is whatever sjis_fit returns for `max` bytes under kNameUnits.
std::string cut(const std::string& text, size_t max) {
  return text.substr(0, sjis_fit(kNameUnits, text.data(), text.size(), max));
}

// The window-thread work of the box, handed over with OrvAttachProcess.
struct BoxWork {
  // BoxWork lives on the caller's stack, and set_begin reads hBox straight after the hand-over, so
  // the work is relied on to have run when OrvAttachProcess returns.
  NameEditWindow* window;
  int32_t font_type;
};
void create_on_window_thread(void* arg) {
  auto* work = static_cast<BoxWork*>(arg);
  work->window->hBox = name_box_host.create(work->window->placed, work->font_type);
}
void move_on_window_thread(void* arg) {
  auto* work = static_cast<BoxWork*>(arg);
  name_box_host.move(work->window->hBox, work->window->placed, work->font_type);
}
void destroy_on_window_thread(void* arg) {
  name_box_host.destroy(static_cast<NameEditWindow*>(arg)->hBox);
}

// Does nothing without a live box; either way of destroying is followed at once by clearing the
// window record and bWindow.
void box_close(VmContext& vm, bool on_window_thread) {
  if (!player_name(vm).bWindow) return;
  if (on_window_thread) {
    orv.OrvAttachProcess(destroy_on_window_thread, &player_name(vm).window);
  } else {
    name_box_host.destroy(player_name(vm).window.hBox);
  }
  player_name(vm).window = NameEditWindow{};
  player_name(vm).bWindow = 0;
}

void screen_size(int32_t* width, int32_t* height) {
  uint32_t w = 0, h = 0;
  engine::game_screen_size(&w, &h);
  *width = as_int(w);
  *height = as_int(h);
}

}  // namespace

// A test seam: tests put in boxes of their own, so it belongs to the process.
NameBoxHost name_box_host{box_create,   box_destroy, box_move, box_set_text,
                          box_get_text, box_show,    box_beep};

NameEditWindow* name_edit_window(VmContext& vm) {
  return player_name(vm).bWindow ? &player_name(vm).window : nullptr;
}

// Returns false, leaving `placed` alone, when the window size and mode equal the last reference.
// Otherwise it scales `given` by window / screen: a 640-wide screen in a 960-wide window gives
// 1.5, so x 100 becomes 150. The font size follows the horizontal factor only, and in mode 1 the
// window position is added to x and y.
bool name_box_place(NameEditWindow& w, int32_t screen_width, int32_t screen_height) {
  int32_t width = 0, height = 0;
  orv.OrvGetWindowSize(&width, &height);
  const uint32_t mode = static_cast<uint32_t>(orv.OrvCheckWindowMode());
  if (width == w.nRefWidth && height == w.nRefHeight && mode == w.dwRefMode) return false;
  w.nRefWidth = width;
  w.nRefHeight = height;
  w.dwRefMode = mode;
  if (screen_width <= 0 || screen_height <= 0) {  // nothing to scale from
    w.placed = w.given;
    return true;
  }
  const float sx = static_cast<float>(width) / static_cast<float>(screen_width);
  const float sy = static_cast<float>(height) / static_cast<float>(screen_height);
  auto scaled = [](int32_t v, float s) {
    return static_cast<int32_t>(std::trunc(static_cast<float>(v) * s));
  };
  int32_t origin_x = 0, origin_y = 0;
  if (mode == 1) orv.OrvWindowGetPos(&origin_x, &origin_y);
  w.placed.x = scaled(w.given.x, sx) + origin_x;
  w.placed.y = scaled(w.given.y, sy) + origin_y;
  w.placed.width = scaled(w.given.width, sx);
  w.placed.height = scaled(w.given.height, sy);
  w.placed.font_size = scaled(w.given.font_size, sx);
  return true;
}

// A name must be 1-32 bytes, every character a two-byte unit under kNameUnits, and not made only
// of 0x81 0x40 pairs: two such pairs are refused, while any other two-byte character among them
// makes the name acceptable.
bool player_name_acceptable(const std::string& text) {
  if (text.empty() || text.size() > kNameBytes) return false;
  bool only_blanks = true;
  for (size_t i = 0; i < text.size();) {
    const size_t n = sjis_unit_length(kNameUnits, text.data() + i, text.size() - i);
    if (n != 2) return false;  // a single-byte character, or a lead byte without its pair
    if (static_cast<uint8_t>(text[i]) != 0x81 || static_cast<uint8_t>(text[i + 1]) != 0x40) {
      only_blanks = false;
    }
    i += n;
  }
  return !only_blanks;
}

// Destroys on the calling thread directly, not through OrvAttachProcess.
void player_name_window_destroy(VmContext& vm) {
  box_close(vm, false);
}

// Pops, in order, the name, the maximum characters, x, y, width, height and font size. A name over
// 32 bytes shows the message box and returns 0 before the old box is touched.
uint32_t cmd_player_name_set_begin(VmContext& vm) {
  const uint32_t name_ref = engine::vm_pop(vm);
  const int32_t max_chars = as_int(engine::vm_pop(vm));
  NameBoxPlace given{};
  given.x = as_int(engine::vm_pop(vm));
  given.y = as_int(engine::vm_pop(vm));
  given.width = as_int(engine::vm_pop(vm));
  given.height = as_int(engine::vm_pop(vm));
  given.font_size = as_int(engine::vm_pop(vm));
  const std::string name = engine::fetch_text(vm, name_ref, kNameTextBytes);
  if (name.size() > kNameBytes) {
    platform::message_box(kBufferOver, "player_name_set_begin", kBoxAlertFlags);
    return 0;
  }
  // A second box replaces the first rather than leaving it on the window.
  box_close(vm, true);
  NameEditWindow& w = player_name(vm).window;
  w = NameEditWindow{};
  // The reference is the game screen size and the current mode, so name_box_place scales only when
  // the window differs; when it equals the screen, `given` is used as is.
  w.dwRefMode = static_cast<uint32_t>(orv.OrvCheckWindowMode());
  int32_t screen_w = 0, screen_h = 0;
  screen_size(&screen_w, &screen_h);
  w.nRefWidth = screen_w;
  w.nRefHeight = screen_h;
  w.given = given;
  if (!name_box_place(w, screen_w, screen_h)) w.placed = given;
  // Two bytes per character, capped at 32: 10 keeps 20 bytes, 20 keeps 32, and 0 or less keeps
  // none. The stored name is cut, but the box is seeded with the full name.
  const size_t keep = max_chars > 0 ? std::min<size_t>(size_t(max_chars) * 2, kNameBytes) : 0;
  name_store(vm, cut(name, keep));
  BoxWork work{&w, orv.OrvFontGetType()};
  orv.OrvAttachProcess(create_on_window_thread, &work);
  engine::vm_log(engine::kLogHistory, "player_name_set_begin %s, %d, %d, %d, %d, %d, %d",
                 name.c_str(), max_chars, given.x, given.y, given.width, given.height,
                 given.font_size);
  // When creation fails the cut name stays stored, bWindow stays 0 and the window record is
  // cleared, so later commands find no box.
  if (!w.hBox) {
    platform::message_box(kNameBoxFailed, kError, kBoxAlertFlags);
    w = NameEditWindow{};
    return 1;
  }
  player_name(vm).bWindow = 1;
  name_box_host.set_text(w.hBox, name);
  name_box_host.show(w.hBox);
  // Only the open state lets check, reset and relayout act.
  w.dwState = kNameBoxOpen;
  return 1;
}

// Accepting moves the state to accepted, so a second check returns 0 without a log of text.
// bChanged is 1 when the length differs from dwNameLength or the text differs from the stored
// name's prefix. A refused text puts the stored name back in the box, beeps and keeps the box
// open.
uint32_t cmd_player_name_set_check(VmContext& vm) {
  NameEditWindow* w = name_edit_window(vm);
  if (!w || w->dwState != kNameBoxOpen) {
    engine::vm_set_result(vm, 0);
    engine::vm_log(engine::kLogHistory, "player_name_set_check not run");
    return 1;
  }
  const std::string text = name_box_host.get_text(w->hBox, kBoxTextBytes);
  uint32_t result = 0;
  if (player_name_acceptable(text)) {
    const std::string name = current_name(vm);
    player_name(vm).bChanged =
        text.size() != player_name(vm).dwNameLength || text != name.substr(0, text.size()) ? 1 : 0;
    w->dwState = kNameBoxAccepted;
    result = 1;
  } else {
    name_box_host.set_text(w->hBox, current_name(vm));
    name_box_host.beep();
  }
  engine::vm_set_result(vm, result);
  engine::vm_log(engine::kLogHistory, "[%d]player_name_set_check", as_int(result));
  return 1;
}

// Runs while any box exists. Only an accepted box changes the name: its text is read again here,
// so it is what the box holds now, cut to 32 bytes. The box is closed either way.
uint32_t cmd_player_name_set_end(VmContext& vm) {
  NameEditWindow* w = name_edit_window(vm);
  if (!w) {
    engine::vm_log(engine::kLogHistory, "player_name_set_end not run");
    return 1;
  }
  if (w->dwState == kNameBoxAccepted) {
    const std::string text = cut(name_box_host.get_text(w->hBox, kBoxTextBytes), kNameBytes);
    name_store(vm, text);
    player_name(vm).dwNameLength = static_cast<uint32_t>(text.size());
  }
  box_close(vm, true);
  engine::vm_log(engine::kLogHistory, "player_name_set_end");
  return 1;
}

uint32_t cmd_player_name_reset(VmContext& vm) {
  NameEditWindow* w = name_edit_window(vm);
  if (!w || w->dwState != kNameBoxOpen) {
    engine::vm_log(engine::kLogHistory, "player_name_reset not run");
    return 1;
  }
  name_box_host.set_text(w->hBox, current_name(vm));
  engine::vm_log(engine::kLogHistory, "player_name_reset");
  return 1;
}

// Moves the box only when the window size or mode changed since the last placement.
uint32_t cmd_player_name_relayout(VmContext& vm) {
  NameEditWindow* w = name_edit_window(vm);
  if (!w || w->dwState != kNameBoxOpen) return 1;
  int32_t screen_w = 0, screen_h = 0;
  screen_size(&screen_w, &screen_h);
  if (!name_box_place(*w, screen_w, screen_h)) return 1;
  BoxWork work{w, orv.OrvFontGetType()};
  orv.OrvAttachProcess(move_on_window_thread, &work);
  return 1;
}

// Stores without the character check or cut, updates dwNameLength and leaves bChanged as it was;
// over 32 bytes is refused with the message box and 0.
uint32_t cmd_player_name_set_direct(VmContext& vm) {
  const std::string name = engine::fetch_text(vm, engine::vm_pop(vm), kNameTextBytes);
  if (name.size() > kNameBytes) {
    platform::message_box(kBufferOver, "player_name_set_direct", kBoxAlertFlags);
    return 0;
  }
  name_store(vm, name);
  player_name(vm).dwNameLength = static_cast<uint32_t>(name.size());
  engine::vm_log(engine::kLogHistory, "player_name_set_direct %s", name.c_str());
  return 1;
}

// bChanged was last set by an accepted check.
uint32_t cmd_is_playername(VmContext& vm) {
  const uint32_t changed = player_name(vm).bChanged;
  engine::vm_set_result(vm, changed);
  engine::vm_log(engine::kLogHistory, "[%d]is_playername", as_int(changed));
  return 1;
}

// Writes 33 bytes: zeroes, then the 32 name bytes, so the last byte terminates even a full name. A
// reference that is not a string handle, or has no slot, gives 0xFFFFFFFF.
uint32_t cmd_player_name_get_str(VmContext& vm) {
  const uint32_t reference = engine::vm_pop(vm);
  char* slot = engine::is_string_handle(reference) ? engine::slot_of(vm, reference) : nullptr;
  if (!slot) {
    engine::vm_log(engine::kLogMain, "player_name_get_str : " CMD_NOT_STRING_TYPE);
    engine::vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  std::memset(slot, 0, kNameBytes + 1);
  std::memcpy(slot, player_name(vm).szName, kNameBytes);
  engine::vm_set_result(vm, 0);
  return 1;
}

// Constant, and installed at start-up before a game record exists: it belongs to the process.
const engine::CommandEntry name_entry_command_entries[] = {NAME_ENTRY_COMMANDS(COMMAND_ENTRY)};
const engine::CommandList name_entry_commands = engine::command_list(name_entry_command_entries);

}  // namespace ui
