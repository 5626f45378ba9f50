/*
 * Assembles line-oriented source for the script machine into a script image and four tables: file
 * names, texts, memory cells and label points. Each source line passes through Assembler::line,
 * which strips comments, defines any leading label and hands the rest to directive or instruction.
 * Those append words to code and entries to the tables, number labels on first mention and leave
 * file operands as placeholders. Only after the last line does finish check labels, sort the file
 * names, patch the placeholders, resolve the entry and lay out every output. Errors travel as
 * thrown Error values, which assemble turns into a message and a line number.
 */
#include "vmasm/assembler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/sjis.h"
#include "shared/byte_codec.h"
#include "shared/word_scrambler.h"
#include "vmasm/command_names.h"
#include "vmasm/encoding.h"

namespace vmasm {
namespace {

// Thrown by every parsing step and caught only in assemble, so the first error ends the run;
// finish sets line to an undefined label's first use, since no line is being read by then.
struct Error {
  std::string text;
  size_t line = 0;  // 0: the line being read
};

// ---- tokens ----

bool is_name_char(char c) {
  // Only ASCII letters, digits and underscore qualify; a byte of a multi-byte character never
  // does, so labels are plain ASCII.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Also strips carriage returns, so the lines of a CRLF file end cleanly after splitting at '\n'.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Removes a ';' comment outside quotes. *quote_open tells whether a quote is left open.
std::string_view strip_comment(std::string_view line, bool* quote_open) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // A backslash inside quotes escapes the next character, so an escaped quote neither closes the
    // text nor exposes a following ';'.
    if (line[i] == '\\' && quoted) {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == ';' && !quoted) {
      *quote_open = false;
      return line.substr(0, i);
    }
  }
  *quote_open = quoted;
  return line;
}

// Splits at top-level commas (outside quotes, brackets and parentheses). An operand holds no
// blank outside quotes and brackets ("t[r1 + 2]" may): two words side by side are two operands
// whose comma is missing, said as such rather than as a wrong count.
std::vector<std::string_view> split_commas(std::string_view s) {
  std::vector<std::string_view> parts;
  int depth = 0;
  bool quoted = false;
  size_t start = 0;
  size_t gap = std::string_view::npos;  // a blank after the part's first word
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
      continue;
    }
    // Commas and blanks count only outside brackets and parentheses, so "t[r1 + 2]" stays one
    // part.
    if (depth == 0) {
      if (c == ',') {
        parts.push_back(trim(s.substr(start, i - start)));
        start = i + 1;
        gap = std::string_view::npos;
        continue;
      }
      // For "r1 r2", the blank at index 2 sets gap, and the 'r' at index 3 then throws missing ','
      // between 'r1' and 'r2'. Blanks before the first word leave gap unset, because the part so
      // far trims to nothing.
      if (c == ' ' || c == '\t') {
        if (gap == std::string_view::npos && !trim(s.substr(start, i - start)).empty()) gap = i;
      } else if (gap != std::string_view::npos) {
        const size_t comma = s.find(',', i);
        throw Error{"missing ',' between '" + std::string(trim(s.substr(start, gap - start))) +
                    "' and '" + std::string(trim(s.substr(i, comma - i))) + "'"};
      }
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '(') {
      ++depth;
    } else if (c == ']' || c == ')') {
      --depth;
    }
  }
  std::string_view last = trim(s.substr(start));
  // An empty operand list yields no parts, but "a," yields "a" and an empty part, which operand
  // later refuses as missing.
  if (!last.empty() || !parts.empty()) parts.push_back(last);
  return parts;
}

// Splits at blanks outside quotes.
std::vector<std::string_view> split_blanks(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    const size_t start = i;
    bool quoted = false;
    while (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t'))) {
      if (quoted && s[i] == '\\')
        ++i;
      else if (s[i] == '"')
        quoted = !quoted;
      ++i;
    }
    // The escape skip can step i one past the end when a backslash is the last byte, hence the
    // min.
    parts.push_back(s.substr(start, std::min(i, s.size()) - start));
  }
  return parts;
}

std::optional<int64_t> parse_number(std::string_view s) {
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // A lone '-' is not a number.
  if (s.empty()) return std::nullopt;
  int base = 10;
  // The size test needs a digit after "0x"; a bare "0x" falls to base 10 and fails at 'x'.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    v = v * base + d;
    // Capping at 32 bits after each digit also keeps v from overflowing 64 bits, so results range
    // from -0xFFFFFFFF to 0xFFFFFFFF.
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

uint32_t number_word(std::string_view s) {
  auto v = parse_number(s);
  // Accepts -2^31 to 2^32-1. Negatives wrap to two's complement, so -1 becomes 0xFFFFFFFF.
  if (!v || *v < INT32_MIN) throw Error{"bad number '" + std::string(s) + "'"};
  return static_cast<uint32_t>(*v);
}

// A quoted UTF-8 literal, converted to Shift-JIS.
std::string parse_string(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
    throw Error{"expected a quoted text, got '" + std::string(s) + "'"};
  }
  std::string utf8;
  // Reads between the quotes: \n and \t become control characters, and any other escaped byte
  // stands for itself. The i + 2 test keeps a backslash just before the closing quote as a literal
  // backslash.
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '\\' && i + 2 < s.size()) {
      c = s[++i];
      if (c == 'n')
        c = '\n';
      else if (c == 't')
        c = '\t';
    }
    utf8 += c;
  }
  std::string sjis;
  // Every text and file name therefore reaches the tables in Shift-JIS.
  if (!platform::utf8_to_sjis(utf8, sjis)) throw Error{"text has no Shift-JIS form: " + utf8};
  return sjis;
}

bool is_name(std::string_view s) {
  // A leading digit is refused, so a label cannot be mistaken for a number such as 0x10.
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  return std::all_of(s.begin(), s.end(), is_name_char);
}

// ---- the assembler ----

struct Assembler {
  // Written verbatim as the second word of the script header.
  uint32_t stamp = 0;
  // .entry sets entry_offset when given a number and entry_label when given a name; finish prefers
  // the label.
  std::optional<uint32_t> entry_offset;
  std::string entry_label;
  // Indexed file, text, mem, point: the order of the .scramble table names and of finish's
  // outputs.
  bool scramble[4] = {};
  std::vector<uint32_t> code;  // words after the 12-byte header
  // Upper-cased keys in first-seen order, without duplicates; finish sorts a padded copy.
  std::vector<std::string> file_names;
  // Each entry is a 4-byte little-endian id, the Shift-JIS text and a NUL.
  std::string text_body;
  uint32_t text_count = 0;
  // The id for the next text given without one; an explicit id restarts the count just after it.
  uint32_t next_text_id = 0;
  std::vector<uint32_t> mem_cells;
  // Label numbers start at 1, in order of first mention, whether by use, .labels or definition.
  std::map<std::string, uint32_t> label_numbers;
  std::vector<std::string> label_order;  // by number - 1
  // Byte offsets from the first code word, not from the start of the file.
  std::map<std::string, uint32_t> label_offsets;
  struct FileFixup {
    size_t code_index;
    std::string name;
  };
  // Operand words stay 0 until finish knows each name's index in the sorted file table.
  std::vector<FileFixup> file_fixups;
  size_t line_no = 0;  // the source line being read
  // The last instruction written and its line: the code must not run on past it. `.word`
  // clears it (raw words are not read).
  std::optional<uint32_t> last_op;
  size_t last_op_line = 0;
  std::vector<Warning> warnings;
  std::map<std::string, size_t> label_first_use;  // where an undefined label is reported

  // Numbers a label on first mention and records that line, so a label used but never defined is
  // reported where it was first used.
  uint32_t label_number(const std::string& name) {
    auto it = label_numbers.find(name);
    if (it != label_numbers.end()) return it->second;
    label_first_use[name] = line_no;
    label_order.push_back(name);
    const uint32_t n = static_cast<uint32_t>(label_order.size());
    label_numbers[name] = n;
    return n;
  }

  void define_label(const std::string& name, uint32_t offset) {
    if (!is_name(name)) throw Error{"bad label name '" + name + "'"};
    label_number(name);
    // label_number above gives the label a number even when it is first met here; emplace fails on
    // a second definition.
    if (!label_offsets.emplace(name, offset).second) throw Error{"label defined twice: " + name};
  }

  // Offset of the next code word from the start of the code; NAME: labels get this value.
  uint32_t here() const { return static_cast<uint32_t>(code.size() * 4); }

  uint32_t add_text(const std::string& sjis, std::optional<uint32_t> id) {
    // The offset counts the 16-byte table header, so it addresses the entry within the whole text
    // table. The first text lies at 16, and after "hi" with its id and NUL, the next lies at 16 +
    // 4 + 2 + 1 = 23.
    const uint32_t offset = 16 + static_cast<uint32_t>(text_body.size());
    const uint32_t text_id = id ? *id : next_text_id;
    next_text_id = text_id + 1;
    for (int i = 0; i < 4; ++i) text_body += static_cast<char>(text_id >> (8 * i));
    text_body += sjis;
    text_body += '\0';
    ++text_count;
    return offset;
  }

  std::string file_key(const std::string& sjis) {
    // 32 bytes is the field each name fills in the file table; a name of exactly 32 bytes leaves
    // no zero after it.
    if (sjis.size() > 32) throw Error{"file name longer than 32 bytes"};
    std::string upper = sjis;
    for (size_t i = 0; i < upper.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(upper[i]);
      // The byte after a lead byte is skipped, so a trail byte in the range 'a' to 'z' keeps its
      // value and the two-byte character stays intact.
      if (platform::sjis_is_lead(b))
        ++i;
      else if (b >= 'a' && b <= 'z')
        upper[i] = static_cast<char>(b - 'a' + 'A');
    }
    return upper;
  }

  void add_file(const std::string& sjis) {
    const std::string key = file_key(sjis);
    // Duplicates are found by key, so "a.ogg" and "A.OGG" share one table entry.
    if (std::find(file_names.begin(), file_names.end(), key) == file_names.end()) {
      file_names.push_back(key);
    }
  }

  static uint32_t immediate(int64_t v, std::string_view text) {
    // A value keeps its word only when its top four bits are 0 or 10 to 15. Both 0x0FFFFFFF and -1
    // (0xFFFFFFFF) pass, while 0x10000000 is refused, as is the 0x9 range that ebp's word uses.
    const uint32_t word = static_cast<uint32_t>(v);
    const uint32_t kind = word >> 28;
    if (v < INT32_MIN || (kind != 0 && kind < 10)) {
      throw Error{"immediate " + std::string(text) + " cannot be written; use a register"};
    }
    return word;
  }

  static uint32_t register_index(std::string_view s) {
    if (s.size() < 2 || s[0] != 'r')
      throw Error{"expected a register, got '" + std::string(s) + "'"};
    auto n = parse_number(s.substr(1));
    if (!n || *n < 0) throw Error{"bad register '" + std::string(s) + "'"};
    // kRegisterCount bounds the index; since parse_number reads the digits, r0x3 also names
    // register 3.
    if (*n >= kRegisterCount) {
      throw Error{"no register " + std::string(s) + ": the machine's registers are r0 to r" +
                  std::to_string(kRegisterCount - 1)};
    }
    return static_cast<uint32_t>(*n);
  }

  // Emits one operand word.
  void operand(std::string_view s) {
    // The forms are tried in order: '=' raw word, '@' label number, text and file literals, ebp,
    // plain immediate, memory reference, register. Numbers are tried before the bracket form, and
    // registers last.
    s = trim(s);
    if (s.empty()) throw Error{"missing operand"};
    if (s[0] == '=') {
      // '=' writes any 32-bit number unchecked, bypassing the immediate rule.
      code.push_back(number_word(s.substr(1)));
      return;
    }
    if (s[0] == '@') {
      code.push_back(label_number(std::string(s.substr(1))));
      return;
    }
    if (s.rfind("text\"", 0) == 0) {
      // substr(4) keeps the opening quote that parse_string expects; the operand becomes the
      // text's offset in the table.
      const uint32_t offset = add_text(parse_string(s.substr(4)), std::nullopt);
      code.push_back(immediate(offset, s));
      return;
    }
    if (s.rfind("file\"", 0) == 0) {
      const std::string name = file_key(parse_string(s.substr(4)));
      add_file(name);
      // The index is taken before the push, so code_index names the placeholder word itself.
      file_fixups.push_back({code.size(), name});
      code.push_back(0);
      return;
    }
    if (s == "ebp") {
      code.push_back(0x90000000u);
      return;
    }
    if (auto v = parse_number(s)) {
      code.push_back(immediate(*v, s));
      return;
    }
    const size_t open = s.find('[');
    // In AREA[INDEX + K], a and f take a numeric index up to 0xFFFF and no offset. u and s take a
    // register and no offset, while t, m and mi take a register and an offset up to 0xFFF.
    if (open != std::string_view::npos && s.back() == ']') {
      const std::string_view area = s.substr(0, open);
      std::string_view inside = trim(s.substr(open + 1, s.size() - open - 2));
      uint32_t k = 0;
      // Only the first '+' splits, and no '-' form exists, so offsets are never negative.
      const size_t plus = inside.find('+');
      if (plus != std::string_view::npos) {
        auto kv = parse_number(trim(inside.substr(plus + 1)));
        if (!kv || *kv < 0 || *kv > 0xFFF) throw Error{"bad offset in '" + std::string(s) + "'"};
        k = static_cast<uint32_t>(*kv);
        inside = trim(inside.substr(0, plus));
      }
      uint32_t kind;
      uint32_t n;
      if (area == "a" || area == "f") {
        auto nv = parse_number(inside);
        if (!nv || *nv < 0 || *nv > 0xFFFF) throw Error{"bad index in '" + std::string(s) + "'"};
        n = static_cast<uint32_t>(*nv);
        kind = area == "a" ? 3 : 8;
        if (k) throw Error{"no offset allowed in '" + std::string(s) + "'"};
      } else {
        n = register_index(inside);
        if (area == "u")
          kind = 1;
        else if (area == "s")
          kind = 2;
        else if (area == "t")
          kind = 5;
        else if (area == "m")
          kind = 6;
        else if (area == "mi")
          kind = 7;
        else
          throw Error{"unknown memory '" + std::string(area) + "'"};
        if (k && (kind == 1 || kind == 2))
          throw Error{"no offset allowed in '" + std::string(s) + "'"};
      }
      code.push_back(encode_operand(kind, k, n));
      return;
    }
    // Only r followed by a digit is read as a register here, so names such as "ret" get the
    // bad-operand error instead.
    if (s[0] == 'r' && s.size() > 1 && s[1] >= '0' && s[1] <= '9') {
      code.push_back(encode_operand(4, 0, register_index(s)));
      return;
    }
    throw Error{"bad operand '" + std::string(s) + "'"};
  }

  void expect_count(const std::vector<std::string_view>& ops, size_t n, std::string_view op) {
    if (ops.size() != n) {
      throw Error{std::string(op) + " takes " + std::to_string(n) + " operand(s)"};
    }
  }

  // "message_box: 2 arguments given, it takes 3 (text, caption, flags)".
  static std::string argument_count_error(const CommandName& c, size_t given) {
    auto count = [](size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); };
    std::string text = std::string(c.name) + ": " + count(given) + " given, it takes ";
    text += c.argc == 0 ? "none" : std::to_string(c.argc);
    if (c.args && c.args[0] != '\0') text += std::string(" (") + c.args + ")";
    return text;
  }

  void call(std::string_view rest) {
    // NAME(ARGS) -> rR
    uint32_t result_reg = 0;
    // The result part is split off first. It may be rN or a bare number; without an arrow, the
    // result word is 0.
    const size_t arrow = rest.find("->");
    if (arrow != std::string_view::npos) {
      std::string_view r = trim(rest.substr(arrow + 2));
      if (auto v = parse_number(r))
        result_reg = static_cast<uint32_t>(*v);
      else
        result_reg = register_index(r);
      rest = trim(rest.substr(0, arrow));
    }
    std::string_view name = rest;
    std::vector<std::string_view> args;
    bool has_args = false;
    const size_t open = rest.find('(');
    if (open != std::string_view::npos) {
      // The text must end at ')', so nothing can trail the argument list.
      if (rest.back() != ')') throw Error{"missing ')'"};
      name = trim(rest.substr(0, open));
      args = split_commas(rest.substr(open + 1, rest.size() - open - 2));
      has_args = true;
    }
    uint32_t id;
    // A numeric command id skips the name table, and with it the argument-count check.
    if (auto v = parse_number(name)) {
      id = static_cast<uint32_t>(*v);
    } else {
      const CommandName* c = command_by_name(name);
      if (!c) throw Error{"unknown command '" + std::string(name) + "'"};
      id = c->id;
      // The count is checked only when parentheses were written and the table's argc is not
      // negative.
      if (has_args && c->argc >= 0 && args.size() != static_cast<size_t>(c->argc)) {
        throw Error{argument_count_error(*c, args.size())};
      }
    }
    // The handler pops the last pushed value first: push the arguments from the last.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      // msg(a, b, c) emits push c, push b and push a, then call, the id and the result register
      // word.
      code.push_back(engine::core_op::word(engine::core_op::op_push));
      operand(*it);
    }
    code.push_back(engine::core_op::word(engine::core_op::op_call));
    code.push_back(id);
    code.push_back(result_reg);
  }

  void instruction(std::string_view mnemonic, std::string_view rest) {
    // last_op is set before the mnemonic is checked. An unknown mnemonic throws anyway, so only
    // valid ones reach check_the_end.
    const uint32_t index = core_op_index(mnemonic);
    last_op = index;
    last_op_line = line_no;
    // call is handled before the index test and the shape switch, because it emits its own push
    // sequence.
    if (mnemonic == "call") {
      call(rest);
      return;
    }
    if (index == 0) throw Error{"unknown instruction '" + std::string(mnemonic) + "'"};
    const std::vector<std::string_view> ops = split_commas(rest);
    const OpShape shape = core_op_shape(index);
    // The op word comes first; each operand then adds one word.
    code.push_back(engine::core_op::word(index));
    switch (shape) {
      case OpShape::kNone:
        expect_count(ops, 0, mnemonic);
        break;
      case OpShape::kOperand:
        expect_count(ops, 1, mnemonic);
        // After jmp or gosub, a bare name is a label without '@'. ebp and rN are excluded because
        // they also pass is_name.
        if ((index == engine::core_op::op_jmp || index == engine::core_op::op_gosub) &&
            is_name(ops[0]) && ops[0] != "ebp" &&
            !(ops[0][0] == 'r' && ops[0].size() > 1 && ops[0][1] >= '0' && ops[0][1] <= '9')) {
          code.push_back(label_number(std::string(ops[0])));
        } else {
          operand(ops[0]);
        }
        break;
      case OpShape::kTwoOperands:
        expect_count(ops, 2, mnemonic);
        operand(ops[0]);
        operand(ops[1]);
        break;
      case OpShape::kRawRegister:
        expect_count(ops, 1, mnemonic);
        code.push_back(register_index(ops[0]));
        break;
      case OpShape::kLabelAndOperand:
        expect_count(ops, 2, mnemonic);
        // A number here is written as a label number directly.
        if (auto v = parse_number(ops[0]))
          code.push_back(static_cast<uint32_t>(*v));
        else
          code.push_back(label_number(std::string(ops[0])));
        operand(ops[1]);
        break;
      case OpShape::kCall:
        break;
    }
  }

  void directive(std::string_view name, std::string_view rest) {
    // Directive arguments split at blanks, not commas, with quoted texts kept whole.
    const std::vector<std::string_view> args = split_blanks(rest);
    if (name == ".stamp") {
      if (args.size() != 1) throw Error{".stamp takes one number"};
      stamp = number_word(args[0]);
    } else if (name == ".entry") {
      if (args.size() != 1) throw Error{".entry takes a label or an offset"};
      // A numeric entry is an absolute file offset. A label's offset is relative to the code, so
      // finish adds the 12-byte header to it.
      if (auto v = parse_number(args[0]))
        entry_offset = static_cast<uint32_t>(*v);
      else
        entry_label = std::string(args[0]);
    } else if (name == ".scramble") {
      static const char* kTables[4] = {"file", "text", "mem", "point"};
      for (std::string_view a : args) {
        bool known = false;
        for (int i = 0; i < 4; ++i) {
          // "all" sets every table, and repeating a name does no harm.
          if (a == kTables[i] || a == "all") {
            scramble[i] = true;
            known = true;
          }
        }
        if (!known) throw Error{"unknown table '" + std::string(a) + "'"};
      }
    } else if (name == ".file") {
      if (args.size() != 1) throw Error{".file takes one quoted name"};
      add_file(parse_string(args[0]));
    } else if (name == ".text") {
      if (args.size() == 1) {
        // Texts defined here go into the table without any code use and still advance the id
        // count.
        add_text(parse_string(args[0]), std::nullopt);
      } else if (args.size() == 2) {
        add_text(parse_string(args[1]), number_word(args[0]));
      } else {
        throw Error{".text takes [id] \"text\""};
      }
    } else if (name == ".mem") {
      for (std::string_view a : args) {
        // A cell is a label number when written with '@', and a number otherwise.
        if (a[0] == '@')
          mem_cells.push_back(label_number(std::string(a.substr(1))));
        else
          mem_cells.push_back(number_word(a));
      }
    } else if (name == ".labels") {
      for (std::string_view a : args) {
        if (!is_name(a)) throw Error{"bad label name '" + std::string(a) + "'"};
        // .labels fixes numbers in the order given, so it must precede any other mention of those
        // names.
        if (label_numbers.count(std::string(a)))
          throw Error{"label numbered twice: " + std::string(a)};
        label_number(std::string(a));
      }
    } else if (name == ".label") {
      if (args.size() != 2) throw Error{".label takes a name and an offset"};
      // Defines a label at an explicit code offset instead of here().
      define_label(std::string(args[0]), number_word(args[1]));
    } else if (name == ".word") {
      for (std::string_view a : args) code.push_back(number_word(a));
      // Raw words are not checked as instructions, so the end check is skipped unless another
      // instruction follows.
      if (!args.empty()) last_op.reset();
    } else {
      throw Error{"unknown directive '" + std::string(name) + "'"};
    }
  }

  void line(std::string_view text) {
    bool quote_open = false;
    // The empty test comes first, so a line holding only a comment passes even if that comment has
    // an unmatched quote.
    text = trim(strip_comment(text, &quote_open));
    if (text.empty()) return;
    if (quote_open) {
      throw Error{"a quote is never closed: " + std::string(text.substr(text.find('"')))};
    }
    // NAME: defines a label; the rest of the line may hold a statement.
    size_t i = 0;
    while (i < text.size() && is_name_char(text[i])) ++i;
    // The colon must follow the name directly. The rest is read as a line of its own, so "loop:
    // jmp loop" defines loop at the jmp's offset and then assembles the jmp.
    if (i > 0 && i < text.size() && text[i] == ':') {
      define_label(std::string(text.substr(0, i)), here());
      line(text.substr(i + 1));
      return;
    }
    size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    const std::string_view head = text.substr(0, end);
    const std::string_view rest = trim(text.substr(end));
    // head is non-empty here, because text was trimmed and found non-empty.
    if (head[0] == '.')
      directive(head, rest);
    else
      instruction(head, rest);
  }

  // Each table is a 16-byte header (a marker byte, '$' when scrambled, 11 zeros and the entry
  // count) followed by the body; only the body is scrambled.
  static std::string table(bool scrambled, uint32_t count, std::string body) {
    std::string out;
    codec::StringByteWriter w(&out);
    w.u8(scrambled ? '$' : 0);
    w.zeros(11);
    w.u32(count);
    if (scrambled) scramble_words(reinterpret_cast<uint8_t*>(body.data()), body.size());
    return out + body;
  }

  // The machine runs on from the last instruction into whatever follows the code.
  void check_the_end() {
    namespace op = engine::core_op;
    // A source with no instruction, or one ending in .word, gets no warning.
    if (!last_op) return;
    const uint32_t i = *last_op;
    if (i == op::op_end || i == op::op_jmp || i == op::op_ret || i == op::op_reset) return;
    warnings.push_back({last_op_line,
                        "the code runs off its end after this instruction (end it with end, "
                        "jmp or ret)"});
  }

  void finish(ScriptFiles* out) {
    check_the_end();
    // Undefined labels are errors, reported at the line of their first use.
    for (const std::string& name : label_order) {
      if (!label_offsets.count(name)) {
        throw Error{"label never defined: " + name, label_first_use[name]};
      }
    }
    // File.dat: sorted by unsigned bytewise comparison of the zero-padded 32 bytes.
    std::vector<std::string> names = file_names;
    // Padding to 32 bytes lets memcmp compare whole fields; the zeros after a shorter name sort it
    // first, so "AB" precedes "ABC".
    for (std::string& n : names) n.resize(32, '\0');
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return std::memcmp(a.data(), b.data(), 32) < 0;
    });
    for (const FileFixup& f : file_fixups) {
      std::string key = f.name;
      key.resize(32, '\0');
      // add_file stored each fixup's key, so find always locates it, and the word becomes that
      // name's index in the sorted table.
      code[f.code_index] =
          static_cast<uint32_t>(std::find(names.begin(), names.end(), key) - names.begin());
    }
    // The default entry is byte 12, the first code word after the three-word header; a label's
    // code offset is shifted by the same 12.
    uint32_t entry = 12;
    if (!entry_label.empty()) {
      auto it = label_offsets.find(entry_label);
      if (it == label_offsets.end()) throw Error{"entry label never defined: " + entry_label};
      entry = 12 + it->second;
    } else if (entry_offset) {
      entry = *entry_offset;
    }
    out->script.clear();
    codec::StringByteWriter script(&out->script);
    script.u32(0x30327653u);  // "Sv20"
    script.u32(stamp);
    script.u32(entry);
    script.u32s(code.data(), code.size());

    std::string body;
    for (const std::string& n : names) body += n;
    out->file = table(scramble[0], static_cast<uint32_t>(names.size()), body);
    out->text = table(scramble[1], text_count, text_body);
    body.clear();
    codec::StringByteWriter cells(&body);
    // cells writes into body, which is reused for the mem and point tables after each clear.
    cells.u32s(mem_cells.data(), mem_cells.size());
    out->mem = table(scramble[2], static_cast<uint32_t>(mem_cells.size()), body);
    body.clear();
    // Label k lies 4k bytes before the end: the last label first.
    for (size_t k = label_order.size(); k >= 1; --k) cells.u32(label_offsets[label_order[k - 1]]);
    // The point table's count is the number of labels, and each entry holds a code-relative
    // offset.
    out->point = table(scramble[3], static_cast<uint32_t>(label_order.size()), body);
  }
};

}  // namespace

bool assemble(std::string_view source, ScriptFiles* out, std::string* error, size_t* error_line,
              std::vector<Warning>* warnings) {
  Assembler a;
  try {
    size_t start = 0;
    // The <= test also reads the text after the last newline, even when it is empty, so every line
    // is counted.
    while (start <= source.size()) {
      size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      ++a.line_no;
      a.line(source.substr(start, end - start));
      start = end + 1;
    }
    // Reset so that an error from finish that carries no line reports 0 instead of the last line.
    a.line_no = 0;
    a.finish(out);
  } catch (const Error& e) {
    *error = e.text;
    *error_line = e.line ? e.line : a.line_no;
    return false;
  }
  // Warnings are handed out only on success.
  if (warnings) *warnings = std::move(a.warnings);
  return true;
}

// The same, without a warnings list.
bool assemble(std::string_view source, ScriptFiles* out, std::string* error, size_t* error_line) {
  return assemble(source, out, error, error_line, nullptr);
}

bool assemble(std::string_view source, ScriptFiles* out, std::string* error) {
  size_t line = 0;
  if (assemble(source, out, error, &line)) return true;
  if (line) *error = "line " + std::to_string(line) + ": " + *error;
  return false;
}

}  // namespace vmasm
