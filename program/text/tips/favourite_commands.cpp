// The favourites commands of group 0x12 over the game's FavouriteStore (favourites(vm)).
#include <cstring>
#include <string>
#include <vector>

#include "engine/command_util.h"
#include "engine/game_files.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/sound/voice_mix_list.h"
#include "text/tips/favourite_command_list.h"
#include "text/tips/favourites.h"
#include "text/tips/tips_commands.h"
#include "text/window/text_window.h"

namespace tips {
namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::vm_log;
using engine::vm_pop;
using engine::vm_set_result;
using engine::VmContext;

// "範囲オーバーです", "追加出来ませんでした。", "削除出来ませんでした。",
// "入替え出来ませんでした。"
#define FAV_OUT_OF_RANGE "\x94\xcd\x88\xcd\x83I\x81[\x83o\x81[\x82\xc5\x82\xb7"
#define FAV_NOT_ADDED                                                                 \
  "\x92\xc7\x89\xc1\x8fo\x97\x88\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81" \
  "B"
#define FAV_NOT_DELETED                                                               \
  "\x8d\xed\x8f\x9c\x8fo\x97\x88\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81" \
  "B"
#define FAV_NOT_SWAPPED                                                                       \
  "\x93\xfc\x91\xd6\x82\xa6\x8fo\x97\x88\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81" \
  "B"

// The byte limit given to fetch_text for every string operand; the record fields are much shorter,
// and fav_add_record cuts the strings to fit them.
constexpr uint32_t kTextBytes = 4096 + 4;
// The operand -1 as it arrives unsigned: fav_init then leaves the path empty, since fav_clear has
// just cleared it.
constexpr uint32_t kNoPath = 0xFFFFFFFFu;

using engine::as_int;

// The compare is unsigned, so a negative index from the script wraps to a large value and fails
// too; deleted records below count still pass.
bool index_ok(VmContext& vm, uint32_t index) {
  return index < favourites(vm).count;
}

template <size_t N>
std::string text_of(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Operands are popped in the order number, name, voice, text. A name operand of 0 takes all three
// strings from the text window's current line and ignores the other operands.
uint32_t add(VmContext& vm, bool expand) {
  const uint32_t number = vm_pop(vm);
  const uint32_t name_op = vm_pop(vm);
  const uint32_t voice_op = vm_pop(vm);
  const uint32_t text_op = vm_pop(vm);
  std::string name, voice, text;
  if (name_op == 0) {
    const engine::TextWindow& tw = text_window(vm);
    name = text_of(tw.szName);
    voice = text_of(tw.szVoice);
    text = text_of(tw.szMessage);
  } else {
    name = engine::fetch_text(vm, name_op, kTextBytes);
    voice = engine::fetch_text(vm, voice_op, kTextBytes);
    text = engine::fetch_text(vm, text_op, kTextBytes);
  }
  const char* command = expand ? "favaddex" : "favadd";
  vm_log(kLogHistory, "%s [%d][%s][%s][%s]", command, as_int(number), name.c_str(), voice.c_str(),
         text.c_str());
  // favaddex keeps a voice that already holds "|"; otherwise, when voice_mix_list_read finds a
  // list, its files are appended: "v01" with the list {A, B} becomes "v01|A|B".
  if (expand && voice.find('|') == std::string::npos) {
    std::vector<std::string> files;
    if (engine::voice_mix_list_read(voice, &files)) voice = fav_voice_expand(voice, files);
  }
  // The record's number on success, or -1 when the table or the capacity is full; the script
  // receives -1 as 0xFFFFFFFF.
  const int32_t result = fav_add_record(favourites(vm), as_int(number), name, voice, text);
  if (result < 0) vm_log(kLogMain, "%s : " FAV_NOT_ADDED, command);
  vm_set_result(vm, static_cast<uint32_t>(result));
  return 1;
}

// Returns -1 without a path or a readable file, else the number of records parsed. The parse
// replaces the table from index 0; mem and path stay as they are.
int32_t load(FavouriteStore& store) {
  if (store.path.empty()) return -1;
  std::vector<uint8_t> bytes;
  if (!engine::game_file_load(store.path, &bytes)) return -1;
  return static_cast<int32_t>(fav_file_parse(store, bytes.data(), bytes.size()));
}

// Records with a negative number are not written, so deleted records are gone after the next load.
bool save(const FavouriteStore& store) {
  if (store.path.empty()) return false;
  const std::string bytes = fav_file_bytes(store);
  return engine::game_file_save(store.path, bytes.data(), bytes.size());
}

// fav_clear also empties the path, so a path operand of -1 leaves the store without one until
// fav_set_path; capacity is kept.
uint32_t cmd_fav_init(VmContext& vm) {
  const uint32_t path = vm_pop(vm);
  fav_clear(favourites(vm));
  if (path != kNoPath) favourites(vm).path = engine::fetch_text(vm, path, kTextBytes);
  return 1;
}

uint32_t cmd_favadd(VmContext& vm) {
  return add(vm, false);
}

uint32_t cmd_favaddex(VmContext& vm) {
  return add(vm, true);
}

// The record is zeroed and numbered -1 but count stays the same, so later records keep their
// indices.
uint32_t cmd_favdel(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  vm_log(kLogHistory, "favdel [%d]", as_int(index));
  if (!index_ok(vm, index)) {
    vm_log(kLogMain, "favdel : " FAV_NOT_DELETED);
    vm_set_result(vm, 0);
    return 1;
  }
  FavRecord& r = favourites(vm).records[index];
  r = FavRecord{};
  r.number = -1;
  vm_set_result(vm, 1);
  return 1;
}

// Whole records are swapped, numbers included, so each favourite keeps its number and changes its
// index.
uint32_t cmd_favswap(VmContext& vm) {
  const uint32_t a = vm_pop(vm);
  const uint32_t b = vm_pop(vm);
  vm_log(kLogHistory, "favswap [%d][%d]", as_int(a), as_int(b));
  if (!index_ok(vm, a) || !index_ok(vm, b)) {
    vm_log(kLogMain, "favswap [%d][%d] : " FAV_NOT_SWAPPED, as_int(a), as_int(b));
    vm_set_result(vm, 0);
    return 1;
  }
  std::swap(favourites(vm).records[a], favourites(vm).records[b]);
  vm_set_result(vm, 1);
  return 1;
}

// The result is load's count, or -1 when there is no path or no file.
uint32_t cmd_favload(VmContext& vm) {
  const int32_t count = load(favourites(vm));
  vm_set_result(vm, static_cast<uint32_t>(count));
  vm_log(count == 0 ? kLogMain : kLogHistory, count == 0 ? "favload error [%s]" : "favload [%s]",
         engine::game_file_shown_path(favourites(vm).path).c_str());
  return 1;
}

uint32_t cmd_favsave(VmContext& vm) {
  const std::string shown = engine::game_file_shown_path(favourites(vm).path);
  vm_log(kLogHistory, "favsave [%s]", shown.c_str());
  const bool saved = save(favourites(vm));
  if (!saved) vm_log(kLogMain, "favsave error [%s]", shown.c_str());
  vm_set_result(vm, saved ? 1 : 0);
  return 1;
}

// Operands are popped in the order index, field, slot. When the slot operand is not a string
// handle, only fields 0 and 1 set a result; fields 2-4 are logged and the result is left
// untouched.
uint32_t cmd_favget(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  const uint32_t field = vm_pop(vm);
  const uint32_t var = vm_pop(vm);
  if (!index_ok(vm, index)) {
    vm_log(kLogMain, "favget error [%d]", as_int(index));
    vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  const FavRecord& r = favourites(vm).records[index];
  char* slot = engine::is_string_handle(var) ? engine::slot_of(vm, var) : nullptr;
  if (!slot) {
    if (field == 0) {
      vm_set_result(vm, static_cast<uint32_t>(r.number));
    } else if (field == 1) {
      vm_set_result(vm, static_cast<uint32_t>(static_cast<int32_t>(r.flag)));
    } else {
      vm_log(kLogMain, "favget[%d] : " CMD_NOT_STRING_TYPE, as_int(index));
    }
    return 1;
  }
  // The slot is emptied and the result preset to 1 first, so the string fields return 1 and an
  // unknown field leaves the slot empty and returns -1.
  slot[0] = 0;
  vm_set_result(vm, 1);
  switch (field) {
    case 0:
      vm_set_result(vm, static_cast<uint32_t>(r.number));
      vm_log(kLogHistory, "favget %d num [%d]", as_int(index), r.number);
      break;
    case 1:
      // The flag is int8_t and is sign-extended, so a stored byte 0xFF reads back as -1
      // (0xFFFFFFFF).
      vm_set_result(vm, static_cast<uint32_t>(static_cast<int32_t>(r.flag)));
      vm_log(kLogHistory, "favget %d flag [%d]", as_int(index), static_cast<int32_t>(r.flag));
      break;
    case 2:
      engine::slot_store(slot, text_of(r.name));
      vm_log(kLogHistory, "favget %d name [%s]", as_int(index), slot);
      break;
    case 3:
      engine::slot_store(slot, text_of(r.voice));
      vm_log(kLogHistory, "favget %d voice [%s]", as_int(index), slot);
      break;
    case 4:
      engine::slot_store(slot, text_of(r.text));
      vm_log(kLogHistory, "favget %d text [%s]", as_int(index), slot);
      break;
    default:
      vm_log(kLogMain, "favget error [%d][%d]", as_int(index), as_int(field));
      vm_set_result(vm, 0xFFFFFFFFu);
      break;
  }
  return 1;
}

uint32_t cmd_favgetflag(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  vm_log(kLogHistory, "favgetflag [%d]", as_int(index));
  // An out-of-range index returns 0, the same value as a record whose flag is 0.
  if (!index_ok(vm, index)) {
    vm_log(kLogMain, "favgetflag [%d]: " FAV_NOT_DELETED, as_int(index));
    vm_set_result(vm, 0);
    return 1;
  }
  vm_set_result(vm,
                static_cast<uint32_t>(static_cast<int32_t>(favourites(vm).records[index].flag)));
  return 1;
}

uint32_t cmd_favsetflag(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  const uint32_t value = vm_pop(vm);
  vm_log(kLogHistory, "favsetflag [%d, %d]", as_int(index), as_int(value));
  if (!index_ok(vm, index)) {
    vm_log(kLogMain, "favsetflag [%d, %d]: " FAV_NOT_DELETED, as_int(index), as_int(value));
    vm_set_result(vm, 0);
    return 1;
  }
  // Only the low byte is stored, as a signed byte: 300 (0x12C) stores 44 and 200 stores -56.
  favourites(vm).records[index].flag = static_cast<int8_t>(value & 0xFF);
  vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_fav_set_path(VmContext& vm) {
  favourites(vm).path = engine::fetch_text(vm, vm_pop(vm), kTextBytes);
  return 1;
}

// Linear scan that returns the first index whose number matches. Deleted records hold -1, so a
// search for -1 finds the first deleted one.
uint32_t cmd_favsearchno(VmContext& vm) {
  const int32_t number = as_int(vm_pop(vm));
  int32_t found = -1;
  for (uint32_t i = 0; i < favourites(vm).count; ++i) {
    if (favourites(vm).records[i].number == number) {
      found = static_cast<int32_t>(i);
      break;
    }
  }
  vm_log(kLogHistory, "favsearchno [%d,$d]", number);
  if (found < 0) vm_log(kLogMain, "favsearchno not found [%d]", number);
  vm_set_result(vm, static_cast<uint32_t>(found));
  return 1;
}

// Without a path nothing happens; a failed save skips the reload, and the reload's count is
// discarded.
uint32_t cmd_fav_save_reload(VmContext& vm) {
  if (favourites(vm).path.empty()) return 1;
  if (save(favourites(vm))) load(favourites(vm));
  return 1;
}

// Pops the index, then the value. The unsigned bound also rejects negative indices; only the
// out-of-range path sets a result.
uint32_t cmd_favsetmem(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  const uint32_t value = vm_pop(vm);
  if (index >= kFavMemWords) {
    vm_log(kLogMain, "favsetmem : " FAV_OUT_OF_RANGE "[%d]", as_int(index));
    vm_set_result(vm, 0);
    return 1;
  }
  favourites(vm).mem[index] = as_int(value);
  return 1;
}

uint32_t cmd_favgetmem(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  if (index >= kFavMemWords) {
    vm_log(kLogMain, "favgetmem : " FAV_OUT_OF_RANGE "[%d]", as_int(index));
    vm_set_result(vm, 0);
    return 1;
  }
  vm_set_result(vm, static_cast<uint32_t>(favourites(vm).mem[index]));
  return 1;
}

uint32_t cmd_favsetmax(VmContext& vm) {
  // Taken as given; fav_add_record also stops at 1024 records, so a larger capacity adds no room.
  favourites(vm).capacity = vm_pop(vm);
  return 1;
}

// Each line of FAVOURITE_COMMANDS becomes one entry that binds its id to its handler, and these
// entries make up the exported favourite_commands list.
constexpr engine::CommandEntry kEntries[] = {FAVOURITE_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList favourite_commands = engine::command_list(kEntries);

}  // namespace tips
