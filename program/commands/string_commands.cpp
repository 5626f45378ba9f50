/*
 * Implements the script's string commands over a ring of fixed-size string slots kept in the
 * machine record. A string handle is a slot index with kStringHandleBit set. Commands that write
 * take such a handle as dest, check it with is_string_handle, and resolve it to slot memory with
 * slot_of; when slot_of fails they call AdvGetVarString so the bad slot gets logged. Source texts
 * come through fetch_text or fetch_file_name, and stored results go back through slot_store. The
 * file also gathers the short texts that string_list hands out, and the command table at its end
 * is built from the STRING_COMMANDS list.
 */
#include "commands/string_commands.h"

#include <cstring>

#include "commands/script_format.h"
#include "commands/string_command_list.h"
#include "engine/command_list.h"
#include "engine/command_util.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"

namespace engine {

namespace {

void set_result(VmContext& vm, uint32_t v) {
  vm_set_result(vm, v);
}

// Only ASCII A-Z is lowered; every other byte passes unchanged, including the bytes of two-byte
// characters, so the case-blind comparisons below are case-blind for ASCII letters only.
char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string folded(std::string s) {
  for (char& c : s) c = fold(c);
  return s;
}

// Widens a byte as signed, so bytes 0x80 and above come back negative: 0x82 gives -126, which a
// result then carries as 0xFFFFFF82.
int32_t sign_byte(char c) {
  return static_cast<int8_t>(c);
}

// Pops and ignores one argument, clears the slot at nRing and moves nRing one past it. For
// example, with nRing 3 the result is kStringHandleBit | 3 and nRing becomes 4, so that slot keeps
// its text until the ring comes round to it again.
uint32_t cmd_string(VmContext& vm) {
  Machine& m = machine(vm);
  vm_pop(vm);
  const uint32_t r = m.strings.nRing % kStringSlots;
  std::memset(m.strings.slots[r], 0, kVarStringBytes);
  m.strings.nRing = (r + 1) % kStringSlots;
  set_result(vm, kStringHandleBit | r);
  vm_log(kLogHistory, "string %d", r);
  return 1;
}

// Moves the ring's position by n, which may be negative, and returns a cleared slot there; n of 0
// returns the current position's handle without clearing or moving anything. Unlike cmd_string,
// nRing is left on the slot it returns, so a following string call hands out and clears that same
// slot.
uint32_t cmd_string_move(VmContext& vm) {
  Machine& m = machine(vm);
  const int32_t n = vm_pop_int(vm);
  const int32_t prev = static_cast<int32_t>(m.strings.nRing % kStringSlots);
  if (n == 0) {
    set_result(vm, kStringHandleBit | static_cast<uint32_t>(prev));
    vm_log(kLogHistory, "string %d : prevno=%d => actno=%d", n, prev, 0);
    return 1;
  }
  // The sum is formed in 64 bits so a large n cannot overflow, and C++ % keeps the sign of the
  // dividend. For example, prev 2 and n -3 give -1, which the next line turns into 15.
  int32_t next = static_cast<int32_t>((static_cast<int64_t>(prev) + n) % 16);
  if (next < 0) next += 16;
  m.strings.nRing = static_cast<uint32_t>(next);
  std::memset(m.strings.slots[next], 0, kVarStringBytes);
  set_result(vm, kStringHandleBit | static_cast<uint32_t>(next));
  vm_log(kLogHistory, "string %d : prevno=%d => actno=%d", n, prev, next);
  return 1;
}

// Gives the bare index, without the handle bit, of the slot that the next string call will hand
// out.
uint32_t cmd_get_active_string_add_no(VmContext& vm) {
  const uint32_t r = machine(vm).strings.nRing % kStringSlots;
  set_result(vm, r);
  vm_log(kLogHistory, "get_active_string_add_no => %d", r);
  return 1;
}

uint32_t cmd_is_var_string(VmContext& vm) {
  set_result(vm, is_string_handle(vm_pop(vm)) ? 1 : 0);
  return 1;
}

// strcpy and strcpyf: count bytes of the text over the start of dest, no terminator unless
// the count runs past the text (then the text's terminator goes with it).
uint32_t copy_over(VmContext& vm, bool file, const char* name) {
  const uint32_t dest = vm_pop(vm);
  const uint32_t source = vm_pop(vm);
  int32_t count = vm_pop_int(vm);
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "%s : " CMD_NOT_STRING_TYPE, name);
    return 1;
  }
  const std::string text = file ? fetch_file_name(vm, source) : fetch_text(vm, source);
  char* slot = slot_of(vm, dest);
  if (!slot) {
    AdvGetVarString(vm, dest & ~kStringHandleBit);  // logs the bad slot
    return 1;
  }
  // -1 copies the whole text, while 0 and other negatives copy nothing. For example, with text
  // "abcdef", count 3 writes "abc" and keeps the slot's later bytes, and count 10 writes all six
  // bytes followed by a terminator.
  if (count == -1) count = static_cast<int32_t>(text.size());
  if (count <= 0) return 1;
  size_t n = static_cast<size_t>(count);
  bool terminate = false;
  if (n > text.size()) {
    n = text.size();
    terminate = true;
  }
  // n is first capped at kSlotTextMax, and sjis_clamp then gives the byte count actually copied;
  // terminate stays set only when the requested count ran past the text.
  n = sjis_clamp(text, n < kSlotTextMax ? n : kSlotTextMax);
  std::memcpy(slot, text.data(), n);
  // slot[n] stays inside the slot because n is at most kSlotTextMax, the index the next line
  // writes.
  if (terminate) slot[n] = 0;
  slot[kSlotTextMax] = 0;  // the slot stays terminated whatever it held
  return 1;
}
uint32_t cmd_strcpy(VmContext& vm) {
  return copy_over(vm, false, "strcpy");
}
uint32_t cmd_strcpyf(VmContext& vm) {
  return copy_over(vm, true, "strcpyf");
}

// Pops dest, then source. The slot's current text and the source are joined in a std::string and
// handed to slot_store, so the join has no length limit until the store.
uint32_t append(VmContext& vm, bool file, const char* name) {
  const uint32_t dest = vm_pop(vm);
  const uint32_t source = vm_pop(vm);
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "%s : " CMD_NOT_STRING_TYPE, name);
    return 1;
  }
  const std::string text = file ? fetch_file_name(vm, source) : fetch_text(vm, source);
  char* slot = slot_of(vm, dest);
  if (!slot) {
    AdvGetVarString(vm, dest & ~kStringHandleBit);
    return 1;
  }
  std::string joined(slot_text(slot));
  joined += text;
  slot_store(slot, joined);
  return 1;
}
uint32_t cmd_strcat(VmContext& vm) {
  return append(vm, false, "strcat");
}
uint32_t cmd_strcatf(VmContext& vm) {
  return append(vm, true, "strcatf");
}

// Appends the low byte of value, so 0x163 appends 'c'. The result is -1 only when dest is not a
// handle; it is 0 otherwise, even when nothing was appended. AdvGetVarString is called first so
// that slot always has a target.
uint32_t cmd_cat_str_char(VmContext& vm) {
  const uint32_t dest = vm_pop(vm);
  const uint32_t value = vm_pop(vm);
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "cat_str_char : " CMD_NOT_STRING_TYPE);
    set_result(vm, static_cast<uint32_t>(-1));
    return 1;
  }
  char* slot = AdvGetVarString(vm, dest & ~kStringHandleBit);
  // strnlen is bounded by kSlotTextMax, so a full slot yields kSlotTextMax and skips the write;
  // otherwise len + 1 is at most kSlotTextMax and stays inside the slot.
  const size_t len = strnlen(slot, kSlotTextMax);
  // The scratch text of a bad slot has room for nothing.
  if (slot_of(vm, dest) && len < kSlotTextMax) {
    slot[len] = static_cast<char>(value & 0xFF);
    slot[len + 1] = 0;
  }
  set_result(vm, 0);
  return 1;
}

// Pops dest, source, start and count, in that order.
uint32_t cmd_substr(VmContext& vm) {
  const uint32_t dest = vm_pop(vm);
  const uint32_t source = vm_pop(vm);
  const int32_t start = vm_pop_int(vm);
  int32_t count = vm_pop_int(vm);
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "substr : " CMD_NOT_STRING_TYPE);
    return 1;
  }
  const std::string text = fetch_text(vm, source, 2048);
  char* slot = slot_of(vm, dest);
  if (!slot) {
    AdvGetVarString(vm, dest & ~kStringHandleBit);
    return 1;
  }
  const int32_t len = static_cast<int32_t>(text.size());
  // start is clamped into 0..len, and count is then clamped so the window ends at the text's end.
  // For example, "hello" with start 3 and count -1 stores "lo", and start 7 stores an empty text.
  const int32_t from = start < 0 ? 0 : (start > len ? len : start);
  if (count == -1) count = len - from;
  if (count < 0) count = 0;
  if (count > len - from) count = len - from;
  slot_store(slot, std::string_view(text).substr(from, count));
  return 1;
}

// Pops source before dest, the reverse of the other commands. The result is always -1; the fetched
// text is discarded, and a resolvable dest slot is left holding an empty text.
uint32_t cmd_download_text(VmContext& vm) {
  const uint32_t source = vm_pop(vm);
  const uint32_t dest = vm_pop(vm);
  fetch_text(vm, source);
  set_result(vm, static_cast<uint32_t>(-1));
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "download_text dest not str type error");
    return 1;
  }
  if (char* slot = slot_of(vm, dest)) slot[0] = 0;
  return 1;
}

uint32_t cmd_strlen(VmContext& vm) {
  const uint32_t source = vm_pop(vm);
  const std::string text = fetch_text(vm, source);
  set_result(vm, static_cast<uint32_t>(text.size()));
  vm_log(kLogHistory, "[%d]strlen %s", static_cast<int32_t>(text.size()), text.c_str());
  return 1;
}

uint32_t cmd_strlenf(VmContext& vm) {
  const std::string text = fetch_file_name(vm, vm_pop(vm));
  set_result(vm, static_cast<uint32_t>(text.size()));
  vm_log(kLogHistory, "[%d]strlenf %s", static_cast<int32_t>(text.size()), text.c_str());
  return 1;
}

// Pops source, position and a flag. Positions 0..len are accepted, and position len yields 0, the
// terminator; bytes come back sign-extended.
uint32_t cmd_get_char(VmContext& vm) {
  const uint32_t source = vm_pop(vm);
  const int32_t position = vm_pop_int(vm);
  vm_pop(vm);  // flag: the single byte is returned either way
  if (!is_string_handle(source)) {
    vm_log(kLogMain, "get_char : " CMD_NOT_STRING_TYPE);
    return 1;
  }
  const std::string text = fetch_text(vm, source);
  const int32_t len = static_cast<int32_t>(text.size());
  if (position < 0 || position > len) {
    // "文字の位置指定がオーバーしています。"
    vm_log(kLogMain,
           "get_char : \x95\xb6\x8e\x9a\x82\xcc\x88\xca\x92u\x8ew\x92\xe8\x82\xaa\x83I\x81[\x83o"
           "\x81[\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
           "B[%d/%d]",
           position, len);
    return 1;
  }
  set_result(vm, static_cast<uint32_t>(position == len ? 0 : sign_byte(text[position])));
  return 1;
}

// position is popped unsigned, so a negative one arrives as a large number and fails the 2048
// test. That path returns 0 to the dispatcher instead of 1.
uint32_t cmd_get_str_char(VmContext& vm) {
  const uint32_t source = vm_pop(vm);
  const uint32_t position = vm_pop(vm);
  const std::string text = fetch_text(vm, source, 2048);
  if (position >= 2048) {
    vm_log(kLogMain, "get_str_char : string position error");
    set_result(vm, static_cast<uint32_t>(-1));
    return 0;
  }
  // Past the text the fetch buffer holds zeros.
  set_result(vm, static_cast<uint32_t>(position < text.size() ? sign_byte(text[position]) : 0));
  return 1;
}

// With count 0 the command returns the signed byte at position, or 0 outside the text. With count
// > 0 it reads count decimal digits starting at position: "ab123" with position 2 and count 3
// gives 123. Any non-digit, or a window that runs past the text, gives 0.
uint32_t cmd_strgetcf(VmContext& vm) {
  const std::string text = fetch_file_name(vm, vm_pop(vm));
  const int32_t position = vm_pop_int(vm);
  const int32_t count = vm_pop_int(vm);
  const int64_t len = static_cast<int64_t>(text.size());
  int32_t result = 0;
  bool digits = true;
  if (count == 0) {
    result = (position >= 0 && position < len) ? sign_byte(text[position]) : 0;
  } else if (count > 0 && position >= 0 && static_cast<int64_t>(position) + count <= len) {
    for (int32_t k = 0; k < count; ++k) {
      const char c = text[position + k];
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      // The arithmetic is unsigned, so a long run of digits wraps modulo 2^32 instead of
      // overflowing a signed int.
      result = static_cast<int32_t>(static_cast<uint32_t>(result) * 10u +
                                    static_cast<uint32_t>(c - '0'));
    }
    if (!digits) result = 0;
  } else {
    digits = false;  // a window outside the text reads no digits
  }
  set_result(vm, static_cast<uint32_t>(result));
  if (digits || result != 0) {
    vm_log(kLogHistory, "[%d]strgetcf %s, %d, %d", result, text.c_str(), position, count);
  }
  return 1;
}

// Pops a, then b, and returns 1 when b occurs in a. With std::string::find an empty b is found at
// 0, so it matches.
uint32_t cmd_str_contains_nocase(VmContext& vm) {
  const std::string a = folded(fetch_file_name(vm, vm_pop(vm), 1024));
  const std::string b = folded(fetch_file_name(vm, vm_pop(vm), 1024));
  set_result(vm, a.find(b) != std::string::npos ? 1 : 0);
  return 1;
}

// The sense is inverted: 0 when the two texts are equal ignoring ASCII case, and 1 when they
// differ.
uint32_t cmd_str_equal_nocase(VmContext& vm) {
  const std::string a = folded(fetch_text(vm, vm_pop(vm)));
  const std::string b = folded(fetch_text(vm, vm_pop(vm)));
  set_result(vm, a == b ? 0 : 1);
  return 1;
}

// Pops haystack, needle, start and count. The -1 is set first so every early exit leaves it, and
// the error exits return 0. For example, "abcabc" with needle "c", start 3 and count -1 searches
// "abc", finds the needle at 2 and returns 5, an index into the whole haystack.
uint32_t cmd_str_indexof(VmContext& vm) {
  const uint32_t haystack_ref = vm_pop(vm);
  const uint32_t needle_ref = vm_pop(vm);
  const int32_t start = vm_pop_int(vm);
  int32_t count = vm_pop_int(vm);
  set_result(vm, static_cast<uint32_t>(-1));
  const std::string needle = fetch_text(vm, needle_ref, 32);
  std::string haystack;
  // A handle is resolved here through slot_of so that a bad slot number gets this command's own
  // error line.
  if (is_string_handle(haystack_ref)) {
    const char* slot = slot_of(vm, haystack_ref);
    if (!slot) {
      vm_log(kLogMain, "error str_indexof(), stringno=%d overflow",
             static_cast<int32_t>(haystack_ref & ~kStringHandleBit));
      return 0;
    }
    haystack = std::string(slot_text(slot));
  } else {
    haystack = fetch_text(vm, haystack_ref);
  }
  const int32_t len = static_cast<int32_t>(haystack.size());
  if (start < 0) {
    vm_log(kLogMain, "error str_indexof(), index < 0");
    return 0;
  }
  if (count == -1) count = len - start;
  if (count < 0) {
    vm_log(kLogMain, "error str_indexof(), length < 0");
    return 0;
  }
  // The check is done in 64 bits so len - start cannot overflow when start is large.
  if (static_cast<int64_t>(count) > static_cast<int64_t>(len) - start) {
    vm_log(kLogMain, "error str_indexof(), index over");
    return 0;
  }
  const std::string_view window = std::string_view(haystack).substr(start, count);
  const size_t at = window.find(needle);
  if (at != std::string_view::npos) set_result(vm, static_cast<uint32_t>(start + at));
  return 1;
}

// Only the first occurrence counts, and replacement.size() bytes are overwritten from there,
// whatever the search's length. For example, "abcdef" with "cd" and "X" becomes "abXdef", and with
// "ef" and "WXYZ" it becomes "abcdWXYZ". The replacement is fetched only after a match.
uint32_t cmd_strreplace(VmContext& vm) {
  const uint32_t dest = vm_pop(vm);
  const uint32_t search_ref = vm_pop(vm);
  const uint32_t replacement_ref = vm_pop(vm);
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "strreplace : " CMD_NOT_STRING_TYPE);
    return 1;
  }
  const std::string search = fetch_file_name(vm, search_ref);
  char* slot = slot_of(vm, dest);
  if (!slot) {
    AdvGetVarString(vm, dest & ~kStringHandleBit);
    return 1;
  }
  std::string text(slot_text(slot));
  const size_t at = text.find(search);
  if (at == std::string::npos) return 1;
  const std::string replacement = fetch_file_name(vm, replacement_ref);
  // The bytes after the occurrence stay where they are; a replacement that runs past the end
  // of the text makes the text longer (and stays within the slot).
  if (at + replacement.size() > text.size()) text.resize(at + replacement.size());
  text.replace(at, replacement.size(), replacement);
  slot_store(slot, text);
  return 1;
}

// Drops every span from '<' to the next '>', brackets included. A '<' with no later '>' ends the
// copy there, so "a<b>c<d" becomes "ac". The result is 1, or 0 when dest is not a handle.
uint32_t cmd_strslim(VmContext& vm) {
  const uint32_t dest = vm_pop(vm);
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "strslim : " CMD_NOT_STRING_TYPE);
    set_result(vm, 0);
    return 1;
  }
  const std::string before = fetch_text(vm, dest);
  std::string after;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '<') {
      const size_t close = before.find('>', i);
      if (close == std::string::npos) break;
      i = close;
      continue;
    }
    after.push_back(before[i]);
  }
  if (char* slot = slot_of(vm, dest)) slot_store(slot, after);
  set_result(vm, 1);
  vm_log(kLogHistory, "strslim [%s][%s]", before.c_str(), after.c_str());
  return 1;
}

}  // namespace

// Traces "A%12%%B\r\n" as A, %12, %%, B and CR LF, which is 5 units. A byte of 0x80 or more always
// takes two bytes, even as the last byte. The limit is checked before each unit, so "ab" with
// limit 2 returns 2 and cuts nothing; s aliases *text, and the resize is the last thing done
// before returning.
int32_t strcut_count(std::string* text, int32_t limit) {
  const std::string& s = *text;
  int32_t count = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (limit >= 1 && count == limit) {
      text->resize(i);
      return -1;
    }
    const uint8_t b = static_cast<uint8_t>(s[i]);
    size_t step = 1;
    if (b >= 0x80) {
      step = 2;
    } else if (b == '%') {
      if (i + 1 < s.size() && s[i + 1] == '%') {
        step = 2;
      } else {
        while (step < 7 && i + step < s.size() && s[i + step] >= '0' && s[i + step] <= '9') ++step;
      }
    } else if (b == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      step = 2;
    }
    i += step;
    ++count;
  }
  return count;
}

namespace {

// Pops dest, then n. The whole text is counted first with limit 0, which cuts nothing; only when
// that count exceeds an n of 1 or more is the text cut to n units and stored. The result is always
// the uncut count, so "abcd" with n 2 stores "ab" and returns 4.
uint32_t cmd_strcut(VmContext& vm) {
  const uint32_t dest = vm_pop(vm);
  const int32_t n = vm_pop_int(vm);
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "strcut : " CMD_NOT_STRING_TYPE);
    set_result(vm, 0);
    return 1;
  }
  std::string text = fetch_text(vm, dest);
  vm_log(kLogHistory, "strcut [%s][%d]", text.c_str(), n);
  std::string counted = text;
  const int32_t count = strcut_count(&counted, 0);
  if (count > n && n >= 1) {
    strcut_count(&text, n);
    if (char* slot = slot_of(vm, dest)) slot_store(slot, text);
  }
  set_result(vm, static_cast<uint32_t>(count));
  return 1;
}

// Carries the VmContext through the void* that the FormatSource callbacks receive.
struct WsprintContext {
  VmContext* vm;
};
std::string format_text(uint32_t v, void* c) {
  return fetch_text(*static_cast<WsprintContext*>(c)->vm, v);
}
std::string format_file_name(uint32_t v, void* c) {
  return fetch_file_name(*static_cast<WsprintContext*>(c)->vm, v);
}

// Always pops eight values, however many the format uses. The text is formatted before dest is
// checked, so the fetches that the format makes run even when dest is not a handle.
uint32_t cmd_wsprint(VmContext& vm) {
  const uint32_t dest = vm_pop(vm);
  const uint32_t format_ref = vm_pop(vm);
  uint32_t values[8];
  for (uint32_t& v : values) v = vm_pop(vm);
  const std::string format = fetch_text(vm, format_ref);
  WsprintContext context{&vm};
  const FormatSource source{values, format_text, format_file_name, &context};
  const std::string out = wsprint_format(format, source, kSlotTextMax);
  if (!is_string_handle(dest)) {
    vm_log(kLogMain, "wsprint : " CMD_NOT_STRING_TYPE);
    return 1;
  }
  if (char* slot = slot_of(vm, dest)) {
    slot_store(slot, out);
  } else {
    AdvGetVarString(vm, dest & ~kStringHandleBit);
  }
  return 1;
}

uint32_t cmd_strlist_clear(VmContext& vm) {
  machine(vm).commandState.textList.clear();
  return 1;
}

// std::string(text, 0, n) keeps the first n bytes, with n taken from sjis_clamp(text, 60).
uint32_t cmd_strlist_push(VmContext& vm) {
  const std::string text = fetch_text(vm, vm_pop(vm), 64);
  machine(vm).commandState.textList.emplace_back(text, 0, sjis_clamp(text, 60));
  return 1;
}

}  // namespace

const std::vector<std::string>& string_list(const VmContext& vm) {
  return machine(vm).commandState.textList;
}

namespace {
// Constant, and installed at start-up before a game record exists: it belongs to the process.
const CommandEntry kStringCommands[] = {STRING_COMMANDS(COMMAND_ENTRY)};
}  // namespace

// Built once from the constant table above.
const CommandList string_commands = command_list(kStringCommands);

}  // namespace engine
