/*
 * Turns the library's file search (the `orv` binding table) into error-line text: the search
 * folders joined in order, a not-found line built on them, and a lookup that tells a loose file
 * from an archive member.
 */
#include "engine/data_search.h"

#include "engine/game_files.h"
#include "engine/orv_api.h"

namespace engine {

std::string search_folders_shown() {
  std::string folders;
  char folder[1024];
  // Asks for folder 0, 1, 2 and so on until the export reports none. Without the export the loop
  // never runs and the result is "(none)".
  for (int32_t i = 0; orv.OrvSystemPathGet && orv.OrvSystemPathGet(i, folder, sizeof folder); ++i) {
    folders += (folders.empty() ? "" : ", ") + game_file_shown_path(folder);
  }
  return folders.empty() ? "(none)" : folders;
}

std::string not_found_line(const char* what, const std::string& name,
                           const std::vector<std::string>& extensions) {
  std::string tried;
  for (const std::string& extension : extensions) tried += (tried.empty() ? "" : ", ") + extension;
  return std::string("  no ") + what + " " + name + " with " + tried +
         ", loose or in the folder's .pac archive, in " + search_folders_shown();
}

bool data_file_found(const std::string& name, std::string* where) {
  char full[4096];
  if (!orv.OrvFileGetFullPath || !orv.OrvFileGetFullPath(full, sizeof full, name.c_str())) {
    return false;
  }
  if (!where) return true;
  const std::string shown = game_file_shown_path(full);
  // A resolved path that is no loose file is read as a member of the archive named after its
  // folder: "data/bg/a.bmp" gives "in data/bg.pac".
  if (orv.OrvFileExists(full)) {
    *where = "at " + shown;
  } else {
    // '/' is never the second byte of a Shift-JIS character: the last one ends the folder.
    const size_t cut = shown.rfind('/');
    *where = "in " + (cut == std::string::npos ? std::string(".") : shown.substr(0, cut)) + ".pac";
  }
  return true;
}

}  // namespace engine
