#include "Orv/core/error_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "Orv/core/debug_record.h"
#include "platform/console.h"
#include "platform/sjis.h"

namespace {

// Appends the line to "log.txt" (opened in debug mode by the debug log) when it is open; false
// when it is not. Each line is one write of the file layer: the log survives a crash.
bool error_log_write(std::string_view sjis_line) {
  DebugState& d = orv_debug();
  std::lock_guard<std::recursive_mutex> lock(d.mutex);
  if (d.log_file == platform::kInvalidFile) return false;
  std::string line(sjis_line);
  line += "\r\n";
  platform::file_write(d.log_file, line.data(), static_cast<uint32_t>(line.size()), nullptr);
  return true;
}

}  // namespace

bool error_report(std::string_view sjis_line, ErrorLog log) {
  platform::stderr_line(platform::sjis_to_utf8_lossy(sjis_line));
  return log == ErrorLog::kWrite && error_log_write(sjis_line);
}

bool error_reportf(ErrorLog log, const char* format, ...) {
  char line[kErrorLineMax + 1];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return error_report(std::string_view(line, n < 0 ? 0 : std::min<size_t>(n, kErrorLineMax)), log);
}
