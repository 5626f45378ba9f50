/*
 * Turns the text of an input script into InputSteps. The text is cut at each ';' outside quotes,
 * and each step is read as frame, keys, an optional cursor position, or a quoted text. The quoted
 * text is split into TypedPieces of text and single keys. A step that fails to parse clears the
 * whole list.
 */
#include "platform/input_script.h"

#include <cstdio>
#include <cstdlib>

#include "platform/sjis.h"

namespace platform {

namespace {

// Virtual keys of the typing escapes.
constexpr uint32_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B;

// True only when all of s is a number in `base`. strtoll allows leading blanks, a sign and, in
// base 16, a "0x" prefix. Out-of-range values saturate, which the callers' range checks then
// refuse.
bool number(const std::string& s, int base, int64_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, base);
  if (*end != '\0') return false;
  *out = v;
  return true;
}

// The end of the step that begins at `start`: the next ';' outside quotes (a backslash inside
// quotes escapes the byte after it).
size_t step_end(const std::string& text, size_t start) {
  bool quoted = false;
  for (size_t i = start; i < text.size(); ++i) {
    // Skipping the escaped byte keeps \" and \; inside quotes from ending the text or the step.
    if (quoted && text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && text[i] == ';') {
      return i;
    }
  }
  return text.size();
}

// The pieces of a quoted text ("..." whole, nothing after the closing quote); false when it
// is malformed, holds an unknown escape or a character without a Shift-JIS form.
bool typed_pieces(const std::string& quoted, std::vector<TypedPiece>* pieces) {
  // For "\"ab\\ncd\"" it yields the text "ab", then Return, then the text "cd".
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  std::string text;
  auto flush = [&] {
    if (text.empty()) return true;
    std::string sjis;
    // The Shift-JIS form is made only to prove one exists; the piece keeps the UTF-8 text.
    if (!utf8_to_sjis(text, sjis)) return false;
    pieces->push_back({0, text});
    text.clear();
    return true;
  };
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '"') return false;  // a quote inside must be escaped
    if (c != '\\') {
      text += c;
      continue;
    }
    if (i + 2 >= quoted.size()) return false;  // the escape would take the closing quote
    const char e = quoted[++i];
    uint32_t vk = 0;
    switch (e) {
      case '\\':
      case '"':
        text += e;
        continue;
      case 'n':
        vk = kVkReturn;
        break;
      case 't':
        vk = kVkTab;
        break;
      case 'b':
        vk = kVkBack;
        break;
      case 'e':
        vk = kVkEscape;
        break;
      default:
        return false;
    }
    if (!flush()) return false;
    // The text before a key escape becomes its own piece first, so the pieces keep the order they
    // were written in.
    pieces->push_back({vk, {}});
  }
  return flush();
}

}  // namespace

// Frames may repeat but never fall. "120:800000@320,240" gives frame 120, keys 0x800000 and a
// cursor move to (320, 240).
bool input_script_parse(const std::string& text, std::vector<InputStep>* steps,
                        std::string* error) {
  steps->clear();
  size_t start = 0;
  // Using <= also reads the piece after the last ';'. Empty steps, as in ";;" or a trailing ';',
  // are skipped.
  while (start <= text.size()) {
    const size_t end = step_end(text, start);
    const std::string step = text.substr(start, end - start);
    start = end + 1;
    if (step.empty()) continue;
    InputStep parsed;
    const size_t colon = step.find(':');
    const bool typing =
        colon != std::string::npos && colon + 1 < step.size() && step[colon + 1] == '"';
    // In a typing step the text may hold '@', so the '@' is only looked for in key steps.
    const size_t at = typing ? std::string::npos : step.find('@');
    const size_t comma = at == std::string::npos ? std::string::npos : step.find(',', at);
    parsed.move = at != std::string::npos;
    parsed.typing = typing;
    int64_t frame = 0, keys = 0, x = 0, y = 0;
    const size_t keys_end = parsed.move ? at : step.size();
    // The colon must come before any '@', and the frame must fit 32 bits and be no lower than the
    // step before it.
    bool ok = colon != std::string::npos && colon < keys_end &&
              number(step.substr(0, colon), 10, &frame) && frame >= 0 && frame <= 0xFFFFFFFFll &&
              (steps->empty() || frame >= steps->back().frame);
    if (ok && typing) {
      ok = typed_pieces(step.substr(colon + 1), &parsed.typed);
    } else if (ok) {
      // Keys are hexadecimal, and a negative or oversized value is refused.
      ok = number(step.substr(colon + 1, keys_end - colon - 1), 16, &keys) && keys >= 0 &&
           keys <= 0xFFFFFFFFll;
    }
    if (ok && parsed.move) {
      // A cursor step needs both coordinates, each within ±100000.
      ok = comma != std::string::npos && number(step.substr(at + 1, comma - at - 1), 10, &x) &&
           number(step.substr(comma + 1), 10, &y) && x >= -100000 && x <= 100000 && y >= -100000 &&
           y <= 100000;
    }
    if (!ok) {
      *error = "bad step \"" + step +
               "\" (FRAME:KEYS, FRAME:KEYS@X,Y or FRAME:\"TEXT\", frames rising; TEXT in UTF-8 "
               "with Shift-JIS forms, escapes \\n \\t \\b \\e \\\\ \\\")";
      steps->clear();
      return false;
    }
    parsed.frame = static_cast<uint32_t>(frame);
    parsed.keys = static_cast<uint32_t>(keys);
    parsed.x = static_cast<int32_t>(x);
    parsed.y = static_cast<int32_t>(y);
    steps->push_back(std::move(parsed));
  }
  return true;
}

// Returns true whenever the variable is set: a script that fails to parse is reported on stderr
// and leaves steps empty.
bool input_script_from_environment(std::vector<InputStep>* steps) {
  const char* text = std::getenv("VELMORA_INPUT_SCRIPT");
  if (!text) return false;
  std::string error;
  if (!input_script_parse(text, steps, &error)) {
    std::fprintf(stderr, "VELMORA_INPUT_SCRIPT: %s\n", error.c_str());
  }
  return true;
}

}  // namespace platform
