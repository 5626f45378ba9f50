/*
 * Carries out the save, load and slot commands of group 0x0a and the shared save routines that
 * other subsystems reach through the interaction services. Most commands only set fields of the
 * machine's SaveStream, such as the title, save text, fonts, thumbnail settings and lock flags,
 * which later snapshots and file writes read. save_point builds the held snapshot, and save,
 * history_file_save and save_point 1000 then write it to a slot file, write it to a history file
 * or pack it as previous data. The file queries read slot files directly and write into TempMemory
 * or the command result. The newest save number in the system settings is moved by every command
 * that writes, deletes, swaps or copies a slot file, so that it keeps naming the same file.
 */
#include "save/save_commands.h"

#include <cstring>
#include <vector>

#include "engine/command_util.h"
#include "engine/formats/startup_info.h"
#include "engine/game_files.h"
#include "engine/game_task.h"
#include "engine/neighbours.h"
#include "engine/operand.h"
#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "platform/local_time.h"
#include "platform/message_box.h"
#include "save/prev_data.h"
#include "save/save_command_list.h"
#include "save/save_files.h"
#include "save/save_fixed.h"
#include "save/save_head.h"
#include "save/save_load.h"
#include "save/save_slot_draw.h"
#include "save/save_snapshot.h"
#include "save/slot_swap.h"
#include "text/history/history_entry.h"
#include "text/render/text_render.h"

namespace save {

namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::vm_log;
using engine::vm_pop;
using engine::VmContext;

using engine::vm_pop_int;

// "セーブに失敗しました。\n保存先の容量が不足していないか確認してください。"
constexpr char kSaveFailed[] =
    "\x83\x5a\x81\x5b\x83\x75\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n"
    "\x95\xdb\x91\xb6\x90\xe6\x82\xcc\x97\x65\x97\xca\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4"
    "\x82\xa2\x82\xc8\x82\xa2\x82\xa9\x8a\x6d\x94\x46\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3"
    "\x82\xa2\x81\x42";

// A slot's file for the queries: missing files log as the queries do.
bool slot_file_present(int32_t slot, const std::string& path) {
  // An empty path or a missing file both count as absent and log the same two lines, so callers
  // need no logging of their own for this case.
  if (path.empty() || !orv.OrvFileExists(path.c_str())) {
    vm_log(kLogHistory, "No SaveData. Therefore disregards");
    vm_log(kLogHistory, "open error SaveFileNo(%d)", slot);
    return false;
  }
  return true;
}

// The newest save number follows the file it names.
int32_t& newest(VmContext& vm) {
  // A reference into the system record's settings, so an assignment through it changes the newest
  // save number that get_new_savefile reports.
  return engine::system_record(vm).settings.nNewestSave;
}

// A word of TempMemory that a query writes; -1 and indexes outside it are skipped.
void store_var(VmContext& vm, int32_t index, int32_t value) {
  // An index of -1 means the script wants no value; any index outside TempMemory is dropped the
  // same way instead of writing past the array.
  if (index < 0 || index >= static_cast<int32_t>(engine::kTempMemoryCells)) return;
  machine(vm).tempMem[index] = static_cast<uint32_t>(value);
}

// The UserMemory word `index` of a save image in a file: after its own thumbnail, whatever the
// current thumbnail size is.
bool file_user_word(const std::string& path, int32_t index, uint32_t* word) {
  std::vector<uint8_t> bytes;
  // The read is capped at the save buffer size. A failed read, or a file larger than the cap,
  // gives false before the head is parsed.
  if (file_read_whole(path, &bytes, engine::kSaveBufferBytes) != ReadResult::kOk) return false;
  return save_head_user_word(bytes.data(), bytes.size(), index, word);
}

}  // namespace

// Writes the held snapshot to path and returns true only when the whole file was written; it
// returns false at once when no snapshot buffer exists.
bool save_file_write(VmContext& vm, const std::string& path) {
  engine::SaveStream& s = machine(vm).save;
  if (!s.lpSnapshot) return false;
  std::vector<uint8_t>& snap = *s.lpSnapshot;
  // Only the bytes up to the snapshot offset are written, and never more than the buffer holds.
  const uint32_t length = std::min<uint32_t>(s.dwSnapOffset, static_cast<uint32_t>(snap.size()));
  // The save text and the thumbnail are patched in only when the snapshot reaches the thumbnail
  // pixels, so a short snapshot is written as it stands.
  if (length >= kHeadThumbPixels) {
    std::memcpy(snap.data() + kHeadText, s.szSaveText, kHeadTextBytes);
    // The last byte of the text field is forced to zero, so the stored text stays terminated even
    // when szSaveText fills the field.
    snap[kHeadText + kHeadTextBytes - 1] = 0;
    // The current thumbnail only replaces one of its own size.
    const uint32_t stored = codec::load_u32(snap.data() + kHeadThumbSize);
    // For example, a snapshot taken with a 4800-byte thumbnail after the size changed to 7200
    // keeps its old pixels, because the stored size and dwThumbSize differ.
    if (s.lpThumbPixels && stored == s.dwThumbSize && length - kHeadThumbPixels >= stored) {
      std::memcpy(snap.data() + kHeadThumbPixels, s.lpThumbPixels, stored);
    }
  }
  const WriteResult result = file_write_atomic(path, snap.data(), length);
  if (result == WriteResult::kOk) return true;
  const std::string shown = engine::game_file_shown_path(path);
  // A file that could not be created is only logged, while a file that was started but not
  // finished also shows the exclamation message box to the player.
  if (result == WriteResult::kCreateFailed) {
    vm_log(kLogMain, "save error [%s]", shown.c_str());
  } else {
    vm_log(kLogMain, "save error [%s]: the file could not be written whole", shown.c_str());
    platform::message_box(kSaveFailed, engine::startup_info().szProduct,
                          platform::kMbIconExclamation | platform::kMbTopMost);
  }
  return false;
}

// Does nothing while history snapshots are off. Otherwise it advances SystemMemory word 511 and
// copies the new number into word 509 and the run's save point mark; for example, a value of 4
// gives number 5 and history_path(5).
void history_save(VmContext& vm) {
  engine::Machine& m = machine(vm);
  if (!history_log(vm).bSnapshotsOn) return;
  const uint32_t number = m.sysMem[511] + 1;
  m.sysMem[511] = number;
  m.sysMem[509] = number;
  m.run.dwSavePointMark = number;
  const std::string path = history_path(number);
  // The number advances and the log line is written even when no valid snapshot is held or the
  // path is empty, in which case no file is written.
  if (m.save.bSnapValid && !path.empty()) save_file_write(vm, path);
  vm_log(kLogHistory, "history_save %s", engine::game_file_shown_path(path).c_str());
}

// Packs the held snapshot into the previous data buffer, and leaves the previous data untouched
// when no valid snapshot or no buffer exists.
void save_prev_pack(VmContext& vm) {
  engine::SaveStream& s = machine(vm).save;
  if (!s.bSnapValid || !s.lpSnapshot || !s.lpPrevData) return;
  const uint32_t length =
      std::min<uint32_t>(s.dwSnapOffset, static_cast<uint32_t>(s.lpSnapshot->size()));
  s.dwPrevPackedLength =
      prev_pack(s.lpSnapshot->data(), length, s.lpPrevData, engine::kPrevDataBytes);
  // A packed length of 0 means prev_pack found the buffer too small, so the raw length is cleared
  // as well and is_prev_data then reports 1 only after a successful pack.
  s.dwPrevRawLength = s.dwPrevPackedLength ? length : 0;
}

namespace {

uint32_t cmd_save(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  // Operands are popped in their list order, slot first and the newest flag second, and both are
  // popped before any early return.
  const uint32_t make_newest = vm_pop(vm);
  // With no valid snapshot the command is a silent no-op, and the slot is not range-checked in
  // that case.
  if (!machine(vm).save.bSnapValid) return 1;
  if (slot < 0 || slot > 999) {
    vm_log(kLogMain, "error : save file no [%d]", slot);
    return 1;
  }
  const std::string path = slot_path(slot);
  // The newest save number moves only when the write succeeded and the script asked for it.
  if (save_file_write(vm, path) && make_newest) newest(vm) = slot;
  vm_log(kLogHistory, "save  %s", engine::game_file_shown_path(path).c_str());
  return 1;
}

uint32_t cmd_save_set_title(VmContext& vm) {
  engine::Machine& m = machine(vm);
  m.save.dwTitle = vm_pop(vm);
  if (orv.OrvDebugIs && orv.OrvDebugIs()) {
    vm_log(kLogHistory, "save_set_title %s", engine::fetch_text(vm, m.save.dwTitle, 264).c_str());
  }
  return 1;
}

// Fills when with the slot file's modification time as local time. A missing file or a failed stat
// leaves when unchanged and returns false.
bool slot_mtime(VmContext&, int32_t slot, platform::LocalTime* when) {
  const std::string path = slot_path(slot);
  int64_t mtime = 0;
  if (!slot_file_present(slot, path)) return false;
  if (!file_stat(path, nullptr, &mtime)) {
    vm_log(kLogHistory, "open error SaveFileNo(%d)", slot);
    return false;
  }
  *when = platform::local_time_of(mtime);
  return true;
}

uint32_t cmd_save_get_time(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  const int32_t h = vm_pop_int(vm), m = vm_pop_int(vm), sec = vm_pop_int(vm);
  platform::LocalTime t{};
  // When the time cannot be read, the three variables keep their old values.
  if (!slot_mtime(vm, slot, &t)) return 1;
  store_var(vm, h, t.hour);
  store_var(vm, m, t.minute);
  store_var(vm, sec, t.second);
  return 1;
}

uint32_t cmd_save_get_date(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  const int32_t y = vm_pop_int(vm), mo = vm_pop_int(vm), d = vm_pop_int(vm), wd = vm_pop_int(vm);
  platform::LocalTime t{};
  if (!slot_mtime(vm, slot, &t)) return 1;
  store_var(vm, y, t.year);
  store_var(vm, mo, t.month);
  store_var(vm, d, t.day);
  store_var(vm, wd, t.weekday);
  return 1;
}

uint32_t cmd_save_set_thumbnail_size(VmContext& vm) {
  const int32_t width = vm_pop_int(vm), height = vm_pop_int(vm);
  // A refused size leaves the thumbnail settings as save_thumbnail_resize left them, and the
  // command only logs it.
  if (!engine::save_thumbnail_resize(machine(vm).save, width, height)) {
    vm_log(kLogMain, "save_set_thumbnail_size %d, %d: size refused", width, height);
  }
  return 1;
}

uint32_t cmd_save_set_font_size(VmContext& vm) {
  machine(vm).save.wFontSize = static_cast<uint16_t>(vm_pop(vm));
  return 1;
}
uint32_t cmd_save_set_font_type(VmContext& vm) {
  machine(vm).save.wFontType = static_cast<uint16_t>(vm_pop(vm));
  return 1;
}
uint32_t cmd_save_set_font_effect(VmContext& vm) {
  machine(vm).save.wFontEffect = static_cast<uint16_t>(vm_pop(vm));
  return 1;
}
uint32_t cmd_save_set_font_color(VmContext& vm) {
  engine::Machine& m = machine(vm);
  m.save.dwFontColor = vm_pop(vm);
  m.save.dwShadowColor = vm_pop(vm);
  // The colours are logged as six hex digits, but the full 32-bit words are stored.
  vm_log(kLogHistory, "save_set_font_color 0x%06X, 0x%06X", m.save.dwFontColor,
         m.save.dwShadowColor);
  return 1;
}

uint32_t cmd_is_save(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  uint32_t found = 0;
  auto present = [](int32_t n) {
    int64_t size = 0;
    // A file of zero bytes counts as no save, as does a failed stat.
    return file_stat(slot_path(n), &size, nullptr) && size > 0;
  };
  if (slot == -1) {
    // Slot -1 scans slots 0 to 999 and stops at the first non-empty file. Any other slot outside
    // 0-999 gives 0 without touching the disk.
    for (int32_t n = 0; n <= 999 && !found; ++n) found = present(n);
  } else if (slot >= 0 && slot <= 999) {
    found = present(slot);
  }
  engine::vm_set_result(vm, found);
  vm_log(kLogHistory, "[%d] is_save %d", slot, found);
  return 1;
}

uint32_t cmd_save_get_usermemory(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  const int32_t index = vm_pop_int(vm);
  const std::string path = slot_path(slot);
  // With no file the result is left as it was, as the list entry states.
  if (!slot_file_present(slot, path)) return 1;
  uint32_t word = 0;
  if (!file_user_word(path, index, &word)) {
    vm_log(kLogMain, "save_get_usermemory: no word %d in [%s]", index,
           engine::game_file_shown_path(path).c_str());
    return 1;
  }
  engine::vm_set_result(vm, word);
  return 1;
}

uint32_t cmd_histsave_get_usermemory(VmContext& vm) {
  // The history number is kept unsigned and passed to history_path as it is; an empty path counts
  // as no file.
  const uint32_t number = vm_pop(vm);
  const int32_t index = vm_pop_int(vm);
  vm_log(kLogHistory, "[%d] histsave_get_usermemory", static_cast<int32_t>(number));
  const std::string path = history_path(number);
  uint32_t word = 0;
  if (path.empty() || !file_user_word(path, index, &word)) {
    vm_log(kLogMain, "histsave_get_usermemory: no word %d in history file %08x", index, number);
    return 1;
  }
  engine::vm_set_result(vm, word);
  return 1;
}

uint32_t cmd_save_point(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const int32_t slot = vm_pop_int(vm);
  engine::SaveStream& s = m.save;
  // Slot 1000 is tested before the lock, so previous data can still be packed while
  // save_point_lock is on.
  if (slot == 1000) {
    save_prev_pack(vm);
    return 1;
  }
  if (s.bSavePointLock) return 1;
  // The resume point is the runner's current pc, and the offset is reset so that
  // save_snapshot_make builds the snapshot from the start of the buffer.
  s.dwResumePc = m.runner.dwPc;
  s.dwSnapOffset = 0;
  save_snapshot_make(vm);
  return 1;
}

uint32_t cmd_save_thumbnail_mosaic_set(VmContext& vm) {
  machine(vm).save.dwMosaicThumbnail = vm_pop(vm);
  return 1;
}

uint32_t cmd_save_set_text_rect(VmContext& vm) {
  engine::Machine& m = machine(vm);
  m.save.dwTextRectWidth = vm_pop(vm);
  m.save.dwTextRectHeight = vm_pop(vm);
  return 1;
}

uint32_t cmd_get_new_savefile(VmContext& vm) {
  engine::vm_set_result(vm, static_cast<uint32_t>(newest(vm)));
  return 1;
}

uint32_t cmd_save_set_text(VmContext& vm) {
  engine::Machine& m = machine(vm);
  // The text is fetched with a limit of 4096 + 4 bytes, then expanded into the fixed field, which
  // is cleared first so no old bytes remain after the new text.
  const std::string text = engine::fetch_text(vm, vm_pop(vm), 4096 + 4);
  char* out = m.save.szSaveText;
  std::memset(out, 0, sizeof m.save.szSaveText);
  textrender::text_expand(vm, out, sizeof m.save.szSaveText, text.c_str());
  out[sizeof m.save.szSaveText - 1] = 0;
  vm_log(kLogHistory, "save_set_text %s", out);
  return 1;
}

uint32_t cmd_thumbnail_renew(VmContext& vm) {
  if (machine(vm).save.bThumbEnabled) save_thumbnail_take(vm);
  vm_log(kLogHistory, "thumbnail_renew");
  return 1;
}

uint32_t cmd_set_load_after_process(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t label = vm_pop(vm);
  // 0xFFFFFFFF clears the load-after label to -1, and 0 stores 0 without a lookup.
  if (label == 0xFFFFFFFFu) {
    m.save.nLoadAfterLabel = -1;
    return 1;
  }
  uint32_t pc = 0;
  if (label == 0) {
    m.save.nLoadAfterLabel = 0;
  } else if (engine::label_target(vm, label, &pc)) {
    // A found label is stored as an offset from the runner's base. A label that label_target
    // cannot resolve leaves the previous value in place.
    m.save.nLoadAfterLabel = static_cast<int32_t>(pc - m.runner.dwBase);
  }
  return 1;
}

uint32_t cmd_save_system_data(VmContext& vm) {
  engine::GameState& gs = engine::game_state_of(vm);
  engine::system_dat_save(gs);
  engine::access_dat_save(gs);
  return 1;
}

uint32_t cmd_delete_file(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  const std::string path = slot_path(slot);
  // The result is 1 only when the path exists and the remove call succeeds, and the newest save
  // number is cleared only in that case.
  const bool ok = !path.empty() && save_file_ops.remove(path.c_str());
  if (ok && newest(vm) == slot) newest(vm) = -1;
  engine::vm_set_result(vm, ok ? 1 : 0);
  vm_log(kLogHistory, "delete_file %s", engine::game_file_shown_path(path).c_str());
  return 1;
}

// Swaps the files of two slots (slot_swap.h: a run stopped half way loses neither). The result
// is 1 when both files existed and changed places; a lone file still moves to the other slot
// (result 0). The newest save number follows its file.
uint32_t cmd_move_file(VmContext& vm) {
  const int32_t a = vm_pop_int(vm), b = vm_pop_int(vm);
  const std::string pa = slot_path(a), pb = slot_path(b);
  vm_log(kLogHistory, "move_file %s, %s", engine::game_file_shown_path(pa).c_str(),
         engine::game_file_shown_path(pb).c_str());
  // The result is set to 0 first, so every early return reports failure.
  engine::vm_set_result(vm, 0);
  if (a < 0 || a > 999 || b < 0 || b > 999) {
    vm_log(kLogMain, "move_file %d, %d: slot out of range", a, b);
    return 1;
  }
  if (a == b) return 1;
  // Presence is checked before the swap, because afterwards the files have already changed places.
  const bool has_a = orv.OrvFileExists(pa.c_str()) != 0;
  const bool has_b = orv.OrvFileExists(pb.c_str()) != 0;
  const SwapResult swapped = slot_files_swap(a, b);
  if (swapped != SwapResult::kSwapped && swapped != SwapResult::kMovedOne) return 1;
  // For example, when newest is b and b had a file, that file is now in slot a, so newest becomes
  // a; when newest is a slot that had no file, it is left alone.
  if (newest(vm) == b && has_b) {
    newest(vm) = a;
  } else if (newest(vm) == a && has_a) {
    newest(vm) = b;
  }
  engine::vm_set_result(vm, swapped == SwapResult::kSwapped ? 1 : 0);
  return 1;
}

uint32_t cmd_copy_file(VmContext& vm) {
  const int32_t dest = vm_pop_int(vm), source = vm_pop_int(vm);
  const std::string pd = slot_path(dest), ps = slot_path(source);
  vm_log(kLogHistory, "copy_file %s, %s", engine::game_file_shown_path(pd).c_str(),
         engine::game_file_shown_path(ps).c_str());
  engine::vm_set_result(vm, 0);
  if (dest < 0 || dest > 999 || source < 0 || source > 999) {
    vm_log(kLogMain, "copy_file %d, %d: slot out of range", dest, source);
    return 1;
  }
  std::vector<uint8_t> bytes;
  // A copy onto itself, a missing source or a source of 1 GiB or more returns with result 0 and
  // writes nothing.
  if (dest == source || file_read_whole(ps, &bytes, size_t{1} << 30) != ReadResult::kOk) return 1;
  if (file_write_atomic(pd, bytes.data(), bytes.size()) != WriteResult::kOk) {
    vm_log(kLogMain, "copy_file: [%s] could not be written",
           engine::game_file_shown_path(pd).c_str());
    return 1;
  }
  // The newest save number moves to the copy only when it named the source.
  if (newest(vm) == source) newest(vm) = dest;
  engine::vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_save_lock(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  const uint32_t value = vm_pop(vm);
  vm_log(kLogHistory, "save_lock %d, %d", slot, static_cast<int32_t>(value));
  const std::string path = slot_path(slot);
  std::vector<uint8_t> bytes;
  int64_t mtime = 0;
  if (path.empty() || !file_stat(path, nullptr, &mtime) ||
      file_read_whole(path, &bytes, size_t{1} << 30) != ReadResult::kOk || bytes.size() < 4) {
    vm_log(kLogHistory, "save_lock not open SaveFileNo(%d)", slot);
    return 1;
  }
  codec::store_u32(bytes.data(), value);
  // The saved mtime is passed to the write so that the rewritten file keeps its old time, which
  // the date and time queries report.
  if (file_write_atomic(path, bytes.data(), bytes.size(), &mtime) != WriteResult::kOk) {
    vm_log(kLogMain, "save_lock: [%s] could not be written",
           engine::game_file_shown_path(path).c_str());
  }
  return 1;
}

uint32_t cmd_is_save_lock(VmContext& vm) {
  const int32_t slot = vm_pop_int(vm);
  uint32_t word = 0;
  // An unreadable slot or a short file reports 0, the same as an unlocked save.
  if (!file_read_at(slot_path(slot), kHeadLock, &word, 4)) word = 0;
  engine::vm_set_result(vm, word);
  vm_log(kLogHistory, "[%d] is_save_lock", slot);
  return 1;
}

uint32_t cmd_is_prev_data(VmContext& vm) {
  // Reports 1 while a successful pack is held; save_point_clear and a failed pack both zero the
  // raw length.
  engine::vm_set_result(vm, machine(vm).save.dwPrevRawLength ? 1 : 0);
  return 1;
}

uint32_t cmd_save_point_clear(VmContext& vm) {
  engine::Machine& m = machine(vm);
  // Only the valid flags and lengths are reset. The buffers stay allocated, and a new save_point
  // refills them.
  m.save.bSnapValid = 0;
  m.save.dwPrevRawLength = 0;
  m.save.dwPrevPackedLength = 0;
  return 1;
}

uint32_t cmd_save_point_lock(VmContext& vm) {
  machine(vm).save.bSavePointLock = vm_pop(vm);
  return 1;
}

uint32_t cmd_history_file_save(VmContext& vm) {
  history_save(vm);
  return 1;
}

uint32_t cmd_is_history_file(VmContext& vm) {
  const std::string path = history_path(vm_pop(vm));
  // Any file the stat finds counts, including an empty one, unlike is_save.
  engine::vm_set_result(vm, !path.empty() && file_stat(path, nullptr, nullptr) ? 1 : 0);
  return 1;
}

// The table is built from the same X-list that names each handler, so an id without a matching
// cmd_ function fails to compile.
const engine::CommandEntry save_command_entries[] = {SAVE_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList save_commands = engine::command_list(save_command_entries);

// Installs the command list and fills the interaction services with the snapshot, history,
// previous data and folder repair routines, so that other subsystems can call them without
// including save/.
void save_attach() {
  engine::command_list_install(save_commands);
  engine::InteractionServices& s = engine::neighbours.interaction;
  s.save_snapshot_make = save_snapshot_make;
  s.save_snapshot_read = save_snapshot_read;
  s.save_snapshot_reload = save_snapshot_reload;
  s.history_save = history_save;
  s.save_prev_pack = save_prev_pack;
  s.save_folder_repair = save_swap_finish;
}

}  // namespace save
