/*
 * Rebuilds an assembler source from the five compiled-script files. disassemble checks
 * Script.src's header and size, reads each table through read_table (which rejects header bytes
 * the assembler never writes and unscrambles bodies marked '$'), then emits .stamp, .entry,
 * .scramble, .file, .text, .mem and .labels directives. Code words are then decoded one
 * instruction at a time by the operation shapes from encoding.h, and operand_text renders each
 * operand word in the assembler's syntax. Anything that cannot be written as an instruction
 * becomes .word lines, and labels that fall on no instruction start are written as .label lines at
 * the end.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/sjis.h"
#include "shared/byte_codec.h"
#include "shared/word_scrambler.h"
#include "vmasm/assembler.h"
#include "vmasm/command_names.h"
#include "vmasm/encoding.h"

namespace vmasm {
namespace {

// The word at byte `at`; 0 where the bytes run out.
uint32_t get32(const std::string& s, size_t at) {
  codec::ByteReader r(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  r.seek(at);
  return r.u32();
}

// Upper-case hex with a 0x prefix, e.g. 255 -> "0xFF", a number form the assembler reads back.
std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

// A Shift-JIS text as a quoted UTF-8 literal; false when it has no UTF-8 form.
bool quote(std::string_view sjis, std::string* out) {
  std::string utf8;
  if (!platform::sjis_to_utf8(sjis, utf8)) return false;
  *out = "\"";
  // Only quote, backslash, newline and tab are escaped so the literal stays on one source line;
  // bytes of multi-byte UTF-8 characters never equal these ASCII codes and pass through unchanged.
  for (char c : utf8) {
    if (c == '"' || c == '\\')
      *out += '\\', *out += c;
    else if (c == '\n')
      *out += "\\n";
    else if (c == '\t')
      *out += "\\t";
    else
      *out += c;
  }
  *out += '"';
  return true;
}

// A table's header as the assembler writes it; its unscrambled body.
bool read_table(const std::string& bytes, const char* name, bool* scrambled, uint32_t* count,
                std::string* body, std::string* error) {
  // The header is 16 bytes: byte 0 is the scramble flag, bytes 1 to 11 are zero and bytes 12 to 15
  // hold the count. The source cannot express any other header, so anything else is refused rather
  // than reassembled to different bytes.
  if (bytes.size() < 16) {
    *error = std::string(name) + " is shorter than its 16-byte header";
    return false;
  }
  for (int i = 1; i < 12; ++i) {
    if (bytes[i] != 0) {
      *error = std::string(name) + " has header bytes the assembler does not write";
      return false;
    }
  }
  if (bytes[0] != '$' && bytes[0] != 0) {
    *error = std::string(name) + " has a header byte 0 the assembler does not write";
    return false;
  }
  *scrambled = bytes[0] == '$';
  *count = get32(bytes, 12);
  *body = bytes.substr(16);
  // Only the body copy is unscrambled; the header never is.
  if (*scrambled) unscramble_words(reinterpret_cast<uint8_t*>(body->data()), body->size());
  return true;
}

std::string operand_text(uint32_t w, uint32_t label_count, bool label_context) {
  // Operand word layout: kind in the top 4 bits, k in bits 16-27, n in the low 16. E.g. 0x50030002
  // gives kind 5, k 3, n 2, printed as "t[r2+3]".
  const uint32_t kind = w >> 28, k = (w >> 16) & 0xFFF, n = w & 0xFFFF;
  const std::string rn = "r" + std::to_string(n);
  // A register past the machine's stays the raw word, which the assembler takes as it is.
  const bool through_register = kind == 1 || kind == 2 || (kind >= 4 && kind <= 7);
  if (through_register && n >= kRegisterCount) return "=" + hex(w);
  switch (kind) {
    case 0:
      // Only for jmp and gosub is an immediate 1..label_count shown as a label; with 5 labels, 3
      // becomes "L3". Since .labels fixes L3 as number 3, the assembler's @L3 yields 3 again.
      if (label_context && w >= 1 && w <= label_count) return "L" + std::to_string(w);
      return std::to_string(w);
    case 1:
      // Kinds 1 to 4 and 8 have no offset in the source syntax, so a nonzero k keeps the raw word.
      return k ? "=" + hex(w) : "u[" + rn + "]";
    case 2:
      return k ? "=" + hex(w) : "s[" + rn + "]";
    case 3:
      return k ? "=" + hex(w) : "a[" + std::to_string(n) + "]";
    case 4:
      return k ? "=" + hex(w) : rn;
    case 5:
      return k ? "t[" + rn + "+" + std::to_string(k) + "]" : "t[" + rn + "]";
    case 6:
      return k ? "m[" + rn + "+" + std::to_string(k) + "]" : "m[" + rn + "]";
    case 7:
      return k ? "mi[" + rn + "+" + std::to_string(k) + "]" : "mi[" + rn + "]";
    case 8:
      return k ? "=" + hex(w) : "f[" + std::to_string(n) + "]";
    case 9:
      // Only the exact word 0x90000000 is "ebp"; any other kind-9 word stays raw.
      return w == 0x90000000u ? "ebp" : "=" + hex(w);
    default:
      // Kinds 10 to 15 are the words 0xA0000000..0xFFFFFFFF, exactly the negative immediates
      // -0x60000000..-1, so the signed decimal assembles back to the same word; e.g. 0xFFFFFFFF
      // prints as -1.
      return std::to_string(static_cast<int32_t>(w));
  }
}

}  // namespace

bool disassemble(const ScriptFiles& files, std::string* source, std::string* error) {
  const std::string& code = files.script;
  // Script.src holds the magic word, the stamp at byte 4 and the entry at byte 8; code starts at
  // byte 12.
  if (code.size() < 12 || get32(code, 0) != 0x30327653u) {
    *error = "Script.src: no \"Sv20\" header";
    return false;
  }
  if (code.size() % 4 != 0) {
    *error = "Script.src: its size is not a whole number of words";
    return false;
  }
  struct Table {
    const std::string* bytes;
    const char* name;
    const char* key;
    bool scrambled;
    uint32_t count;
    std::string body;
  } tables[4] = {{&files.file, "File.dat", "file", false, 0, {}},
                 {&files.text, "Text.dat", "text", false, 0, {}},
                 {&files.mem, "Mem.dat", "mem", false, 0, {}},
                 {&files.point, "Point.dat", "point", false, 0, {}}};
  for (Table& t : tables) {
    if (!read_table(*t.bytes, t.name, &t.scrambled, &t.count, &t.body, error)) return false;
  }
  std::string out;
  out += ".stamp " + hex(get32(code, 4)) + "\n";
  // The entry is written as a raw byte offset, which .entry takes as it is.
  out += ".entry " + hex(get32(code, 8)) + "\n";
  std::string scramble;
  for (const Table& t : tables) {
    if (t.scrambled) scramble += std::string(" ") + t.key;
  }
  if (!scramble.empty()) out += ".scramble" + scramble + "\n";

  // File.dat: names as the assembler would sort them.
  const std::string& fb = tables[0].body;
  // File.dat's body is 32-byte NUL-padded name slots, and the count must equal the number of
  // slots.
  if (fb.size() % 32 || tables[0].count != fb.size() / 32) {
    *error = "File.dat: its count or size does not match whole names";
    return false;
  }
  for (size_t i = 0; i < fb.size(); i += 32) {
    std::string name = fb.substr(i, 32);
    // The name ends at the first NUL; a name filling all 32 bytes keeps all 32.
    name.resize(strnlen(name.c_str(), 32));
    std::string q;
    if (!quote(name, &q)) {
      *error = "File.dat: a name has no UTF-8 form";
      return false;
    }
    out += ".file " + q + "\n";
  }
  // Text.dat entries in order, each with its id.
  const std::string& tb = tables[1].body;
  uint32_t texts = 0;
  // Each Text.dat entry is a 4-byte id followed by NUL-terminated text. Writing each id explicitly
  // keeps ids that do not run 0, 1, 2, ...
  for (size_t i = 0; i < tb.size();) {
    const size_t end = tb.find('\0', i + 4);
    if (i + 4 > tb.size() || end == std::string::npos) {
      *error = "Text.dat: an entry has no terminator";
      return false;
    }
    std::string q;
    if (!quote(std::string_view(tb).substr(i + 4, end - i - 4), &q)) {
      *error = "Text.dat: a text has no UTF-8 form";
      return false;
    }
    out += ".text " + std::to_string(get32(tb, i)) + " " + q + "\n";
    ++texts;
    i = end + 1;
  }
  if (texts != tables[1].count) {
    *error = "Text.dat: its count differs from its entries";
    return false;
  }
  const std::string& mb = tables[2].body;
  if (mb.size() % 4 || tables[2].count != mb.size() / 4) {
    *error = "Mem.dat: its count or size does not match whole cells";
    return false;
  }
  for (size_t i = 0; i < mb.size(); i += 4) out += ".mem " + hex(get32(mb, i)) + "\n";
  const std::string& pb = tables[3].body;
  if (pb.size() % 4 || tables[3].count != pb.size() / 4) {
    *error = "Point.dat: its count or size does not match whole labels";
    return false;
  }
  // Point.dat holds label k's offset at size - 4k. A multimap is used because several labels may
  // share one offset.
  const uint32_t label_count = static_cast<uint32_t>(pb.size() / 4);
  std::multimap<uint32_t, uint32_t> labels_at;  // offset -> label number
  if (label_count) {
    out += ".labels";
    for (uint32_t k = 1; k <= label_count; ++k) {
      out += " L" + std::to_string(k);
      labels_at.emplace(get32(pb, pb.size() - 4 * k), k);
    }
    out += "\n";
  }

  // Code.
  std::vector<uint32_t> words;
  // Code offsets are relative to byte 12, so word i sits at offset 4i.
  for (size_t i = 12; i < code.size(); i += 4) words.push_back(get32(code, i));
  std::vector<bool> placed(label_count + 1, false);
  auto place_labels = [&](uint32_t offset) {
    auto range = labels_at.equal_range(offset);
    for (auto it = range.first; it != range.second; ++it) {
      out += "L" + std::to_string(it->second) + ":\n";
      placed[it->second] = true;
    }
  };
  size_t i = 0;
  while (i < words.size()) {
    place_labels(static_cast<uint32_t>(i * 4));
    const uint32_t w = words[i];
    const uint32_t index = w & 0xFFFF;
    // Only words whose high 16 bits are 1 are core operations, with the index in the low 16. E.g.
    // 0x00010017 is index 0x17, the call.
    const char* name = (w >> 16) == 1 ? core_op_name(index) : nullptr;
    size_t need = 0;
    const OpShape shape = core_op_shape(index);
    switch (shape) {
      case OpShape::kNone:
        need = 0;
        break;
      case OpShape::kOperand:
      case OpShape::kRawRegister:
        need = 1;
        break;
      default:
        need = 2;
        break;
    }
    // An instruction whose words run past the end, or a label inside it, stays raw words.
    bool raw = !name || i + need >= words.size();
    for (size_t j = 1; !raw && j <= need; ++j) {
      if (labels_at.count(static_cast<uint32_t>((i + j) * 4))) raw = true;
    }
    if (!raw && shape == OpShape::kRawRegister && words[i + 1] >= kRegisterCount) raw = true;
    // A raw word advances by one, so the words that followed it are decoded as instructions of
    // their own.
    if (raw) {
      out += "  .word " + hex(w) + "\n";
      ++i;
      continue;
    }
    std::string line = std::string("  ") + name;
    switch (shape) {
      case OpShape::kNone:
        break;
      case OpShape::kOperand:
        line += " " + operand_text(
                          words[i + 1], label_count,
                          index == engine::core_op::op_jmp || index == engine::core_op::op_gosub);
        break;
      case OpShape::kTwoOperands:
        line += " " + operand_text(words[i + 1], label_count, false) + ", " +
                operand_text(words[i + 2], label_count, false);
        break;
      case OpShape::kRawRegister:
        line += " r" + std::to_string(words[i + 1]);
        break;
      case OpShape::kLabelAndOperand: {
        const uint32_t l = words[i + 1];
        // The jz label word is printed as Ln when in range and as hex otherwise, which the
        // assembler takes as a raw label number.
        line += " " + (l >= 1 && l <= label_count ? "L" + std::to_string(l) : hex(l)) + ", " +
                operand_text(words[i + 2], label_count, false);
        break;
      }
      case OpShape::kCall: {
        const CommandName* c = command_by_id(words[i + 1]);
        // An unknown command id prints as hex. The result register is printed as a number through
        // the "-> R" form, and any pushed arguments remain separate push lines.
        line += std::string(" ") + (c ? c->name : hex(words[i + 1])) + " -> " + hex(words[i + 2]);
        break;
      }
    }
    out += line + "\n";
    i += 1 + need;
  }
  // Labels at the offset just past the last word go after the code.
  place_labels(static_cast<uint32_t>(words.size() * 4));
  // Labels left unplaced (inside an instruction, beyond the code or at an offset that is not a
  // multiple of 4) keep their exact offsets through .label.
  for (uint32_t k = 1; k <= label_count; ++k) {
    if (!placed[k]) {
      out += ".label L" + std::to_string(k) + " " + hex(get32(pb, pb.size() - 4 * k)) + "\n";
    }
  }
  *source = out;
  return true;
}

}  // namespace vmasm
