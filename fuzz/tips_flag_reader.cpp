// Tips flag-file bytes in, for a dictionary whose size the first two bytes choose: each entry
// takes its two digits from the bytes (0 past their end), and the file written from the flags
// is two bytes an entry and gives the same flags back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/tips/tips_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t count = (data[0] | data[1] << 8) % 5000;
  data += 2;
  size -= 2;
  tips::TipsDictionary dict;
  dict.entries.resize(count);
  tips::tips_flags_apply(dict, data, size);
  for (size_t n = 0; n < count; ++n) {
    const tips::TipsEntry& e = dict.entries[n];
    const int8_t flag1 = 2 * n < size ? static_cast<int8_t>(data[2 * n] - '0') : 0;
    const int8_t flag2 = 2 * n + 1 < size ? static_cast<int8_t>(data[2 * n + 1] - '0') : 0;
    if (e.flag1 != flag1 || e.flag2 != flag2) std::abort();
  }
  const std::string bytes = tips::tips_flags_bytes(dict);
  if (bytes.size() != 2 * count) std::abort();
  tips::TipsDictionary again;
  again.entries.resize(count);
  tips::tips_flags_apply(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  for (size_t n = 0; n < count; ++n) {
    if (again.entries[n].flag1 != dict.entries[n].flag1 ||
        again.entries[n].flag2 != dict.entries[n].flag2) {
      std::abort();
    }
  }
  return 0;
}
