// Where data files are looked for and found, told in error lines.
//
// A failed load says what was tried where, so that a game's maker can see whether the name, the
// extension, the place or the file itself is wrong. Names are Shift-JIS; the folders and paths
// these give are Shift-JIS as the player sees them, with '/' separators (game_file_shown_path).
// Needs the binding table `orv` filled; any thread.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The search folders in the order the search tries them (OrvSystemPathGet), joined by ", ";
// "(none)" when there is none.
std::string search_folders_shown();

// The line that follows a load error when no form of name is there: "  no WHAT NAME with .a,
// .b, loose or in the folder's .pac archive, in FOLDERS".
std::string not_found_line(const char* what, const std::string& name,
                           const std::vector<std::string>& extensions);

// Whether the search folders hold the data file `name`, loose or in a folder's archive
// (OrvFileGetFullPath, the search every data file's open makes). When found and `where` is
// given, it receives "at PATH" for a loose file or "in FOLDER.pac" for an archive's member.
// False without the library's search export.
bool data_file_found(const std::string& name, std::string* where = nullptr);

}  // namespace engine
