/*
 * Formats script text in a printf-like way. wsprint_format copies literal text, expands %%, %' and
 * %n, and takes up to eight values in order from a FormatSource. Text pieces (%s %S %t %T) and
 * file-name pieces (%f %F) go to the source's callbacks. Numeric pieces run from '%' to the first
 * of d, D, x, X or c and go to format_int_piece, which parses flags, width, precision and an h or
 * l size, then renders %c, %d, %x and %X with padding. A piece format_int_piece refuses is written
 * as a literal '%' and uses no value.
 */
#include "commands/script_format.h"

#include "engine/command_util.h"

namespace engine {

namespace {

// Caps width and precision, so one piece pads to at most 2047 bytes.
constexpr uint32_t kMaxField = 2047;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads decimal digits at s[i...], capped at kMaxField.
uint32_t read_number(std::string_view s, size_t* i) {
  uint32_t v = 0;
  while (*i < s.size() && is_digit(s[*i])) {
    v = v * 10 + static_cast<uint32_t>(s[*i] - '0');
    // Clamping at each digit keeps v*10+9 at or below 20479, so any number of digits never
    // overflows: "99999" reads 9, 99, 999, then 2047 from then on.
    if (v > kMaxField) v = kMaxField;
    ++*i;
  }
  return v;
}

}  // namespace

// Returns false, with out untouched, unless the piece is exactly '%', optional flags, width, '.'
// precision, one h or l, and a final letter.
bool format_int_piece(std::string_view piece, uint32_t value, std::string* out) {
  if (piece.size() < 2 || piece[0] != '%') return false;
  size_t i = 1;
  bool left = false, alt = false, zero = false;
  for (; i < piece.size(); ++i) {
    if (piece[i] == '-') {
      left = true;
    } else if (piece[i] == '#') {
      alt = true;
    } else if (piece[i] == '0') {
      zero = true;
    } else {
      break;
    }
  }
  const uint32_t width = read_number(piece, &i);
  int32_t precision = -1;
  if (i < piece.size() && piece[i] == '.') {
    ++i;
    precision = static_cast<int32_t>(read_number(piece, &i));
  }
  bool half = false;
  // 'l' is read but changes nothing; 'h' keeps only the low 16 bits.
  if (i < piece.size() && (piece[i] == 'h' || piece[i] == 'l')) half = piece[i++] == 'h';
  // Exactly one character must remain, so "%5dX" is refused.
  if (i + 1 != piece.size()) return false;
  const char letter = piece[i];

  std::string body, prefix;
  if (letter == 'c') {
    body.assign(1, static_cast<char>(value & 0xFF));
  } else if (letter == 'd') {
    // With 'h', 0xFFFF becomes -1. Widening to 64 bits lets -2147483648 negate to 2147483648.
    int64_t v = half ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
    if (v < 0) {
      prefix = "-";
      v = -v;
    }
    body = std::to_string(v);
  } else if (letter == 'x' || letter == 'X') {
    uint32_t v = half ? (value & 0xFFFF) : value;
    const char* digits = letter == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    do {
      body.insert(body.begin(), digits[v & 15]);
      v >>= 4;
    } while (v);
    // '#' adds 0x or 0X, but not when value is 0.
    if (alt && value != 0) prefix = letter == 'x' ? "0x" : "0X";
  } else {
    return false;
  }
  if (letter != 'c' && precision >= 0) {
    // Precision 0 prints nothing for zero, so "%.0d" of 0 gives "". Otherwise precision pads the
    // digits: "%.3x" of 0xA gives "00a".
    if (precision == 0 && body == "0") body.clear();
    if (body.size() < static_cast<size_t>(precision)) body.insert(0, precision - body.size(), '0');
  }
  // "%06d" of -42: prefix "-", body "42", len 3, so three zeros go between them, giving "-00042".
  // '-' pads with spaces after the text, and %c is never zero-filled.
  const size_t len = prefix.size() + body.size();
  if (len >= width) {
    out->append(prefix).append(body);
  } else if (left) {
    out->append(prefix).append(body).append(width - len, ' ');
  } else if (zero && letter != 'c') {
    out->append(prefix).append(width - len, '0').append(body);
  } else {
    out->append(width - len, ' ').append(prefix).append(body);
  }
  return true;
}

std::string wsprint_format(std::string_view format, const FormatSource& source, size_t max_bytes) {
  std::string out;
  uint32_t next = 0;  // index of the next value
  size_t i = 0;
  // The loop stops once out reaches max_bytes, and the final resize trims any overshoot.
  while (i < format.size() && out.size() < max_bytes) {
    const size_t pct = format.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, pct - i));
    if (pct + 1 >= format.size()) break;  // a lone "%" at the end ends the format
    const char c = format[pct + 1];
    // %' gives a double quote and %n gives CR LF.
    if (c == '%' || c == '\'' || c == 'n') {
      out.append(c == '%' ? "%" : c == '\'' ? "\"" : "\r\n");
      i = pct + 2;
      continue;
    }
    const bool is_text = c == 's' || c == 'S' || c == 't' || c == 'T';
    const bool is_file = c == 'f' || c == 'F';
    // After eight values a text or file piece is refused below, so "%s" is copied literally.
    if ((is_text || is_file) && next < 8) {
      const uint32_t v = source.values[next++];
      out.append(is_text ? source.text(v, source.context) : source.file_name(v, source.context));
      i = pct + 2;
      continue;
    }
    // A numeric piece runs to the first conversion letter.
    size_t end = pct + 1;
    bool found = false;
    while (end < format.size()) {
      const char b = format[end];
      if (b == 'd' || b == 'D' || b == 'x' || b == 'X' || b == 'c') {
        found = true;
        break;
      }
      // A byte of 0x80 or more is taken as the first of two, so the byte after it is never read as
      // a letter.
      end += static_cast<uint8_t>(b) >= 0x80 ? 2 : 1;
    }
    if (found && next < 8 && !is_text && !is_file &&
        format_int_piece(format.substr(pct, end - pct + 1), source.values[next], &out)) {
      ++next;
      i = end + 1;
      continue;
    }
    // Copying '%' and restarting just past it writes the rest of the piece as plain text.
    out.push_back('%');
    i = pct + 1;
  }
  // The result is cut to the length sjis_clamp gives for max_bytes.
  out.resize(sjis_clamp(out, max_bytes));
  return out;
}

}  // namespace engine
