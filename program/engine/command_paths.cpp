/*
 * Keeps the program and save folders as process-wide strings. An empty program folder is filled on
 * first read from the executable's folder, converted to Shift-JIS with '\' separators, and an
 * empty save folder reads as the program folder.
 */
#include "engine/command_paths.h"

#include "platform/program_path.h"
#include "platform/sjis.h"

namespace engine {

namespace {

// The process's: set from the start-up files before the game's record exists.
std::string g_program_folder;
std::string g_save_folder;

std::string default_program_folder() {
  std::string sjis = platform::utf8_to_sjis_path(platform::program_folder_utf8());
  for (char& c : sjis) {
    if (c == '/') c = '\\';
  }
  return sjis;
}

}  // namespace

const std::string& command_program_folder() {
  // Empty means unset, so setting it to empty rebuilds the default on the next read.
  if (g_program_folder.empty()) g_program_folder = default_program_folder();
  return g_program_folder;
}

const std::string& command_save_folder() {
  return g_save_folder.empty() ? command_program_folder() : g_save_folder;
}

void set_command_program_folder(const std::string& sjis_folder) {
  g_program_folder = sjis_folder;
}
void set_command_save_folder(const std::string& sjis_folder) {
  g_save_folder = sjis_folder;
}

std::string command_path(const std::string& sjis_name) {
  return sjis_name;
}

}  // namespace engine
