// The tips-word commands of group 0x02 over the VmContext's TextTipsState.
#include "text/tips/tips_commands.h"

#include <cstring>
#include <string_view>

#include "engine/command_util.h"
#include "engine/operand.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/render/text_tips.h"
#include "text/tips/tips_command_list.h"
#include "text/window/text_window.h"

namespace tips {
namespace {

using engine::kLogHistory;
using engine::kLogMain;
using engine::TextTip;
using engine::TextTipsState;
using engine::vm_log;
using engine::vm_pop;
using engine::vm_set_result;
using engine::VmContext;

// "バッファ指定ミス": a part number the tips strings do not have.
#define TIPS_BAD_PART \
  "\x83o\x83"         \
  "b\x83t\x83@\x8ew\x92\xe8\x83~\x83X"

// A script label number becomes a code offset from the runner's base. Label 0 and a label that
// engine::label_target cannot resolve both give 0, the value the command list reads as none.
uint32_t label_offset(VmContext& vm, uint32_t label) {
  uint32_t pc = 0;
  if (label == 0 || !engine::label_target(vm, label, &pc)) return 0;
  return pc - machine(vm).runner.dwBase;
}

// A tip index from the script names one of the 32 records, or none.
TextTip* tip_at(VmContext& vm, uint32_t index) {
  // Indices at kTipCount or above are logged and give null, and so is a negative script value,
  // since it arrives as a large unsigned one; callers then report 0.
  if (index < engine::kTipCount) return &text_tips(vm).tips[index];
  vm_log(kLogMain, "tips : no tip %d", static_cast<int32_t>(index));
  return nullptr;
}

uint32_t cmd_tips_set_process(VmContext& vm) {
  // Popped in the order of the command's arguments: begin first, then end.
  const uint32_t begin = vm_pop(vm);
  const uint32_t end = vm_pop(vm);
  TextTipsState& t = text_tips(vm);
  t.dwBeginLabel = label_offset(vm, begin);
  t.dwEndLabel = label_offset(vm, end);
  // Every one of the kTipCount records goes back to its default.
  for (TextTip& tip : t.tips) tip = TextTip{};
  return 1;
}

uint32_t cmd_tips_get_last_index(VmContext& vm) {
  const int32_t count = text_tips(vm).nCount;
  // An empty list and a single word both give 0. With nCount 3 the result is 2; with 1 or 0 it is
  // 0.
  vm_set_result(vm, static_cast<uint32_t>(count > 0 ? count - 1 : 0));
  return 1;
}

uint32_t cmd_tips_get_str(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  const uint32_t var = vm_pop(vm);
  const uint32_t part = vm_pop(vm);
  // A part above 2 is refused before the slot is looked at. This path and the two below return 0
  // rather than 1, with result 0.
  if (part > 2) {
    vm_log(kLogMain, "tips_get_str : [%d]" TIPS_BAD_PART, static_cast<int32_t>(part));
    vm_set_result(vm, 0);
    return 0;
  }
  char* slot = engine::is_string_handle(var) ? engine::slot_of(vm, var) : nullptr;
  if (!slot) {
    vm_log(kLogMain, "tips_get_str : " CMD_NOT_STRING_TYPE);
    vm_set_result(vm, 0);
    return 0;
  }
  const TextTip* tip = tip_at(vm, index);
  if (!tip) {
    vm_set_result(vm, 0);
    return 0;
  }
  const char* text = tip->strings[part];
  // strnlen stops at kTipStringBytes, so a record string that fills its buffer without a
  // terminator is still read only within it.
  engine::slot_store(slot, std::string_view(text, strnlen(text, engine::kTipStringBytes)));
  // The result is the word's key N (field 0), the same value tips_get_param gives for field 0.
  vm_set_result(vm, static_cast<uint32_t>(tip->fields[0]));
  vm_log(kLogHistory, "tips_get_str %s", slot);
  return 1;
}

int32_t tip_param(VmContext& vm, const TextTip& tip, uint32_t param) {
  const engine::TextWindow& tw = text_window(vm);
  // Fields 0 to 8 map one to one onto the record; the higher params are translated below.
  if (param <= 8) return tip.fields[param];
  switch (param) {
    case 9:
      // Only the low byte of the wrapped field counts: 0x100 reads as 0 and 0x01 as 1.
      return (tip.fields[engine::kTipWrapped] & 0xFF) ? 1 : 0;
    case 10:
    case 11: {
      // Fields 9 and 10 grow with the font effect: effect 3 adds 4, effects 1 and 2 add 2, and any
      // other effect or a missing OrvFontGetEffect adds 0. With field 9 = 30 and effect 3, param
      // 10 gives 34.
      const int32_t effect = orv.OrvFontGetEffect ? orv.OrvFontGetEffect() : 0;
      const int32_t grow = effect == 3 ? 4 : (effect == 1 || effect == 2) ? 2 : 0;
      return tip.fields[param - 1] + grow;
    }
    case 12:
      return tw.nCharSize;
    case 13:
      return tw.x;
    case 14:
      return tw.y;
    case 15:
      return tw.nNameX;
    case 16:
      return tw.nNameY;
    case 17:
      return tw.nRubySize;
    case 18:
    case 19:
    case 20:
      // Params 18 to 20 read fields 12 to 14.
      return tip.fields[param - 6];
    default:
      return 0;
  }
}

uint32_t cmd_tips_get_param(VmContext& vm) {
  const uint32_t index = vm_pop(vm);
  const uint32_t param = vm_pop(vm);
  vm_log(kLogHistory, "tips_get_param %d %d", static_cast<int32_t>(index),
         static_cast<int32_t>(param));
  const TextTip* tip = tip_at(vm, index);
  // An unknown index yields 0, which the script cannot tell apart from a field whose value is 0.
  vm_set_result(vm, tip ? static_cast<uint32_t>(tip_param(vm, *tip, param)) : 0);
  return 1;
}

uint32_t cmd_tips_reset(VmContext& vm) {
  TextTipsState& t = text_tips(vm);
  vm_log(kLogHistory, "tips_reset %d", t.nCount);
  // The record at nCount, one past the newest, is cleared when it lies inside the array, and
  // record 0 always is. The other records keep their text but fall outside the count that
  // tips_search and tips_get_last_index use.
  if (t.nCount >= 0 && t.nCount < static_cast<int32_t>(engine::kTipCount)) {
    t.tips[t.nCount] = TextTip{};
  }
  t.tips[0] = TextTip{};
  t.nCount = 0;
  // Unlike tips_init, which zeroes dwState, reset sets it to kTipsBeginEnabled.
  t.dwState = engine::kTipsBeginEnabled;
  return 1;
}

uint32_t cmd_tips_search(VmContext& vm) {
  const uint32_t var = vm_pop(vm);
  const char* slot = engine::is_string_handle(var) ? engine::slot_of(vm, var) : nullptr;
  if (!slot) {
    vm_log(kLogMain, "tips_search : " CMD_NOT_STRING_TYPE);
    // A handle that is not a string reports not found, as 0xFFFFFFFF, which the script reads as
    // -1.
    vm_set_result(vm, 0xFFFFFFFFu);
    return 1;
  }
  const TextTipsState& t = text_tips(vm);
  // nCount is clamped to kTipCount so the scan stays inside the array; a zero or negative count
  // skips the loop and gives -1.
  const int32_t count = t.nCount < static_cast<int32_t>(engine::kTipCount)
                            ? t.nCount
                            : static_cast<int32_t>(engine::kTipCount);
  int32_t found = -1;
  // The scan runs newest first, so a word recorded twice returns its later index.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (std::strncmp(t.tips[i].strings[0], slot, engine::kTipStringBytes) == 0) {
      found = i;
      break;
    }
  }
  vm_set_result(vm, static_cast<uint32_t>(found));
  vm_log(kLogHistory, "tips_search [%s] %d", slot, found);
  return 1;
}

uint32_t cmd_tips_set_color(VmContext& vm) {
  const uint32_t colour1 = vm_pop(vm);
  const uint32_t colour2 = vm_pop(vm);
  TextTipsState& t = text_tips(vm);
  // Colour -1 switches the tips colours off but leaves the stored pair as it was; any other value
  // stores both colours and switches them on.
  if (colour1 != 0xFFFFFFFFu) {
    t.dwColour1 = colour1;
    t.dwColour2 = colour2;
  }
  t.bColoursOn = colour1 != 0xFFFFFFFFu;
  vm_log(kLogHistory, "tips_set_color [%d] [%x][%x]", t.bColoursOn, colour1, colour2);
  return 1;
}

uint32_t cmd_tips_stop(VmContext& vm) {
  text_tips(vm).dwState = engine::kTipsEndRequested;
  vm_log(kLogHistory, "tips_stop %d", text_tips(vm).nCount);
  return 1;
}

uint32_t cmd_tips_get_flag(VmContext& vm) {
  vm_set_result(vm, text_tips(vm).bHookRunning);
  vm_log(kLogHistory, "[%d]tips_get_flag", text_tips(vm).bHookRunning);
  return 1;
}

uint32_t cmd_tips_init(VmContext& vm) {
  // Zeroes the whole TextTipsState: labels, colours, records, count, hook flag and dwState, which
  // becomes 0 rather than kTipsBeginEnabled.
  std::memset(&text_tips(vm), 0, sizeof text_tips(vm));
  vm_log(kLogHistory, "tips_init");
  return 1;
}

uint32_t cmd_tips_pause(VmContext& vm) {
  const uint8_t before = text_tips(vm).bHookRunning;
  vm_set_result(vm, before);
  // The result is the flag before the toggle; any nonzero value becomes 0, and 0 becomes 1.
  text_tips(vm).bHookRunning = before ? 0 : 1;
  vm_log(kLogHistory, "[%d]tips_pause", before);
  return 1;
}

// One CommandEntry per X line of TIPS_COMMANDS, in the list's order, so ids, argument counts and
// handlers all come from tips_command_list.h.
constexpr engine::CommandEntry kEntries[] = {TIPS_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList tips_commands = engine::command_list(kEntries);

}  // namespace tips
