/*
 * Runs the group 0x12 commands that ask the player through a dialog: each handler pops its
 * arguments from the script stack, fetches the texts they name, fills a dialog record and hands it
 * to dialog_host, then writes the outcome to a string slot or the result register. stand_edit and
 * its two getters share the game's StandEditState: stand_edit sets the widths, its OK check stores
 * the name and line, and the getters copy out whatever the last accepted dialog left. The file
 * dialogs share ui_work's fileDialogPath in the same way with get_file_dialog_path. The
 * posting-service commands only consume their arguments and fail.
 */
#include "ui/dialogs/dialogs.h"

#include <cstdio>

#include "commands/string_commands.h"
#include "engine/command_util.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "platform/message_box.h"
#include "shared/sjis_units.h"
#include "ui/dialogs/dialog_boxes.h"
#include "ui/dialogs/dialog_command_list.h"
#include "ui/dialogs/dialog_text.h"

namespace ui {

using engine::VmContext;

namespace {

// "入力エラー"
constexpr char kInputError[] = "\x93\xfc\x97\xcd\x83G\x83\x89\x81[";
// "名前が最大文字数を超えています"
constexpr char kNameTooLong[] =
    "\x96\xbc\x91O\x82\xaa\x8d\xc5\x91\xe5\x95\xb6\x8e\x9a\x90\x94\x82\xf0\x92\xb4\x82\xa6\x82\xc4"
    "\x82\xa2\x82\xdc\x82\xb7";
// "名前に使用出来ない半角文字が入っています"
constexpr char kNameForbidden[] =
    "\x96\xbc\x91O\x82\xc9\x8eg\x97p\x8fo\x97\x88\x82\xc8\x82\xa2\x94\xbc\x8ap\x95\xb6\x8e\x9a\x82"
    "\xaa\x93\xfc\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
// "台詞が最大文字数を超えています"
constexpr char kLineTooLong[] =
    "\x91\xe4\x8e\x8c\x82\xaa\x8d\xc5\x91\xe5\x95\xb6\x8e\x9a\x90\x94\x82\xf0\x92\xb4\x82\xa6\x82"
    "\xc4\x82\xa2\x82\xdc\x82\xb7";
// "台詞に使用出来ない半角文字が入っています"
constexpr char kLineForbidden[] =
    "\x91\xe4\x8e\x8c\x82\xc9\x8eg\x97p\x8fo\x97\x88\x82\xc8\x82\xa2\x94\xbc\x8ap\x95\xb6\x8e\x9a"
    "\x82\xaa\x93\xfc\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
// "名前 %d 文字以内 / 台詞 %dx%d 文字以内"
constexpr char kLimitsFormat[] =
    "\x96\xbc\x91O %d \x95\xb6\x8e\x9a\x88\xc8\x93\xe0 / \x91\xe4\x8e\x8c %dx%d "
    "\x95\xb6\x8e\x9a\x88\xc8\x93\xe0";
// "文字変数ではありません %d"
constexpr char kNotStringVariable[] =
    "\x95\xb6\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1 %d";
// "文字変数の番号が異常です %d"
constexpr char kBadStringVariable[] =
    "\x95\xb6\x8e\x9a\x95\xcf\x90\x94\x82\xcc\x94\xd4\x8d\x86\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82"
    "\xb7 %d";
// "文字列の番号が異常です %d"
constexpr char kBadStringNumber[] =
    "\x95\xb6\x8e\x9a\x97\xf1\x82\xcc\x94\xd4\x8d\x86\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7 %d";
// "%sファイル(*.%s)"
constexpr char kFilterFormat[] = "%s\x83t\x83@\x83\x43\x83\x8b(*.%s)";
// "全てのファイル(*.*)"
constexpr char kAllFiles[] = "\x91S\x82\xc4\x82\xcc\x83t\x83@\x83\x43\x83\x8b(*.*)";

constexpr uint32_t kEditTextBytes = 1023;  // what the entry control holds
constexpr size_t kNameInputBytes = 61;
constexpr size_t kLineInputBytes = 509;
constexpr size_t kNameBytes = 63;  // the converted name and line, terminator not counted
constexpr size_t kLineBytes = 399;
// Byte cap for fetched message-box texts and for the initial file name of a file dialog.
constexpr uint32_t kTextBytes = 516;
constexpr uint32_t kExtensionBytes = 12;
constexpr uint32_t kTitleBytes = 256;
constexpr size_t kPathBytes = 515;
constexpr uint32_t kNoFileChange = 0x8;  // the dialog keeps the working folder

using engine::as_int;

// Every length cap in this file goes through here: a prefix of the text whose length sjis_fit
// picks for at most max bytes, measured with the dialog units.
std::string cut(const std::string& text, size_t max) {
  return text.substr(0, sjis_fit(kSjisDialogUnits, text.data(), text.size(), max));
}

// Formats up to three integers into 128 bytes; snprintf truncates longer output and always
// terminates it.
std::string sprintf_text(const char* format, int32_t a, int32_t b, int32_t c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

// Tells the player why OK was refused: a box captioned with the input-error text, OK only,
// exclamation icon.
void refuse(const char* text) {
  platform::message_box(text, kInputError, platform::kMbOk | platform::kMbIconExclamation);
}

// The slot of a string-slot reference for stand_edit_get_name and _get_text; null with their
// error line.
char* stand_edit_slot(VmContext& vm, uint32_t reference) {
  // Two checks with two log lines: first that the word is a string reference at all, then that
  // slot_of finds its slot.
  if (!engine::is_string_handle(reference)) {
    engine::vm_log(engine::kLogMain, kNotStringVariable, as_int(reference));
    return nullptr;
  }
  char* slot = engine::slot_of(vm, reference);
  if (!slot) engine::vm_log(engine::kLogMain, kBadStringVariable, as_int(reference));
  return slot;
}

// Pops five words in the order the command list gives: extension, title, file name, flags, folder.
uint32_t file_dialog(VmContext& vm, bool save) {
  const uint32_t extension_ref = engine::vm_pop(vm);
  const uint32_t title_ref = engine::vm_pop(vm);
  const uint32_t name_ref = engine::vm_pop(vm);
  const uint32_t flags = engine::vm_pop(vm);
  const int32_t folder = as_int(engine::vm_pop(vm));
  FileDialog d;
  d.save = save;
  d.folder_id = folder;
  d.extension = engine::fetch_text(vm, extension_ref, kExtensionBytes);
  d.title = engine::fetch_text(vm, title_ref, kTitleBytes);
  d.file_name = engine::fetch_text(vm, name_ref, kTextBytes);
  // The working-folder flag is always added, whatever flags the script passes.
  d.flags = flags | kNoFileChange;
  char described[64];
  // The filter holds two description and pattern pairs: extension "sav" gives the formatted
  // description with "*.sav", then all files with "*.*". The 64-byte buffer truncates the
  // description of a long extension.
  std::snprintf(described, sizeof described, kFilterFormat, d.extension.c_str(),
                d.extension.c_str());
  d.filter = {described, "*." + d.extension, kAllFiles, "*.*"};
  std::string& last_path = engine::ui_work(vm).fileDialogPath;
  // Cleared before the dialog runs, so after a cancel get_file_dialog_path stores an empty path.
  last_path.clear();
  const int32_t chosen = dialog_host.run_file(d);
  if (chosen) last_path = cut(d.file_name, kPathBytes);
  // The host's return goes to the script unchanged: 1 chosen, 0 cancelled by the command list.
  engine::vm_set_result(vm, static_cast<uint32_t>(chosen));
  return 1;
}

// The posting service: its arguments are taken and the command refused.
uint32_t not_supported(VmContext& vm, const char* name, int pops, bool has_result,
                       uint32_t result) {
  // Each argument is popped and dropped so the stack matches what the command takes.
  for (int i = 0; i < pops; ++i) engine::vm_pop(vm);
  if (has_result) engine::vm_set_result(vm, result);
  engine::vm_log(engine::kLogMain, "%s : NOT SUPPORT", name);
  return 0;
}

}  // namespace

// A test seam: tests put in a host that plays the player, so it belongs to the process.
DialogHost dialog_host{dialog_run_edit, dialog_run_stand_edit, dialog_run_file};

void edit_dialog_changed(EditDialog& d) {
  // Counter and OK state are derived from the text as cut to the control's capacity; cmd_edit
  // calls this once so the dialog opens with them already set.
  const int32_t count = edit_count(cut(d.text, kEditTextBytes));
  d.counter = edit_counter_text(count, d.maximum);
  d.ok_enabled = edit_ok_enabled(count, d.maximum);
}

// Checks the name, then the line; any failure shows a refusal and returns false with nothing
// stored. Only when both pass are szName and szLine replaced, together.
bool stand_edit_dialog_ok(StandEditDialog& d) {
  StandEditState& st = *d.state;
  const std::string name = cut(d.name, kNameInputBytes);
  const std::string line = cut(d.line, kLineInputBytes);
  engine::vm_log(engine::kLogMain, "len=%d / %s", static_cast<int32_t>(line.size()), line.c_str());
  std::string name_markup, line_markup;
  // Widths are doubled into units, since set_hankaku_width counts a half-width character as 1 or
  // 2: a name width of 8 allows 16 units on one line.
  const MarkupResult n = markup_from_input(name, st.nNameWidth * 2, 1, st.nHalfWidth, &name_markup);
  if (n != MarkupResult::kOk || name_markup.size() > kNameBytes) {
    // A control or forbidden character picks the forbidden message; any other failure, or markup
    // over kNameBytes, picks the too-long one.
    refuse(n == MarkupResult::kControl || n == MarkupResult::kForbidden ? kNameForbidden
                                                                        : kNameTooLong);
    return false;
  }
  const MarkupResult l =
      markup_from_input(line, st.nLineWidth * 2, st.nLineCount, st.nHalfWidth, &line_markup);
  // Markup longer than the stored line is refused like a line that does not fit the window.
  if (l != MarkupResult::kOk || line_markup.size() > kLineBytes) {
    refuse(l == MarkupResult::kControl || l == MarkupResult::kForbidden ? kLineForbidden
                                                                        : kLineTooLong);
    return false;
  }
  st.szName = name_markup;
  st.szLine = line_markup;
  return true;
}

uint32_t cmd_edit(VmContext& vm) {
  const uint32_t slot_ref = engine::vm_pop(vm);
  const uint32_t caption_ref = engine::vm_pop(vm);
  const uint32_t initial_ref = engine::vm_pop(vm);
  const int32_t maximum = as_int(engine::vm_pop(vm));
  // A bad slot reference gives result 0 but handler result 1, so the script goes on.
  if (!engine::is_string_handle(slot_ref)) {
    engine::vm_log(engine::kLogMain, "edit : " CMD_NOT_STRING_TYPE);
    engine::vm_set_result(vm, 0);
    return 1;
  }
  char* slot = engine::slot_of(vm, slot_ref);
  if (!slot) {
    engine::vm_log(engine::kLogMain, "edit : string slot %d is outside 0-15",
                   as_int(slot_ref & 0x0FFFFFFF));
    engine::vm_set_result(vm, 0);
    return 1;
  }
  EditDialog d;
  d.maximum = maximum;
  d.text = cut(edit_initial_text(engine::fetch_text(vm, initial_ref)), kEditTextBytes);
  d.caption = engine::fetch_text(vm, caption_ref);
  edit_dialog_changed(d);
  // The host returns -1 for cancel; the slot then keeps its old text.
  if (dialog_host.run_edit(d) == -1) {
    engine::vm_log(engine::kLogHistory, "cansel edit");
    engine::vm_set_result(vm, 0);
    return 1;
  }
  // The control is read with room for the maximum count of bytes.
  const std::string text = cut(d.text, maximum > 0 ? static_cast<size_t>(maximum) : 0);
  // A maximum of 0 or below passes 0 to cut.
  engine::slot_store(slot, text);
  engine::vm_log(engine::kLogHistory, "edit %s", text.c_str());
  engine::vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_stand_edit(VmContext& vm) {
  StandEditState& st = stand_edit_state(vm);
  // The three widths stay in the game's state, where stand_edit_dialog_ok reads them through
  // d.state.
  st.nNameWidth = as_int(engine::vm_pop(vm));
  st.nLineWidth = as_int(engine::vm_pop(vm));
  st.nLineCount = as_int(engine::vm_pop(vm));
  StandEditDialog d;
  d.state = &st;
  d.names = engine::string_list(vm);
  // The name field opens with the last accepted name, else the first entry of the string list,
  // else empty.
  if (!st.szName.empty()) {
    d.name = st.szName;
  } else if (!d.names.empty()) {
    d.name = d.names.front();
  }
  d.limits = sprintf_text(kLimitsFormat, st.nNameWidth, st.nLineWidth, st.nLineCount);
  // The last accepted line is turned back from markup into the form the entry shows.
  d.line = markup_to_input(st.szLine);
  // A host return of 0 means OK; every other value counts as cancel.
  if (dialog_host.run_stand_edit(d) == 0) {
    engine::vm_log(engine::kLogMain, "STAND EDIT OK");
    engine::vm_set_result(vm, 1);
  } else {
    engine::vm_log(engine::kLogMain, "STAND EDIT CANCEL");
    engine::vm_set_result(vm, 0);
  }
  return 1;
}

uint32_t cmd_stand_edit_get_name(VmContext& vm) {
  char* slot = stand_edit_slot(vm, engine::vm_pop(vm));
  // A bad reference has already been logged by stand_edit_slot; handler result 0.
  if (!slot) return 0;
  engine::slot_store(slot, stand_edit_state(vm).szName);
  return 1;
}

uint32_t cmd_stand_edit_get_text(VmContext& vm) {
  char* slot = stand_edit_slot(vm, engine::vm_pop(vm));
  if (!slot) return 0;
  engine::slot_store(slot, stand_edit_state(vm).szLine);
  return 1;
}

uint32_t cmd_set_hankaku_width(VmContext& vm) {
  const int32_t on = as_int(engine::vm_pop(vm));
  StandEditState& st = stand_edit_state(vm);
  // The result is the previous switch: 1 only when half-width counting was 1. Any on above 0 sets
  // 1, while 0 or a negative value sets 2.
  engine::vm_set_result(vm, st.nHalfWidth == 1 ? 1 : 0);
  st.nHalfWidth = on > 0 ? 1 : 2;
  return 1;
}

uint32_t cmd_message_box(VmContext& vm) {
  const uint32_t text_ref = engine::vm_pop(vm);
  const uint32_t caption_ref = engine::vm_pop(vm);
  const uint32_t flags = engine::vm_pop(vm);
  const std::string text = engine::fetch_text(vm, text_ref, kTextBytes);
  const std::string caption = engine::fetch_text(vm, caption_ref, kTextBytes);
  // The script's flags go straight to the platform box, and its return value becomes the result.
  const int result = platform::message_box(text.c_str(), caption.c_str(), flags);
  engine::vm_set_result(vm, static_cast<uint32_t>(result));
  return 1;
}

uint32_t cmd_open_file_dialog(VmContext& vm) {
  return file_dialog(vm, false);
}

uint32_t cmd_save_file_dialog(VmContext& vm) {
  return file_dialog(vm, true);
}

uint32_t cmd_get_file_dialog_path(VmContext& vm) {
  const uint32_t reference = engine::vm_pop(vm);
  // Unlike the stand_edit getters, a non-string word and a missing slot share one log line.
  char* slot = engine::is_string_handle(reference) ? engine::slot_of(vm, reference) : nullptr;
  if (!slot) {
    engine::vm_log(engine::kLogMain, kBadStringNumber, as_int(reference));
    return 0;
  }
  engine::slot_store(slot, engine::ui_work(vm).fileDialogPath);
  return 1;
}

uint32_t cmd_is_tweet(VmContext& vm) {
  // is_tweet leaves 0 and result_tweet 0xFFFFFFFF, the -1 the command list gives.
  return not_supported(vm, "is_tweet", 0, true, 0);
}
uint32_t cmd_result_tweet(VmContext& vm) {
  return not_supported(vm, "result_tweet", 0, true, 0xFFFFFFFFu);
}
uint32_t cmd_twitter(VmContext& vm) {
  return not_supported(vm, "twitter", 2, false, 0);
}
uint32_t cmd_get_tweet_key(VmContext& vm) {
  return not_supported(vm, "get_tweet_key", 2, false, 0);
}
uint32_t cmd_set_tweet_key(VmContext& vm) {
  return not_supported(vm, "set_tweet_key", 2, false, 0);
}
uint32_t cmd_tweet_authorize(VmContext& vm) {
  return not_supported(vm, "tweet_authorize", 0, false, 0);
}

// Constant, and installed at start-up before a game record exists: it belongs to the process.
const engine::CommandEntry dialog_command_entries[] = {DIALOG_COMMANDS(COMMAND_ENTRY)};
const engine::CommandList dialog_commands = engine::command_list(dialog_command_entries);

}  // namespace ui
