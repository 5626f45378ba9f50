/*
 * Encodes and decodes the program's own files, and manages the save folder and the archive list.
 * Each stored record has one sync template whose field order is its layout on disk. The same
 * template drives a codec::ByteWriter in the encoders and a codec::ByteReader in the decoders, so
 * reading and writing follow one field list. system.dat is a format number, a fixed part and two
 * counted blocks; access.dat is scrambled 33-byte records; config.dat is nine words. The archive
 * functions read archive.dat and register search folders, and save_folder_wipe moves the earlier
 * script's saves into a fresh folder.
 */
#include "engine/formats/system_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/formats/startup_info.h"
#include "engine/game_files.h"
#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/sjis.h"
#include "shared/byte_codec.h"
#include "shared/utility.h"
#include "shared/word_scrambler.h"

namespace engine {
namespace {

// One field list per stored record, used for reading and for writing (see shared/byte_codec.h).
template <class IO>
constexpr void sync(IO& io, NameColor& c) {
  // The order of these calls is the order on disk; moving one changes the format for reading and
  // writing at once.
  io.u32(c.bUsed);
  io.u32(c.dwTextColor);
  io.u32(c.dwShadowColor);
  io.u32(c.dwNameLength);
  io.bytes(c.szName);
}

template <class IO>
constexpr void sync(IO& io, SystemSettings& s) {
  io.u32(s.dwScriptStamp);
  io.u32(s.bAllMosaicThumbnail);
  io.u32(s.dwWindowMode);
  io.u32(s.bSkipUnread);
  io.u32(s.bEffectEnable);
  io.u32(s.bAspectPos);
  io.i32(s.nNewestSave);
  io.u32(s.dwAutoSpeed);
  io.u32(s.dwMessageSpeed);
  io.u32(s.dwCursorHideTime);
  io.i32(s.nTextBaseImage);
  io.i32(s.nTextAlpha);
  // Every name colour record follows the twelve words, in array order.
  for (NameColor& c : s.nameColors) sync(io, c);
}
// The build stops here when a field is added or resized without updating kSystemSettingsBytes,
// which the fixed offsets of system.dat are derived from.
static_assert(codec::stored_size<SystemSettings>([](auto& io, auto& r) { sync(io, r); }) ==
              kSystemSettingsBytes);

// The fixed part after the format number; the two read-mark blocks follow it.
template <class IO>
void sync(IO& io, SystemDatImage& image) {
  // This record has no size check like the others, because the last two blocks carry their own
  // lengths and so the total depends on the data.
  sync(io, image.settings);
  io.bytes(image.sound);
  io.u32s(image.sysMem, kSystemMemoryCells);
  io.sized_bytes(image.textRead);
  io.sized_bytes(image.fileSeen);
}

// The nine words of config.dat.
template <class IO>
constexpr void sync(IO& io, StartParams& p) {
  io.i32(p.window_x);
  io.i32(p.window_y);
  io.i32(p.client_width);
  io.i32(p.client_height);
  io.u32(p.display_flags);
  io.i32(p.adapter);
  io.i32(p.aspect_mode);
  io.i32(p.wait_mode);
  io.i32(p.movie_format);
}
static_assert(codec::stored_size<StartParams>([](auto& io, auto& r) { sync(io, r); }) ==
              kConfigDatBytes);

template <class IO>
constexpr void sync(IO& io, EntryName& e) {
  io.bytes(e.name);
  io.u8(e.flag);
}
static_assert(codec::stored_size<EntryName>([](auto& io, auto& r) { sync(io, r); }) ==
              kEntryNameBytes);

// The folders that a wipe keeps the earlier script's saves in: "old_saves_1", "old_saves_2", ...
constexpr char kWipeFolder[] = "old_saves_";

// Case-sensitive; a tail longer than the name gives false before the offset is computed, so the
// subtraction cannot go below zero.
bool ends_with(const std::string& name, const char* tail) {
  const size_t n = std::strlen(tail);
  return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
}

}  // namespace

std::vector<uint8_t> system_dat_encode(const SystemDatImage& image) {
  std::vector<uint8_t> out;
  // Only a capacity hint: a wrong guess costs a reallocation, not a wrong file.
  out.reserve(kSystemDatFixedBytes + 8 + image.textRead.size() + image.fileSeen.size());
  codec::ByteWriter w(&out);
  // The format number is written here and not in sync; the decoder only skips these two bytes.
  w.u16(kSystemDatFormat);
  sync(w, const_cast<SystemDatImage&>(image));  // a writer only reads the fields
  return out;
}

bool system_dat_decode(const uint8_t* data, size_t size, SystemDatImage* image,
                       std::string* error) {
  // Rejects only a file too short for the fixed part plus four bytes; a short tail beyond that is
  // caught by the reader's failed state below.
  if (size < kSystemDatFixedBytes + 4) {
    *error = "shorter than its fixed part";
    return false;
  }
  codec::ByteReader r(data, size);
  r.skip(2);  // the format number
  // Fields are read into *image as they come, so after a failure the image may already hold the
  // fields read before it.
  sync(r, *image);
  // A count that runs past the end names a block the file does not hold: taking it would
  // size an allocation from a damaged file.
  if (r.failed()) {
    *error = "read-mark count runs past the end of the file";
    return false;
  }
  return true;
}

std::string save_folder_file(const char* name) {
  const char* folder = startup_info().szSaveFolder;
  // Without a save folder there is nowhere to keep the player's files (never the root).
  if (!folder[0]) return {};
  // Joined with a backslash: a folder "save" and "system.dat" give "save\system.dat".
  return std::string(folder) + "\\" + name;
}

std::string system_dat_path() {
  return save_folder_file("system.dat");
}

std::vector<uint8_t> access_dat_encode(const std::vector<EntryName>& names) {
  std::vector<uint8_t> out;
  out.reserve(names.size() * kEntryNameBytes);
  codec::ByteWriter w(&out);
  // Records go back to back in list order, 33 bytes each, with no count; the scrambling runs over
  // the whole buffer once every record is in.
  for (const EntryName& e : names) sync(w, const_cast<EntryName&>(e));
  scramble_words(out.data(), out.size());
  return out;
}

std::vector<EntryName> access_dat_decode(const uint8_t* data, size_t size) {
  // Unscrambles a copy, so the caller's bytes stay as read.
  std::vector<uint8_t> bytes(data, data + size);
  unscramble_words(bytes.data(), bytes.size());
  // Whole records only: 70 bytes give 2 records, and the last 4 bytes are never read.
  std::vector<EntryName> names(size / kEntryNameBytes);
  codec::ByteReader r(bytes.data(), bytes.size());
  for (EntryName& e : names) sync(r, e);
  return names;
}

void config_dat_encode(const StartParams& p, uint8_t out[kConfigDatBytes]) {
  std::vector<uint8_t> bytes;
  codec::ByteWriter w(&bytes);
  sync(w, const_cast<StartParams&>(p));
  // The growing buffer is copied out in its first 36 bytes; the static_assert on StartParams
  // ensures the nine words fill exactly that.
  std::memcpy(out, bytes.data(), kConfigDatBytes);
}

bool config_dat_decode(const uint8_t* data, size_t size, StartParams* p) {
  if (size < kConfigDatBytes) return false;
  codec::ByteReader r(data, kConfigDatBytes);
  sync(r, *p);
  return true;
}

uint32_t config_dat_write_default(const std::string& path, StartParams* params) {
  int32_t pos[2] = {0, 0};
  // Centres a window of the current client size; the position is stored into *params, so the
  // caller also sees the centred window.
  orv.OrvWindowGetPosCenter(pos, params->client_width, params->client_height);
  params->window_x = pos[0];
  params->window_y = pos[1];
  StartParams written = *params;
  // Only the written copy gets movie format 1; *params keeps its own value.
  written.movie_format = 1;
  uint8_t bytes[kConfigDatBytes];
  config_dat_encode(written, bytes);
  return game_file_save(path, bytes, sizeof bytes) ? 1 : 0;
}

uint32_t config_dat_save(const std::string& path, const StartParams& params) {
  StartParams written = params;
  written.display_flags |= 8;  // a /DIB start does not carry over to the next start
  uint8_t bytes[kConfigDatBytes];
  config_dat_encode(written, bytes);
  return game_file_save(path, bytes, sizeof bytes) ? 1 : 0;
}

bool archive_field_names(std::string_view text, int32_t n, std::vector<std::string>* names) {
  names->clear();
  // Cuts the text at its first zero byte, so a NUL inside archive.dat ends the text there.
  const std::string source(text.data(), strnlen(text.data(), text.size()));
  char field[260];
  // A zero return from str_get_field means there is no field n; the field is cut to the 260-byte
  // buffer.
  if (str_get_field(field, sizeof field, source.c_str(), n, ',') == 0) return false;
  // Removes CR, LF, blank and TAB throughout the field, so "a | b\r\n" becomes "a|b".
  str_remove_chars(field, "\r\n \t", static_cast<uint32_t>(std::strlen(field)), 4);
  char name[260];
  // Walks the '|'-separated names until str_get_field returns 0; "a||b" yields a and b, the empty
  // middle name being skipped.
  for (int32_t i = 0; str_get_field(name, sizeof name, field, i, '|') != 0; ++i) {
    if (name[0]) names->push_back(name);
  }
  return true;
}

bool archive_list_read(int32_t n, std::vector<std::string>* names, ArchiveListFault* fault) {
  names->clear();
  // Every failure in this function goes through here, so a false return always leaves *fault with
  // a box text, a shown path and a reason.
  auto fail = [fault](const char* box, const std::string& path, const std::string& reason) {
    *fault = ArchiveListFault{box, game_file_shown_path(path), reason};
    return false;
  };
  const std::string base = orv.OrvGetFilePath();  // the base folder: the program folder
  std::vector<uint8_t> bytes;
  std::string path;
  // data is tried before csv, and the first existing file wins; when neither exists, path stays
  // empty.
  for (const char* folder : {"data", "csv"}) {
    const std::string candidate = base + "\\" + folder + "\\archive.dat";
    if (orv.OrvFileExists(candidate.c_str())) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    // The reported path is the data one, although csv was also tried.
    return fail("ArchiveData Fail", base + "\\data\\archive.dat",
                "not found (nor csv/archive.dat): the game does not know where its files are");
  }
  // 1 << 20 is the 1 MiB cap named in the reason.
  if (!game_file_load(path, &bytes, 1 << 20)) {
    return fail("ArchiveData Read Fail", path, "cannot be read, or is larger than 1 MiB");
  }
  if (!archive_field_names(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), n, names)) {
    char reason[64];
    std::snprintf(reason, sizeof reason, "has no field %d (fields are separated by commas)", n);
    return fail("ArchiveData Read Fail", path, reason);
  }
  return true;
}

uint32_t archive_list_load(int32_t n, bool report) {
  // The data folder is registered before archive.dat is read, so it stays registered even when
  // loading fails and 0 is returned.
  orv.OrvSystemPathSet("data");
  std::vector<std::string> names;
  ArchiveListFault fault;
  if (!archive_list_read(n, &names, &fault)) {
    // A quiet look returns 0 with nothing logged or shown.
    if (!report) return 0;
    vm_error_log("%s: %s", fault.path.c_str(), fault.reason.c_str());
    platform::message_box(fault.box, "error", platform::kMbIconExclamation | platform::kMbTopMost);
    return 0;
  }
  // Names are registered in the order they appear in the field.
  for (const std::string& name : names) orv.OrvSystemPathSet(name.c_str());
  return 1;
}

uint32_t save_folder_wipe() {
  const std::string folder = startup_info().szSaveFolder;
  // A missing save folder cannot be listed: 0 is returned and nothing is touched.
  if (!orv.OrvFileFolderExists(folder.c_str())) return 0;
  std::vector<std::string> names;
  for (const FoundFile& e : game_files_find(folder + "\\*")) {
    // Only files are taken; every folder entry is passed over, earlier old_saves_N folders
    // included.
    if (e.is_folder || !(ends_with(e.name, ".dat") || ends_with(e.name, ".jpg"))) continue;
    names.push_back(e.name);
  }
  // Nothing to move: success, and no folder is made.
  if (names.empty()) return 1;
  // A folder of its own, never one an earlier wipe made: making it fails when the name is taken.
  std::string kept;
  // Tries old_saves_1 up to old_saves_9999 and uses the first that can be made, so with
  // old_saves_1 and old_saves_2 present the files go to old_saves_3.
  for (int n = 1; n < 10000 && kept.empty(); ++n) {
    const std::string candidate = folder + "\\" + kWipeFolder + std::to_string(n);
    if (orv.OrvFileMakeFolder(candidate.c_str())) kept = candidate;
  }
  if (kept.empty()) {
    vm_error_log("%s: no folder could be made to keep the saves of the earlier script in",
                 game_file_shown_path(folder).c_str());
    return 0;
  }
  // A failed move is logged and the loop goes on; files already moved stay in the new folder.
  int moved = 0;
  for (const std::string& name : names) {
    const std::string from = folder + "\\" + name;
    if (orv.OrvFileMove(from.c_str(), (kept + "\\" + name).c_str())) {
      ++moved;
    } else {
      vm_error_log("%s: could not be moved to %s", game_file_shown_path(from).c_str(),
                   game_file_shown_path(kept).c_str());
    }
  }
  vm_error_log("the script has changed: %d file(s) of the earlier script's saves were moved to %s",
               moved, game_file_shown_path(kept).c_str());
  // savesMovedTo is set only when at least one file moved, so a wipe whose moves all failed leaves
  // it as it was.
  if (moved) startup_settings().savesMovedTo = kept;
  return 1;
}

}  // namespace engine
