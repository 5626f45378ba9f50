/*
 * Keeps the favourites table: it adds records, clears the table, strips tags from text and turns
 * the table to and from the file's bytes. Every fixed char field is written by put_field and read
 * back by field_text, so a field holds at most N-1 bytes and its string ends at the first zero
 * byte or at the field's end. fav_file_parse walks a Cursor over the bytes one quoted line at a
 * time and overwrites records from index 0.
 */
#include "text/tips/favourites.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/command_util.h"

namespace tips {

namespace {

// The field is zero-filled first, so at least one trailing zero byte always remains; longer text
// is cut at the length sjis_clamp gives within N-1 bytes.
template <size_t N>
void put_field(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), engine::sjis_clamp(text, N - 1));
}

template <size_t N>
std::string_view field_text(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// A cursor over the file's bytes.
struct Cursor {
  const uint8_t* p;
  const uint8_t* end;
  size_t left() const { return static_cast<size_t>(end - p); }
  // The bytes up to the next `stop`, which is consumed; false when there is none.
  bool until(uint8_t stop, std::string_view* out) {
    const uint8_t* at = std::find(p, end, stop);
    if (at == end) return false;
    *out = std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(at - p));
    p = at + 1;
    return true;
  }
  bool skip(uint8_t expected) {
    if (p == end || *p != expected) return false;
    ++p;
    return true;
  }
};

// At most min(max, 15) bytes go into a zeroed buffer, so strtol always sees a terminated string:
// "000042" gives 42, and an empty or non-digit field gives 0.
int32_t decimal(std::string_view digits, size_t max) {
  char buffer[16] = {};
  std::memcpy(buffer, digits.data(), std::min(digits.size(), std::min(max, sizeof buffer - 1)));
  return static_cast<int32_t>(std::strtol(buffer, nullptr, 10));
}

}  // namespace

void fav_clear(FavouriteStore& store) {
  store.count = 0;
  std::memset(store.records, 0, sizeof store.records);
  std::memset(store.mem, 0, sizeof store.mem);
  store.path.clear();
}

// Each "<" skips through the next ">", so "a<b>c" gives "ac", while "a<b" gives "a" because the
// loop stops at an unclosed tag.
std::string fav_strip_tags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') {
      out += text[i];
      continue;
    }
    const size_t close = text.find('>', i);
    if (close == std::string_view::npos) break;
    i = close;
  }
  return out;
}

int32_t fav_add_record(FavouriteStore& store, int32_t number, std::string_view name,
                       std::string_view voice, std::string_view text) {
  // The count is checked against both the array and the script's capacity, so while capacity is 0
  // every add returns -1.
  if (store.count >= kFavRecords || store.count >= store.capacity) return -1;
  if (number < 0) {
    int32_t largest = -1;
    for (uint32_t i = 0; i < store.count; ++i) largest = std::max(largest, store.records[i].number);
    // Deleted records hold -1, so they never raise the largest number: numbers 3, -1 and 7 give 8,
    // and a table of only deleted records gives 0.
    number = store.count == 0 ? 0 : largest + 1;
  }
  FavRecord& r = store.records[store.count];
  r = FavRecord{};
  r.number = number;
  put_field(r.name, name);
  put_field(r.text, fav_strip_tags(text));
  put_field(r.voice, voice);
  r.flag = 0;
  ++store.count;
  return number;
}

std::string fav_file_bytes(const FavouriteStore& store) {
  std::string out;
  for (uint32_t i = 0; i < store.count && i < kFavRecords; ++i) {
    const FavRecord& r = store.records[i];
    if (r.number < 0) continue;
    char head[32];
    // Pads the number to six digits: number 42 with flag 1 writes 000042,1," and a negative flag
    // keeps its minus sign.
    std::snprintf(head, sizeof head, "%06d,%1d,\"", r.number, static_cast<int32_t>(r.flag));
    out += head;
    out += field_text(r.name);
    out += "\",\"";
    out += field_text(r.voice);
    out += "\",\"";
    out += field_text(r.text);
    out += "\"\r\n";
  }
  return out;
}

uint32_t fav_file_parse(FavouriteStore& store, const uint8_t* bytes, size_t size) {
  Cursor c{bytes, bytes + size};
  store.count = 0;
  while (store.count < kFavRecords) {
    std::string_view number, flag, name, voice, text;
    if (!c.until(',', &number) || !c.until(',', &flag) || !c.skip('"') || !c.until('"', &name) ||
        !c.skip(',') || !c.skip('"') || !c.until('"', &voice) || !c.skip(',') || !c.skip('"') ||
        !c.until('"', &text)) {
      break;
    }
    FavRecord& r = store.records[store.count++];
    r = FavRecord{};
    r.number = decimal(number, 7);
    r.flag = static_cast<int8_t>(decimal(flag, 7));
    put_field(r.name, name);
    put_field(r.voice, voice);
    put_field(r.text, text);
    // The record just read is already kept; fewer than 3 bytes left after its closing quote ends
    // the reading, otherwise an optional "\r\n" is skipped.
    if (c.left() < 3) break;
    c.skip('\r');
    c.skip('\n');
  }
  return store.count;
}

std::string fav_voice_expand(const std::string& voice, const std::vector<std::string>& mix_names) {
  if (voice.find('|') != std::string::npos) return voice;
  std::string out = voice;
  for (const std::string& name : mix_names) out += "|" + name;
  // The cut follows sjis_clamp, so a long list ends on a character boundary within 127 bytes and
  // may lose its last names.
  return out.substr(0, engine::sjis_clamp(out, kFavVoiceBytes - 1));
}

}  // namespace tips
