// Favourites file bytes in: whatever they hold, at most 1,024 records are read, every string
// keeps a terminator inside its field, and the table written back from the records read reads
// back as the same records (those with a number that is not negative, in order).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "text/tips/favourites.h"

namespace {

template <size_t N>
void check_field(const char (&field)[N]) {
  if (strnlen(field, N) >= N) std::abort();
}

bool same(const tips::FavRecord& a, const tips::FavRecord& b) {
  return a.number == b.number && a.flag == b.flag && std::strcmp(a.name, b.name) == 0 &&
         std::strcmp(a.voice, b.voice) == 0 && std::strcmp(a.text, b.text) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto read = std::make_unique<tips::FavouriteStore>();
  static auto again = std::make_unique<tips::FavouriteStore>();
  const uint32_t count = tips::fav_file_parse(*read, data, size);
  if (count != read->count || count > tips::kFavRecords) std::abort();
  for (uint32_t i = 0; i < count; ++i) {
    check_field(read->records[i].name);
    check_field(read->records[i].voice);
    check_field(read->records[i].text);
  }
  const std::string bytes = tips::fav_file_bytes(*read);
  tips::fav_file_parse(*again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const tips::FavRecord& r = read->records[i];
    if (r.number < 0) continue;
    if (kept >= again->count || !same(r, again->records[kept])) std::abort();
    ++kept;
  }
  if (kept != again->count) std::abort();
  return 0;
}
