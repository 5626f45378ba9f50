// DebugState: the record of the debug windows, the debug log and the error log, one member of
// the library's state record. Its own header, so that the error reporter below the debug log
// reaches "log.txt" without the debug log's functions, and the debug log reaches the rows that
// other parts of the library write into its watch windows without including them.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file.h"

// Window types.
constexpr uint8_t kLogText = 1, kLogLabel = 2, kLogWatch = 3;

struct LogRow {
  std::string label;  // type 2 only
  std::string text;
};

struct LogWindow {
  int32_t key = 0;
  std::string name;  // Shift-JIS
  bool shown = true;
  uint8_t type = kLogText;
  int32_t* const* watched = nullptr;  // type 3: the word holding the watched array's address
  int32_t watched_rows = 0;
  platform::FileHandle report = platform::kInvalidFile;  // type 1
  std::vector<LogRow> rows;
  int32_t place[4] = {0, 0, 300, 230};  // x, y, w, h kept for setting.ini
};

// The rows of a watch window that a part of the library writes itself (the sound channels):
// Shift-JIS lines from the watched table, which may be null.
using WatchRows = std::vector<std::string> (*)(int32_t key, const uint8_t* table);
struct WatchProvider {
  int32_t key = 0;
  WatchRows rows = nullptr;  // null: a free entry
};
constexpr size_t kWatchProviders = 8;

struct DebugState {
  std::recursive_mutex mutex;
  bool active = false;           // debug mode with the main dialog made
  std::list<LogWindow> windows;  // newest first
  std::atomic<uint32_t> state_word{0};
  platform::FileHandle log_file = platform::kInvalidFile;  // "log.txt"
  std::string base_folder;                                 // UTF-8, where setting.ini lies
  std::string report_folder;  // UTF-8, "_ORV_DEBUG_REPORT_" under the base folder
  int32_t updating_key = -1;
  // Watch values of the status dump.
  std::atomic<int32_t> register_count{0}, save_thumbnail{0}, string_no{0};
  std::atomic<const int32_t*> stack_base{nullptr}, stack_top{nullptr};
  char action_list[32] = {};
  int32_t dialog_place[4] = {0, 0, 300, 230};
  // When the dumps were last written (window thread).
  bool dumps_started = false;
  uint32_t status_dumped = 0, windows_dumped = 0;
  // The watch windows whose rows another part writes, filled at start (debug_watch_provide).
  WatchProvider watch_providers[kWatchProviders];
};

// The debug state, one member of the library's state record; guarded by its mutex.
DebugState& orv_debug();
