#include "pacpack/pac_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "Orv/core/files/pac_format.h"
#include "cli/tool_files.h"
#include "platform/sjis.h"

namespace pacpack {
namespace {

struct Keyed {
  uint8_t key[pac::kNameSize];
  const Member* member;
};

bool key_less(const Keyed& a, const Keyed& b) {
  return std::memcmp(a.key, b.key, pac::kNameSize) < 0;
}

}  // namespace

bool build_archive(const std::vector<Member>& members, std::string* out, std::string* error) {
  std::vector<Keyed> entries;
  entries.reserve(members.size());
  for (const Member& m : members) {
    std::string stored = pac::normalize_name(m.name.c_str());
    if (stored.empty()) {
      *error = "cannot store \"" + m.name + "\": its file name is empty or too long";
      return false;
    }
    if (static_cast<uint8_t>(stored[0]) == 0xFF) {
      *error = "cannot store \"" + m.name + "\": a name may not begin with byte 255";
      return false;
    }
    Keyed k;
    pac::name_key(stored, k.key);
    k.member = &m;
    entries.push_back(k);
  }
  std::sort(entries.begin(), entries.end(), key_less);
  for (size_t i = 1; i < entries.size(); ++i) {
    if (std::memcmp(entries[i - 1].key, entries[i].key, pac::kNameSize) == 0) {
      *error = "\"" + entries[i - 1].member->name + "\" and \"" + entries[i].member->name +
               "\" agree on the 32 bytes the archive keeps of a name";
      return false;
    }
  }

  const uint64_t directory_end = pac::kDirectoryStart + uint64_t{pac::kEntrySize} * entries.size();
  uint64_t total = directory_end;
  for (const Keyed& k : entries) total += k.member->data.size();
  if (total > UINT32_MAX) {
    *error = "the archive would pass 4 GiB, which its 32-bit offsets cannot address";
    return false;
  }

  // Buckets of first bytes that no name has stay empty (entry 0, none).
  pac::Bucket buckets[pac::kBucketCount] = {};
  for (size_t i = 0; i < entries.size();) {
    const uint8_t first_byte = entries[i].key[0];
    size_t j = i;
    while (j < entries.size() && entries[j].key[0] == first_byte) ++j;
    buckets[first_byte] = {static_cast<int32_t>(i), static_cast<uint32_t>(j - i)};
    i = j;
  }
  std::vector<uint8_t> directory;
  directory.reserve(static_cast<size_t>(directory_end));
  codec::ByteWriter w(&directory);
  // Header: a tag and the number of entries, for people reading a dump; the library skips it.
  w.bytes("PAC", 4);
  w.u32(static_cast<uint32_t>(entries.size()));
  w.zeros(pac::kHeaderSize - 8);
  for (pac::Bucket& b : buckets) sync(w, b);
  uint32_t offset = static_cast<uint32_t>(directory_end);
  for (const Keyed& k : entries) {
    pac::Entry e{};
    std::memcpy(e.key, k.key, pac::kNameSize);
    e.size = static_cast<uint32_t>(k.member->data.size());
    e.offset = offset;
    sync(w, e);
    offset += e.size;
  }
  out->reserve(static_cast<size_t>(total));
  out->assign(directory.begin(), directory.end());
  for (const Keyed& k : entries) out->append(k.member->data);
  return true;
}

bool pack_folder(const std::string& folder, const std::string& archive,
                 std::vector<PackedFile>* packed, std::vector<std::string>* left_out,
                 std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<Member> members;
  std::vector<PackedFile> files;
  // The archive may lie in the folder it packs (under any name, or linked there): an older
  // archive packed into the new one would carry every file twice and grow at each run. It is
  // known by its identity, and in the folder itself by its name too: another run may rename a
  // new archive there while this one reads the folder, a file this run has never seen. The
  // archive's own temporary is made only after the folder is read.
  struct stat archive_stat;
  const bool archive_there = stat(archive.c_str(), &archive_stat) == 0;
  const fs::path archive_path = fs::weakly_canonical(archive, ec);
  const std::string archive_name = !ec && fs::equivalent(archive_path.parent_path(), folder, ec)
                                       ? archive_path.filename().string()
                                       : std::string();
  fs::directory_iterator it(folder, ec);
  if (ec) {
    *error = folder + ": " + ec.message();
    return false;
  }
  for (const fs::directory_entry& e : it) {
    const std::string path = e.path().string();
    std::string utf8 = e.path().filename().string();
    // A run beside this one, of pacpack or of another tool writing here, has its temporary in
    // the folder until it renames it, and a killed run leaves one: never a file of the game.
    if (toolcli::is_temporary_name(utf8)) {
      left_out->push_back(path + ": it is named as a tool's temporary file");
      continue;
    }
    struct stat member_stat;
    if (stat(path.c_str(), &member_stat) != 0) {
      const int reason = errno;
      struct stat link_stat;
      if (reason == ENOENT || reason == ENOTDIR) {
        const bool link = lstat(path.c_str(), &link_stat) == 0 && S_ISLNK(link_stat.st_mode);
        left_out->push_back(path + (link ? ": it is a symbolic link to nothing"
                                         : ": it was removed while the folder was read"));
        continue;
      }
      *error = "cannot read " + path + ": " + std::strerror(reason);
      return false;
    }
    if (S_ISDIR(member_stat.st_mode)) continue;
    if (!S_ISREG(member_stat.st_mode)) {
      left_out->push_back(path + ": " + toolcli::not_a_file(member_stat.st_mode));
      continue;
    }
    if (utf8 == archive_name || (archive_there && member_stat.st_dev == archive_stat.st_dev &&
                                 member_stat.st_ino == archive_stat.st_ino)) {
      continue;
    }
    Member m;
    if (!platform::utf8_to_sjis(utf8, m.name)) {
      *error = path + ": the name has no Shift-JIS form";
      return false;
    }
    if (!toolcli::read_regular_file(path, &m.data, error)) return false;
    files.push_back({utf8, m.data.size()});
    members.push_back(std::move(m));
  }
  // In the order of the names, as the packed files are listed, not as the folder happens to
  // hold them.
  std::sort(left_out->begin(), left_out->end());
  std::string bytes;
  if (!build_archive(members, &bytes, error)) {
    *error = archive + ": " + *error;
    return false;
  }
  if (!toolcli::write_output(archive, bytes, error)) return false;
  std::sort(files.begin(), files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.name < b.name; });
  *packed = std::move(files);
  return true;
}

}  // namespace pacpack
