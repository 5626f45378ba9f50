// The tips dictionary commands of group 0x12 over the game's TipsDictionary (tips_dictionary(vm)).
#include <string>
#include <vector>

#include "engine/command_util.h"
#include "engine/game_files.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/tips/favourites.h"
#include "text/tips/tips_commands.h"
#include "text/tips/tips_dictionary.h"
#include "text/tips/tips_dictionary_command_list.h"

namespace tips {
namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::vm_log;
using engine::vm_pop;
using engine::vm_set_result;
using engine::VmContext;

// "範囲オーバーです"
#define TIPS_OUT_OF_RANGE "\x94\xcd\x88\xcd\x83I\x81[\x83o\x81[\x82\xc5\x82\xb7"

using engine::as_int;

int32_t entry_count(VmContext& vm) {
  return static_cast<int32_t>(tips_dictionary(vm).entries.size());
}

uint32_t cmd_tips_csv_read(VmContext& vm) {
  // Popped in argument order: the CSV name first, then the flag file name.
  const uint32_t csv = vm_pop(vm);
  const uint32_t flags = vm_pop(vm);
  const std::string name = engine::fetch_file_name(vm, csv, 33);
  TipsDictionary& dict = tips_dictionary(vm);
  // The flag path is stored before the CSV is read, so it is replaced even when the load below
  // fails.
  dict.flagPath = engine::fetch_text(vm, flags, 4096 + 4);
  std::string data;
  // A read failure leaves the previous entries in place and reports 0.
  if (engine::read_data_file(name.c_str(), &data) != 0) {
    vm_set_result(vm, 0);
    vm_log(kLogMain, "tips_csv_read error : %s", name.c_str());
    return 1;
  }
  // The parse replaces the entries before the emptiness check, so data with no complete record
  // leaves the dictionary empty.
  dict.entries = tips_csv_parse(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  if (dict.entries.empty()) {
    vm_set_result(vm, 0);
    vm_log(kLogMain, "tips_csv_read error : %s", name.c_str());
    return 1;
  }
  std::vector<uint8_t> flag_bytes;
  // Without a flag file every flag stays 0 from the parse; a short file leaves 0 in the entries
  // past its bytes.
  if (engine::game_file_load(dict.flagPath, &flag_bytes)) {
    tips_flags_apply(dict, flag_bytes.data(), flag_bytes.size());
  }
  for (size_t n = 0; n < dict.entries.size(); ++n) {
    TipsEntry& e = dict.entries[n];
    // An empty reading stops the pass with result 0. Entries before it have their rows, the rest
    // keep -1, and all of them stay loaded.
    if (e.column[1].empty()) {
      vm_log(kLogMain, "tips_csv error line %d : %s", static_cast<int32_t>(n), name.c_str());
      vm_set_result(vm, 0);
      return 1;
    }
    e.kanaRow = tips_kana_row(e.column[1]);
  }
  vm_log(kLogHistory, "tips_csv_read [%s] %d", name.c_str(), entry_count(vm));
  // On success the result is the entry count, with the entries in CSV order until tips_sort runs.
  vm_set_result(vm, static_cast<uint32_t>(entry_count(vm)));
  return 1;
}

uint32_t cmd_tips_csv_get(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  const uint32_t field = vm_pop(vm);
  const uint32_t var = vm_pop(vm);
  // The comparison is unsigned, so a negative index from the script is out of range too.
  if (index >= static_cast<uint32_t>(entry_count(vm))) {
    vm_set_result(vm, 0);
    vm_log(kLogMain, "tips_csv_get error : %d %d %d", as_int(index), as_int(field), as_int(var));
    return 1;
  }
  const TipsEntry& e = tips_dictionary(vm).entries[index];
  // Fields 0-3 and 7 onward return the entry's number. Field 4 returns the kana row, with -1 as
  // 0xFFFFFFFF, and fields 5 and 6 return the flags sign-extended.
  uint32_t result = static_cast<uint32_t>(e.number);
  if (field == 4) result = static_cast<uint32_t>(e.kanaRow);
  if (field == 5) result = static_cast<uint32_t>(static_cast<int32_t>(e.flag1));
  if (field == 6) result = static_cast<uint32_t>(static_cast<int32_t>(e.flag2));
  char* slot = engine::is_string_handle(var) ? engine::slot_of(vm, var) : nullptr;
  if (slot) {
    if (field <= 3) {
      // Appends rather than replaces: a slot holding 'x' ends as 'x' followed by the column.
      engine::slot_store(slot, std::string(engine::slot_text(slot)) + e.column[field]);
    } else if (field >= 7) {
      vm_log(kLogHistory, "tips_csv_get dic_no %d [%d]", as_int(index), as_int(field));
    }
  }
  vm_set_result(vm, result);
  return 1;
}

uint32_t cmd_tips_csv_search(VmContext& vm) {
  const std::string text = engine::fetch_text(vm, vm_pop(vm), 4096 + 4);
  int32_t found = -1;
  // The key must match the whole text, and the first hit wins. The index refers to the entries'
  // current order, so it changes after tips_sort.
  for (int32_t n = 0; n < entry_count(vm); ++n) {
    if (tips_dictionary(vm).entries[n].column[0] == text) {
      found = n;
      break;
    }
  }
  vm_log(kLogHistory, "tips_csv_search %d [%s]", found, text.c_str());
  if (found < 0) vm_log(kLogMain, "tips_csv_search not found [%s]", text.c_str());
  vm_set_result(vm, static_cast<uint32_t>(found));
  return 1;
}

uint32_t cmd_tips_sort(VmContext& vm) {
  tips_sort(tips_dictionary(vm));
  return 1;
}

uint32_t cmd_tips_acc_set(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  const uint32_t field = vm_pop(vm);
  const uint32_t value = vm_pop(vm);
  // With no entries the command returns before setting any result.
  if (entry_count(vm) == 0) return 1;
  if (index >= static_cast<uint32_t>(entry_count(vm))) {
    vm_log(kLogMain, "tips_acc_set : " TIPS_OUT_OF_RANGE "[%d]", as_int(index));
    vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  TipsEntry& e = tips_dictionary(vm).entries[index];
  // Fields 0/5 and 1/6 pick the flag; any other field changes nothing yet still reports 0. Only
  // the low byte of value is kept, as a signed 8-bit flag.
  if (field == 0 || field == 5) e.flag1 = static_cast<int8_t>(value & 0xFF);
  if (field == 1 || field == 6) e.flag2 = static_cast<int8_t>(value & 0xFF);
  vm_set_result(vm, 0);
  return 1;
}

uint32_t cmd_tips_acc_save(VmContext& vm) {
  const TipsDictionary& dict = tips_dictionary(vm);
  const std::string bytes = tips_flags_bytes(dict);
  // Nothing is written without a path from tips_csv_read, and a failed save is not logged.
  if (dict.flagPath.empty() || !engine::game_file_save(dict.flagPath, bytes.data(), bytes.size())) {
    return 1;
  }
  vm_log(kLogHistory, "tips_acc_save [%s]", dict.flagPath.c_str());
  return 1;
}

void list_sort_error(int32_t from, int32_t to, int32_t i, int32_t a, int32_t j, int32_t b) {
  vm_log(kLogMain, "*** ERROR: tipsListSort(%d, %d), [%d]=%d / [%d]=%d", from, to, i, a, j, b);
}

uint32_t cmd_tips_list_sort(VmContext& vm) {
  // Sorts the kFavMemWords words of the favourites' integer table in place and reports a bad range
  // through list_sort_error.
  tips_list_sort(tips_dictionary(vm), favourites(vm).mem, kFavMemWords, list_sort_error);
  return 1;
}

// Built from TIPS_DICTIONARY_COMMANDS, one entry per X line, in the list's order.
constexpr engine::CommandEntry kEntries[] = {TIPS_DICTIONARY_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList tips_dictionary_commands = engine::command_list(kEntries);

}  // namespace tips
