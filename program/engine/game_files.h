// Whole files and folder searches by name for the game program, over the library's file
// exports.
//
// The game program never resolves a file name itself: libOrv.so owns the one listing cache of
// the process (platform/file.h), and every open, test, move, delete and search by name goes
// through its exports (orv.OrvFileOpen, OrvFileExists, ..., see Orv/core/files/file_by_name.h).
// Handles that they return are read, written and closed with platform/file_handle.h. This file
// adds the few compositions that several callers share. Names are Shift-JIS system paths ('\'
// separators). Needs the binding table `orv` filled (after the library is loaded); any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads the whole file into out; false (out empty) when it cannot be opened or read, or is
// larger than max_size bytes. *found_size, when given, is the size of the file opened (-1 when
// none was), so that a caller can tell a file too large from a missing one.
bool game_file_load(std::string_view sjis_path, std::vector<uint8_t>* out,
                    size_t max_size = size_t{1} << 30, int64_t* found_size = nullptr);

// Writes size bytes to the file through a temporary file beside it ("<name>.tmp<pid>") that is
// flushed and renamed into place, so a failure never leaves a half-written file. True only when
// every byte reached the disk.
bool game_file_save(std::string_view sjis_path, const void* data, size_t size);

// The entries that a FindFirstFile pattern finds (OrvFileFind), sorted by name bytes.
struct FoundFile {
  std::string name;  // Shift-JIS
  bool is_folder = false;
};
std::vector<FoundFile> game_files_find(std::string_view sjis_pattern);

// Deletes the temporary files that game_file_save of a killed run left in a folder: the files
// named "<name>.tmp<pid>", <name> not empty and <pid> the digits of a process id other than this
// one's. Nothing else is touched. Returns how many were deleted.
int game_files_remove_stale_temporaries(std::string_view sjis_folder);

// The first of "<base>", "<base>.1", "<base>.2", ... that names neither a file nor a folder: where
// something is kept aside without replacing what an earlier run kept there. Empty when the
// first 10,000 are all taken.
std::string game_file_free_name(std::string_view sjis_base);

// Keeps a damaged file's bytes beside it as "<name>.bad" (".bad.1", ".bad.2", ... when an
// earlier one is there: each is kept) before the file is written anew. Returns what an error
// line says about it: "the original is kept as <path>", or that it could not be kept.
std::string game_file_keep_aside(std::string_view sjis_path, const std::vector<uint8_t>& bytes);
// The same for a file that is not read (too large, or unreadable): it is renamed to the free
// "<name>.bad..." name, which keeps it whole and never replaces an earlier one. Returns the
// same words as game_file_keep_aside.
std::string game_file_move_aside(std::string_view sjis_path);

// Reads a data file whole as OrvFileCreate finds it (search folders, loose or in an archive).
// Returns 0 read, 1 not found, 3 read failed (data then holds what was read).
int read_data_file(const char* name, std::string* data);

// What a path names (FindFirstFileA on it, so wildcards work): 0 nothing, 1 a file, 2 a folder.
// With wildcards the first match in name order decides.
int32_t path_kind(const char* path);

// The UTF-8 path the file system uses for the name (OrvFileNativePath); empty when the name is
// not valid Shift-JIS.
std::string game_file_native_path(std::string_view sjis_path);

// The file's path as the player sees it, for error lines (which are Shift-JIS until they are
// written out): the file system's real path with '/' separators, characters beyond Shift-JIS
// kept as the escapes that the output turns back. The name as given when it cannot be placed.
std::string game_file_shown_path(std::string_view sjis_path);

}  // namespace engine
