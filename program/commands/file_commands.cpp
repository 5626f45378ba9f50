/*
 * Handlers for the file commands of FILE_COMMANDS. Each pops its operands, reads names with
 * fetch_text or fetch_file_name, turns plain paths into disk paths with command_path, and calls
 * the orv file services or the platform. It then sets a result and logs: to the history log on
 * success and to the main log on failure. Names the game opens as data (file_exist, get_file_size)
 * go through OrvFileCreate; every other name is a plain disk path. The append file is kept in the
 * machine's commandState: take_append_path sets it for truncate_file and append_set_file, and
 * append_file reads it through append_path.
 */
#include "commands/file_commands.h"

#include "commands/file_command_list.h"
#include "engine/command_list.h"
#include "engine/command_paths.h"
#include "engine/command_util.h"
#include "engine/dispatch.h"
#include "engine/game_files.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "platform/file_handle.h"
#include "platform/sjis.h"
#include "platform/system_query.h"

namespace engine {

namespace {

constexpr size_t kPathMax = 259;  // a 260-byte path buffer and its terminator

void set_result(VmContext& vm, uint32_t v) {
  vm_set_result(vm, v);
}

// Cuts a folder path at its last backslash (so "a\b\" gives "a\b" and "a\b\c.exe" "a\b").
std::string cut_at_last_backslash(const std::string& path) {
  const size_t at = path.rfind('\\');
  // A path without any backslash comes back whole, so "temp" stays "temp".
  return at == std::string::npos ? path : path.substr(0, at);
}

uint32_t cmd_file_exist(VmContext& vm) {
  const std::string name = fetch_text(vm, vm_pop(vm));
  FileRange range{};
  // Opening the name is the whole test; without an OrvFileCreate service the handle is -1.
  const OrvFileHandle f = orv.OrvFileCreate ? orv.OrvFileCreate(name.c_str(), &range) : -1;
  const uint32_t found = f != kOrvInvalidFile;
  // Only whether it opened matters, so the handle is closed at once.
  if (found) platform::file_close(f);
  set_result(vm, found);
  vm_log(kLogHistory, "[%d] file_exist %s", found, name.c_str());
  return 1;
}

uint32_t cmd_get_file_size(VmContext& vm) {
  const std::string name = fetch_file_name(vm, vm_pop(vm));
  FileRange range{};
  const OrvFileHandle f = orv.OrvFileCreate ? orv.OrvFileCreate(name.c_str(), &range) : -1;
  if (f == kOrvInvalidFile) {
    set_result(vm, static_cast<uint32_t>(-1));
    return 1;
  }
  platform::file_close(f);
  // range.size is what OrvFileCreate filled in while opening; nothing is read from the file.
  set_result(vm, range.size);
  return 1;
}

uint32_t cmd_remove_file(VmContext& vm) {
  // The script text is read to at most 260 bytes before command_path makes it a disk path; the
  // logs show it through game_file_shown_path.
  const std::string path = command_path(fetch_text(vm, vm_pop(vm), 260));
  const bool ok = orv.OrvFileDelete(path.c_str());
  set_result(vm, ok);
  const std::string shown = game_file_shown_path(path);
  if (ok) {
    vm_log(kLogHistory, "Delete %s", shown.c_str());
  } else {
    vm_log(kLogMain, "Can't Delete %s", shown.c_str());
  }
  return 1;
}

uint32_t cmd_rename_file(VmContext& vm) {
  // From is popped first and to second, the order of the operands in the command list.
  const std::string from = command_path(fetch_text(vm, vm_pop(vm), 260));
  const std::string to = command_path(fetch_text(vm, vm_pop(vm), 260));
  const bool ok = orv.OrvFileMove(from.c_str(), to.c_str());
  set_result(vm, ok);
  const std::string shown_from = game_file_shown_path(from);
  const std::string shown_to = game_file_shown_path(to);
  if (ok) {
    vm_log(kLogHistory, "Rename %s %s", shown_from.c_str(), shown_to.c_str());
  } else {
    vm_log(kLogMain, "Can't Rename %s %s", shown_from.c_str(), shown_to.c_str());
  }
  return 1;
}

// The three folder queries: dest gets the folder text.
uint32_t folder_query(VmContext& vm, const std::string& folder, const char* what) {
  const uint32_t dest = vm_pop(vm);
  // A dest that is not a string handle gets 0 and no text.
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "%s : " CMD_NOT_STRING_TYPE, what);
    set_result(vm, 0);
    return 1;
  }
  if (char* slot = slot_of(vm, dest)) {
    slot_store(slot, folder);
  } else {
    AdvGetVarString(vm, dest & ~kStringHandleBit);
  }
  set_result(vm, 1);
  vm_log(kLogHistory, "%s %s", what, folder.c_str());
  return 1;
}
uint32_t cmd_get_temp_folder(VmContext& vm) {
  std::string temp = platform::temp_folder_sjis();
  // The path is cut to at most kPathMax bytes with sjis_clamp before the trailing separator is
  // dropped, so a temporary folder "C:\Temp\" reaches the script as "C:\Temp".
  temp.resize(sjis_clamp(temp, kPathMax));
  return folder_query(vm, cut_at_last_backslash(temp), "Get Temp Folder");
}
uint32_t cmd_get_save_folder(VmContext& vm) {
  return folder_query(vm, command_save_folder(), "Get Save Folder");
}
uint32_t cmd_get_exe_folder(VmContext& vm) {
  return folder_query(vm, command_program_folder(), "Get Exe Folder");
}

// Writes bytes at the end of the file at path (a command_path), opened with disposition.
bool append_bytes(const std::string& path, uint32_t disposition, const std::string& bytes,
                  uint32_t* written) {
  // The file is opened for writing with the caller's disposition: text_file_save and append_file
  // use kOpenAlways, which makes a missing file, and truncate_file uses kCreateAlways to empty it.
  const platform::FileHandle f =
      orv.OrvFileOpen(path.c_str(), platform::kGenericWrite, 0, disposition,
                      platform::kFileAttributeNormal | platform::kFileFlagSequentialScan, nullptr);
  if (f == platform::kInvalidFile) return false;
  // Seeking to the end first is what makes every write an append to what the file already holds.
  platform::file_seek(f, 0, platform::kFileEnd);
  uint32_t done = 0;
  // With no bytes nothing is written and done stays 0; truncate_file relies on this to leave an
  // empty file.
  if (!bytes.empty())
    platform::file_write(f, bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
  platform::file_close(f);
  // written is left untouched when the open fails; the callers start it at 0.
  if (written) *written = done;
  return true;
}

uint32_t cmd_text_file_save(VmContext& vm) {
  const std::string path = fetch_text(vm, vm_pop(vm));
  const uint32_t text_ref = vm_pop(vm);
  const std::string text = fetch_text(vm, text_ref);
  const std::string file = command_path(path);
  uint32_t written = 0;
  // The path is popped before the text, and the text goes out through text_save_convert, so the
  // script text a\nb writes a, CR LF, b.
  if (!append_bytes(file, platform::kOpenAlways, text_save_convert(text), &written)) {
    set_result(vm, 0);
    vm_log(kLogMain, "Text File Save error [%s]", game_file_shown_path(file).c_str());
    return 1;
  }
  // The result is the byte count after conversion, which can differ from the script text's length;
  // the history log shows the path and text as the script gave them.
  set_result(vm, written);
  vm_log(kLogHistory, "Text File Save [%s][%s]", path.c_str(), text.c_str());
  return 1;
}

// truncate_file and append_set_file: the handle's text becomes the append path.
bool take_append_path(VmContext& vm, const char* name) {
  const uint32_t value = vm_pop(vm);
  // A wrong handle sets 0 and leaves the previous append path as it was.
  if (!is_string_handle(value)) {
    // "引数がstring型ではありません"
    vm_log(kLogMain,
           "%s \x88\xf8\x90\x94\x82\xaastring\x8c^\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82"
           "\xdc\x82\xb9\x82\xf1",
           name);
    set_result(vm, 0);
    return false;
  }
  const std::string text(slot_text(AdvGetVarString(vm, value & ~kStringHandleBit)));
  // The new path replaces the old one, cut to at most kPathMax bytes by sjis_clamp; nothing checks
  // here that the file exists.
  machine(vm).commandState.appendPath = text.substr(0, sjis_clamp(text, kPathMax));
  return true;
}

uint32_t cmd_truncate_file(VmContext& vm) {
  if (!take_append_path(vm, "truncate_file")) return 0;
  const std::string& path = append_path(vm);
  // An empty slot text touches no file; otherwise the file is made or emptied, with nothing
  // written.
  if (!path.empty()) append_bytes(command_path(path), platform::kCreateAlways, {}, nullptr);
  return 1;
}

uint32_t cmd_append_set_file(VmContext& vm) {
  return take_append_path(vm, "append_set_file") ? 1 : 0;
}

uint32_t cmd_append_file(VmContext& vm) {
  const std::string text = fetch_text(vm, vm_pop(vm));
  // Text mode: every LF goes out as CR LF, the added line end too.
  std::string bytes;
  // Example: "a\nb" goes out as a, CR LF, b, CR LF.
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  bytes += "\r\n";
  const std::string& path = append_path(vm);
  const std::string file = command_path(path);
  // An append path that was never set fails here: result 0, and the handler returns 0.
  if (path.empty() || !append_bytes(file, platform::kOpenAlways, bytes, nullptr)) {
    vm_log(kLogMain, "append_file open error %s", game_file_shown_path(file).c_str());
    set_result(vm, 0);
    return 0;
  }
  set_result(vm, 1);
  vm_log(kLogHistory, "[%d]append_file %s", static_cast<int32_t>(text.size()), text.c_str());
  return 1;
}

uint32_t cmd_dir_exist(VmContext& vm) {
  const std::string path = fetch_text(vm, vm_pop(vm));
  // Paths of 260 bytes or more are refused before any search.
  if (path.size() >= 260) {
    vm_log(kLogMain, "dir_exist: param size over");
    set_result(vm, 0);
    return 0;
  }
  uint32_t found = 0;
  // Only an entry that game_files_find reports as a folder counts; a file entry of that name does
  // not.
  for (const FoundFile& e : game_files_find(command_path(path))) {
    if (e.is_folder) {
      found = 1;
      break;
    }
  }
  set_result(vm, found);
  vm_log(kLogHistory, "[%d] dir_exist %s", found, path.c_str());
  return 1;
}

uint32_t cmd_app_exec(VmContext& vm) {
  const std::string target = fetch_file_name(vm, vm_pop(vm));
  vm_log(kLogHistory, "app_exec  %s", target.c_str());
  // Without a desktop the command only logs; nothing is opened.
  if (!platform::desktop_available()) {
    vm_log(kLogMain, "app_exec: no desktop to open %s on", target.c_str());
    return 1;
  }
  // An address goes as it is; a file is taken relative to the program's folder unless absolute.
  std::string native;
  // Only the first four bytes are compared, so "https" addresses take this branch too; the text is
  // converted from Shift-JIS to UTF-8 lossily.
  if (target.compare(0, 4, "http") == 0) {
    native = platform::sjis_to_utf8_lossy(target);
  } else if (!target.empty() && (target[0] == '\\' || target[0] == '/')) {
    native = game_file_native_path(target);
  } else {
    // Example: "readme.txt" becomes the program folder, a backslash and "readme.txt", then a
    // native path.
    native = game_file_native_path(command_program_folder() + "\\" + target);
  }
  // The command sets no result, with or without a desktop.
  platform::shell_open(native);
  return 1;
}

}  // namespace

const std::string& append_path(const VmContext& vm) {
  // A reference into the machine state, so it always shows the path that take_append_path last
  // set.
  return machine(vm).commandState.appendPath;
}

std::string text_save_convert(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Example: the script text say \'hi\'\n becomes say "hi" followed by CR LF; a backslash at the
    // very end, or before any other byte, is kept.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\'') {
      out.push_back('"');
      ++i;
    } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

namespace {
// Constant, and installed at start-up before a game record exists: it belongs to the process.
const CommandEntry kFileCommands[] = {FILE_COMMANDS(COMMAND_ENTRY)};
}  // namespace

// command_list wraps the table; library_commands_attach installs it with command_list_install.
const CommandList file_commands = command_list(kFileCommands);

}  // namespace engine
