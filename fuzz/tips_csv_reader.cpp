// Tips CSV bytes in: the records are numbered in order, no field holds a comma, a carriage
// return or a double quote of its own (only as the second byte of a two-byte character), no
// field bytes come from nowhere, every reading has a kana row from -1 to 9, and sorting the
// dictionary, or a list of all its entry numbers, puts the readings in ascending order.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "text/tips/tips_dictionary.h"

namespace {

// Sorting takes every pair of entries: a few hundred keep a run short.
constexpr size_t kMostSorted = 300;

void check_field(const std::string& field) {
  for (size_t i = 0; i < field.size(); ++i) {
    const auto b = static_cast<uint8_t>(field[i]);
    if (b >= 0x80) {
      ++i;  // a byte of 0x80 or more takes the next with it
    } else if (b == ',' || b == '\r' || b == '"') {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tips::TipsDictionary dict;
  dict.entries = tips::tips_csv_parse(data, size);
  size_t bytes = 0;
  for (size_t n = 0; n < dict.entries.size(); ++n) {
    tips::TipsEntry& e = dict.entries[n];
    if (e.number != static_cast<int32_t>(n) || e.flag1 != 0 || e.flag2 != 0) std::abort();
    for (const std::string& field : e.column) {
      check_field(field);
      bytes += field.size();
    }
    e.kanaRow = tips::tips_kana_row(e.column[1]);
    if (e.kanaRow < -1 || e.kanaRow > 9) std::abort();
  }
  if (bytes > size) std::abort();
  const size_t count = dict.entries.size();
  if (count == 0 || count > kMostSorted) return 0;

  // A list of every entry number, last first, sorted by the readings it names.
  std::vector<int32_t> words(count);
  std::iota(words.rbegin(), words.rend(), 0);
  tips::tips_list_sort(dict, words.data(), words.size(), nullptr);
  for (size_t i = 1; i < count; ++i) {
    if (tips::tips_reading_compare(dict.entries[words[i - 1]].column[1],
                                   dict.entries[words[i]].column[1]) > 0) {
      std::abort();
    }
  }
  tips::tips_sort(dict);
  std::vector<bool> seen(count);
  for (size_t i = 0; i < count; ++i) {
    const int32_t number = dict.entries[i].number;
    if (number < 0 || static_cast<size_t>(number) >= count || seen[number]) std::abort();
    seen[number] = true;
    if (i > 0 &&
        tips::tips_reading_compare(dict.entries[i - 1].column[1], dict.entries[i].column[1]) > 0) {
      std::abort();
    }
  }
  return 0;
}
