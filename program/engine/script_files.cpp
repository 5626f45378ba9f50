/*
 * Loads the script code and its four tables (File.dat, Text.dat, Mem.dat, Point.dat) into copies
 * allocated through the library, then brings the engine up and down. engine_init reads the files,
 * makes the save buffers and resets the machine. It then creates the render handle, the return
 * stack and the data-file list in that order, stopping at the first failure, where fail logs, ends
 * the program and sets the failure result. engine_shutdown releases the subsystems through the
 * neighbour table and then the buffers, lists, code, render handle and tables. Each reader of a
 * Script.src image checks its header through script_header_accepted.
 */
#include "engine/script_files.h"

#include "engine/decoded_code.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/formats/graphic_dat.h"
#include "engine/game_files.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "shared/word_scrambler.h"

namespace engine {

namespace {

// The value engine_init returns for every failure.
constexpr uint32_t kFailure = 0x80004005u;

// A size of 0 skips the copy; the block is whatever the allocator returned, possibly null.
uint8_t* copy_block(const uint8_t* data, uint32_t size) {
  auto* block = static_cast<uint8_t*>(orv.OrvMemoryAlloc(size, 0));
  if (block && size) std::memcpy(block, data, size);
  return block;
}

void unscramble_table(uint8_t* image, uint32_t size) {
  // Only a table whose first byte is '$' and which has bytes past its header is unscrambled, in
  // place; others stay as read.
  if (size > kTableHeaderBytes && image[0] == '$') {
    unscramble_words(image + kTableHeaderBytes, size - kTableHeaderBytes);
  }
}

// The old image is freed before the copy, so on failure the table is left null with size 0 and the
// error is logged.
bool load_table(uint8_t** image, uint32_t* size, const ScriptFileBytes::Span& span,
                const char* error) {
  if (*image) orv.OrvMemoryFree(*image);
  *image = copy_block(span.data, span.size);
  *size = *image ? span.size : 0;
  if (!*image) {
    vm_log(kLogMain, "%s", error);
    return false;
  }
  unscramble_table(*image, *size);
  return true;
}

void free_block(uint8_t** block) {
  if (*block) orv.OrvMemoryFree(*block);
  *block = nullptr;
}

// Always returns false so a caller can assign it to its success flag.
bool fail(VmContext&, const char* message, uint32_t* result) {
  vm_log(kLogMain, "%s", message);
  orv_end_program();
  *result = kFailure;
  return false;
}

}  // namespace

// These fail to compile if a field list no longer covers exactly the byte count the header
// constant gives.
static_assert(codec::stored_size<ScriptHeader>([](auto& io, auto& h) { sync(io, h); }) ==
              kScriptHeaderBytes);
static_assert(codec::stored_size<TableHeader>([](auto& io, auto& h) { sync(io, h); }) ==
              kTableHeaderBytes);

bool script_header_read(const uint8_t* data, size_t size, ScriptHeader* header) {
  codec::ByteReader r(data, size);
  sync(r, *header);
  return !r.failed();
}

bool script_header_accepted(const uint8_t* data, size_t size, ScriptHeader* header) {
  ScriptHeader own;
  // A caller that passes no header gets a local one that only the magic check uses.
  ScriptHeader& h = header ? *header : own;
  return script_header_read(data, size, &h) && h.magic == kScriptMagic;
}

void script_damaged_log(size_t size) {
  vm_error_log("Script.src: damaged (%zu bytes, no script header)", size);
}

StampRead script_stamp_read(uint32_t* stamp, size_t* size) {
  std::string script;
  if (read_data_file("Script.src", &script) != 0) return StampRead::kMissing;
  // The size is reported even when the header then proves damaged; the stamp is set only on kRead.
  if (size) *size = script.size();
  ScriptHeader header;
  if (!script_header_accepted(reinterpret_cast<const uint8_t*>(script.data()), script.size(),
                              &header)) {
    return StampRead::kDamaged;
  }
  *stamp = header.stamp;
  return StampRead::kRead;
}

bool table_header_read(const uint8_t* data, size_t size, TableHeader* header) {
  codec::ByteReader r(data, size);
  sync(r, *header);
  return !r.failed();
}

bool script_files_load(VmContext& vm, const ScriptFileBytes& bytes) {
  Machine& m = machine(vm);
  ScriptRunner& r = m.runner;
  ScriptHeader header;
  // The header is checked before the old code is freed, so a refused script leaves the running
  // code in place.
  if (!script_header_accepted(bytes.script.data, bytes.script.size, &header)) {
    vm_log(kLogMain, "script load error");
    return false;
  }
  decoded_code_free(r);
  if (r.pCode) orv.OrvMemoryFree(r.pCode);
  r.pCode = copy_block(bytes.script.data, bytes.script.size);
  if (!r.pCode) {
    r.dwCodeSize = 0;
    vm_log(kLogMain, "script load error");
    return false;
  }
  r.dwCodeSize = bytes.script.size;
  // Execution starts, and restarts, at the header's entry offset; fetches below dwBase fault.
  r.dwBase = kScriptHeaderBytes;
  r.dwRestartPc = header.entry;
  r.dwPc = header.entry;
  r.bCodeEndSaid = 0;
  ScriptFiles& f = m.files;
  // The && chain stops at the first table that fails, so later tables keep their earlier images,
  // and the decoded code is built only when all four loaded.
  const bool loaded =
      load_table(&f.pFileDat, &f.dwFileDatSize, bytes.file, "filelist load error") &&
      load_table(&f.pTextDat, &f.dwTextDatSize, bytes.text, "textlist load error") &&
      load_table(&f.pMemDat, &f.dwMemDatSize, bytes.mem, "tablelist load error") &&
      load_table(&f.pPointDat, &f.dwPointDatSize, bytes.point, "pointlist load error");
  if (loaded) decoded_code_build(vm);
  return loaded;
}

void script_files_free(VmContext& vm) {
  Machine& m = machine(vm);
  decoded_code_free(m.runner);
  free_block(&m.runner.pCode);
  m.runner.dwCodeSize = 0;
  free_block(&m.files.pPointDat);
  free_block(&m.files.pMemDat);
  free_block(&m.files.pFileDat);
  free_block(&m.files.pTextDat);
  m.files = ScriptFiles{};
}

namespace {

// Reads one file for engine_init; a short read keeps what was read unless whole is asked.
bool read_file(const char* name, uint8_t** data, uint32_t* size, bool whole = false) {
  const int status = orv_file_read_whole(name, data, size);
  // Status 3 passes only when whole is false; any other nonzero status is a failure.
  return status == 0 || (status == 3 && !whole);
}

bool load_files(VmContext& vm, uint32_t* result) {
  struct Named {
    const char* name;
    const char* error;
  };
  const Named names[5] = {{"Script.src", "script load error"},
                          {"File.dat", "filelist load error"},
                          {"Text.dat", "textlist load error"},
                          {"Mem.dat", "tablelist load error"},
                          {"Point.dat", "pointlist load error"}};
  uint8_t* data[5] = {};
  uint32_t sizes[5] = {};
  bool ok = true;
  // The loop ends at the first failure since ok turns false; only Script.src is read whole and
  // header-checked.
  for (int i = 0; i < 5 && ok; ++i) {
    // A table that reads short keeps what it has; the code must arrive whole. Besides the key-0
    // line, the error log names the file and what is wrong with it.
    if (!read_file(names[i].name, &data[i], &sizes[i], i == 0)) {
      vm_error_log("%s: not found or unreadable among the data files", names[i].name);
      ok = fail(vm, names[i].error, result);
    } else if (i == 0 && !script_header_accepted(data[0], sizes[0])) {
      script_damaged_log(sizes[0]);
      ok = fail(vm, names[0].error, result);
    }
  }
  if (ok) {
    ScriptFileBytes bytes{{data[0], sizes[0]},
                          {data[1], sizes[1]},
                          {data[2], sizes[2]},
                          {data[3], sizes[3]},
                          {data[4], sizes[4]}};
    if (!script_files_load(vm, bytes)) {
      orv_end_program();
      *result = kFailure;
      ok = false;
    }
  }
  // script_files_load keeps its own copies, so each buffer read here is freed whether loading
  // worked or not.
  for (uint8_t* block : data) {
    if (block) orv.OrvMemoryFree(block);
  }
  return ok;
}

bool save_buffers_init(VmContext& vm, uint32_t* result) {
  SaveStream& s = machine(vm).save;
  uint32_t width = 0, height = 0;
  game_screen_size(&width, &height);
  s.dwResumePc = 0;
  // The thumbnail is a tenth of the screen each way; for example a 1280 x 720 screen gives 128 x
  // 72 x 4 = 36864 bytes.
  s.dwThumbWidth = width / 10;
  s.dwThumbHeight = height / 10;
  s.bThumbEnabled = 1;
  s.dwThumbSize = s.dwThumbWidth * s.dwThumbHeight * 4;
  s.bSnapValid = 0;
  s.bSavePointLock = 0;
  s.dwPrevRawLength = 0;
  if (save_stream_init(s)) return true;
  // Frees whatever the partial init made before reporting the failure.
  save_stream_free(s);
  return fail(vm, "saveload initialize error", result);
}

// A missing graphic.dat leaves every image on its own name and defaults; a damaged one is
// named in the log and treated as missing.
void graphic_dat_load(VmContext& vm) {
  layers::GraphicDat& graphic_dat = machine(vm).graphicDat;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // Cleared first, so a missing or damaged file leaves no entries from a previous load.
  graphic_dat.clear();
  if (!read_file("graphic.dat", &data, &size)) return;
  // The library buffer is copied into a vector and freed at once, since load is handed a vector by
  // move.
  std::vector<uint8_t> bytes(data, data + size);
  orv.OrvMemoryFree(data);
  std::string error;
  if (!graphic_dat.load(std::move(bytes), &error)) {
    vm_log(kLogMain, "graphic.dat: %s", error.c_str());
  }
}

// The debug windows' views of the memories and the stack pointers (debug mode only shows
// them; registering is harmless otherwise).
constexpr int32_t kWatchUserMemory = 11, kWatchSystemMemory = 12, kWatchTempMemory = 13;

void debug_watch_register(VmContext& vm) {
  Machine& m = machine(vm);
  int32_t** p = m.debugPointers;
  p[0] = reinterpret_cast<int32_t*>(m.userMem);
  p[1] = reinterpret_cast<int32_t*>(m.tempMem);
  p[2] = reinterpret_cast<int32_t*>(m.sysMem);
  p[3] = reinterpret_cast<int32_t*>(&m.frame.dwEbp);
  p[4] = reinterpret_cast<int32_t*>(&m.frame.dwEsp);
  // The library is given the addresses of slots in debugPointers, which live in the machine,
  // rather than of local variables.
  orv.OrvDebugSetData(kWatchUserMemory, &p[0], static_cast<int32_t>(kUserMemoryCells));
  orv.OrvDebugSetData(kWatchTempMemory, &p[1], 256);  // the cells the memory stack keeps
  orv.OrvDebugSetData(kWatchSystemMemory, &p[2], static_cast<int32_t>(kSystemMemoryCells));
  orv.OrvDebugSetEBP(p[3]);
  orv.OrvDebugSetESP(p[4]);
}

// The windows must not read the memories once the game task's data block is gone.
void debug_watch_unregister(VmContext& vm) {
  if (!orv.OrvDebugSetData) return;  // a tool that runs the machine without the library
  for (int32_t key : {kWatchUserMemory, kWatchTempMemory, kWatchSystemMemory}) {
    orv.OrvDebugSetData(key, nullptr, 0);
  }
  orv.OrvDebugSetEBP(nullptr);
  orv.OrvDebugSetESP(nullptr);
  for (int32_t*& pointer : machine(vm).debugPointers) pointer = nullptr;
}

}  // namespace

uint32_t engine_init(VmContext& vm) {
  Machine& m = machine(vm);
  uint32_t result = 0;
  if (!load_files(vm, &result)) return result;
  if (!save_buffers_init(vm, &result)) return result;
  vm_reset(vm);
  graphic_dat_load(vm);
  neighbour_run(neighbours.layers.layers_start, vm);
  m.hRender = orv_render_init();
  // The comma operator runs fail for its logging and result, then returns result.
  if (!m.hRender) return fail(vm, "render init error", &result), result;
  orv_render_set_active(m.hRender);
  m.hReturnStack = orv_list_create();
  if (!m.hReturnStack) return fail(vm, "list create error", &result), result;
  m.hDataFiles = orv_list_create();
  if (!m.hDataFiles) return fail(vm, "saveload initialize error", &result), result;
  neighbour_run(neighbours.text.voice_system_init, vm);
  debug_watch_register(vm);
  // Seen marks kept by an older system.dat may be smaller than the current tables need.
  if (!seen_flags_fit_tables(vm)) vm_log(kLogMain, "seen marks: memory allocate error");
  return 0;
}

void engine_shutdown(VmContext& vm) {
  Machine& m = machine(vm);
  // Unregistered first, before any subsystem or buffer is released.
  debug_watch_unregister(vm);
  neighbour_run(neighbours.text.text_window_free, vm);
  neighbour_run(neighbours.interaction.btn_release_all, vm);
  neighbour_run(neighbours.text.se_release_all, vm);
  neighbour_run(neighbours.text.bgm_release_all, vm);
  neighbour_run(neighbours.text.voice_release_all, vm);
  neighbour_run(neighbours.layers.action_uninit_all, vm);
  neighbour_run(neighbours.layers.layers_clear_all, vm);
  neighbour_run(neighbours.layers.anim_release_all, vm);
  neighbour_run(neighbours.interaction.select_release, vm);
  return_stack_clear(vm);
  neighbour_run(neighbours.interaction.player_name_window_destroy, vm);
  save_stream_free(m.save);
  // Data files are closed before their list is released.
  neighbour_run(neighbours.library.data_files_close_all, vm);
  orv_list_release(m.hDataFiles);
  m.hDataFiles = 0;
  m.graphicDat.clear();
  // The decoded code is freed before the code bytes, as in script_files_free.
  decoded_code_free(m.runner);
  free_block(&m.runner.pCode);
  m.runner.dwCodeSize = 0;
  orv_list_release(m.hReturnStack);
  m.hReturnStack = 0;
  // The render handle is uninitialised only when init made one.
  if (m.hRender) orv_render_uninit(m.hRender);
  m.hRender = 0;
  free_block(&m.files.pPointDat);
  free_block(&m.files.pMemDat);
  free_block(&m.files.pFileDat);
  free_block(&m.files.pTextDat);
  // After the frees, the record is reset so sizes and any other fields return to their defaults.
  m.files = ScriptFiles{};
}

}  // namespace engine
