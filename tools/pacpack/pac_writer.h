// Writing .pac archives exactly as the library reads them: the bucket table, the directory of
// 40-byte entries sorted by their upper-cased 32-byte name keys, then the members' data.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pacpack {

struct Member {
  std::string name;  // Shift-JIS; only its file-name part is stored, upper-cased
  std::string data;
};

// Builds the archive's bytes into *out. False with *error for a member whose stored name is
// empty or begins with byte 255, two members whose stored names agree on their first 32
// bytes, or an archive that would pass 4 GiB.
bool build_archive(const std::vector<Member>& members, std::string* out, std::string* error);

// What went into an archive, for the packer to show: each member's name as it lies on disk
// (UTF-8) and its size, in the order of the names.
struct PackedFile {
  std::string name;
  size_t size;
};

// Packs every regular file of a folder into an archive, which is replaced whole or not at all
// (cli/tool_files.h). Not packed: subfolders, the archive itself when it lies there, and a
// regular file of the archive's name there, whichever file it is, without a word; a file named
// as a tool's temporary (toolcli::is_temporary_name), its own run's or another's, a symbolic link
// to nothing, a FIFO, a device and a socket, each put in *left_out as "PATH: REASON" ("it is a
// FIFO, not a file"), in the order of the paths. Paths are UTF-8
// file-system paths; names on disk are stored in Shift-JIS. An empty folder makes an empty archive.
// Fills *packed on success; false with *error on failure.
bool pack_folder(const std::string& folder, const std::string& archive,
                 std::vector<PackedFile>* packed, std::vector<std::string>* left_out,
                 std::string* error);

}  // namespace pacpack
