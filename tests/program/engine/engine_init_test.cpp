// engine_init against script files in a folder: what it refuses and the line it logs, with the
// library's file lookup and render list faked where a fault must be made to happen.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Orv/core/files/file_access.h"
#include "engine/formats/graphic_dat.h"
#include "engine/orv_api.h"
#include "engine/orv_static_bind.h"
#include "engine/script_files.h"
#include "engine/vm_log.h"
#include "game_state.h"
#include "platform/file.h"
#include "support/temp_dir.h"
#include "vmasm/assembler.h"

namespace {

decltype(OrvApi::OrvFileCreate) g_real_file_create;

class EngineInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::orv_static_bind();
    engine::set_log_sink(&EngineInitTest::capture, this);
    vmasm::ScriptFiles files;
    std::string error;
    ASSERT_TRUE(vmasm::assemble("start:\n  end\n", &files, &error)) << error;
    testsupport::write_file(dir_ / "Script.src", files.script);
    testsupport::write_file(dir_ / "File.dat", files.file);
    testsupport::write_file(dir_ / "Text.dat", files.text);
    testsupport::write_file(dir_ / "Mem.dat", files.mem);
    testsupport::write_file(dir_ / "Point.dat", files.point);
    ASSERT_TRUE(file_set_base_folder(dir_.path().c_str()));
    saved_ = orv;
    g_real_file_create = orv.OrvFileCreate;
  }
  void TearDown() override {
    engine::engine_shutdown(gs_->vm);
    // The read marks belong to the game task, which frees them after the engine.
    engine::VmContext& vm = gs_->vm;
    if (vm.seen.lpTextRead) orv.OrvMemoryFree(vm.seen.lpTextRead);
    if (vm.seen.lpFileSeen) orv.OrvMemoryFree(vm.seen.lpFileSeen);
    orv = saved_;
    file_set_base_folder("");
    engine::set_log_sink(nullptr, nullptr);
  }

  bool logged(const std::string& text) const {
    for (const auto& [key, line] : logs_) {
      if (key == 0 && line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir dir_;
  std::unique_ptr<engine::GameState> gs_ = std::make_unique<engine::GameState>();
  std::vector<std::pair<int, std::string>> logs_;
  OrvApi saved_;

 private:
  static void capture(int key, const char* line, void* self) {
    static_cast<EngineInitTest*>(self)->logs_.emplace_back(key, line);
  }
};

// The debug windows watch the memories and the stack pointers from the start, and let them go
// with the engine (the game task's data block goes after it).
struct Watch {
  int32_t* const* array;
  int32_t rows;
};
inline std::map<int32_t, Watch> g_watches;
inline const int32_t* g_ebp = nullptr;
inline const int32_t* g_esp = nullptr;

TEST_F(EngineInitTest, DebugWindowsWatchTheMemoriesWhileTheEngineRuns) {
  g_watches.clear();
  orv.OrvDebugSetData = [](int32_t key, int32_t* const* array, int32_t rows) -> int32_t {
    g_watches[key] = {array, rows};
    return 0;
  };
  orv.OrvDebugSetEBP = [](const int32_t* value) -> int32_t {
    g_ebp = value;
    return 0;
  };
  orv.OrvDebugSetESP = [](const int32_t* value) -> int32_t {
    g_esp = value;
    return 0;
  };
  engine::VmContext& vm = gs_->vm;
  ASSERT_EQ(engine::engine_init(vm), 0u);
  vm.userMem[1023] = 11;
  vm.tempMem[255] = 13;
  vm.sysMem[1023] = 12;
  vm.frame.dwEbp = 7;
  vm.frame.dwEsp = 9;
  struct Expected {
    int32_t key;
    int32_t rows;
    int32_t last;  // the window's last row
  };
  for (const Expected& e :
       {Expected{11, 1024, 11}, Expected{12, 1024, 12}, Expected{13, 256, 13}}) {
    SCOPED_TRACE(e.key);
    ASSERT_EQ(g_watches.count(e.key), 1u);
    const Watch& w = g_watches[e.key];
    ASSERT_NE(w.array, nullptr);
    EXPECT_EQ(w.rows, e.rows);
    EXPECT_EQ((*w.array)[e.rows - 1], e.last);
  }
  ASSERT_NE(g_ebp, nullptr);
  ASSERT_NE(g_esp, nullptr);
  EXPECT_EQ(*g_ebp, 7);
  EXPECT_EQ(*g_esp, 9);

  engine::engine_shutdown(vm);
  for (int32_t key : {11, 12, 13}) {
    EXPECT_EQ(g_watches[key].array, nullptr) << key;
    EXPECT_EQ(g_watches[key].rows, 0) << key;
  }
  EXPECT_EQ(g_ebp, nullptr);
  EXPECT_EQ(g_esp, nullptr);
}

TEST_F(EngineInitTest, LoadsAWholeScript) {
  EXPECT_EQ(engine::engine_init(gs_->vm), 0u);
  EXPECT_NE(gs_->vm.hRender, 0u);
  EXPECT_TRUE(logs_.empty() || !logged("error"));
}

// A Script.src that reads short is no script: running the half that arrived would run into
// zeros where the code should be.
TEST_F(EngineInitTest, AScriptThatReadsShortIsRefused) {
  orv.OrvFileCreate = [](const char* name, FileRange* range) {
    const OrvFileHandle file = g_real_file_create(name, range);
    if (file != kOrvInvalidFile && std::string(name) == "Script.src") range->size += 64;
    return file;
  };
  EXPECT_NE(engine::engine_init(gs_->vm), 0u);
  EXPECT_TRUE(logged("script load error"));
}

TEST_F(EngineInitTest, AFailedRenderListIsRefused) {
  orv.OrvRenderInit = []() -> OrvHandle { return 0; };
  EXPECT_NE(engine::engine_init(gs_->vm), 0u);
  EXPECT_TRUE(logged("render init error"));
}

// graphic.dat is read at start: a file too short for its index counts as missing and is named
// in the log; a whole one answers lookups until shutdown.
TEST_F(EngineInitTest, GraphicDatShorterThanItsIndexIsMissing) {
  testsupport::write_file(dir_ / "graphic.dat", std::string(2055, '\0'));
  EXPECT_EQ(engine::engine_init(gs_->vm), 0u);
  EXPECT_TRUE(logged("graphic.dat: the file is 2055 bytes"));
  EXPECT_FALSE(engine::machine(gs_->vm).graphicDat.loaded());
  engine::engine_shutdown(gs_->vm);
  logs_.clear();
  std::string bytes(2056 + 132, '\0');
  bytes[16 + 'A' * 8] = 1;
  bytes.replace(2056, 2, "AB");
  bytes[2056 + 32] = 1;  // flags
  testsupport::write_file(dir_ / "graphic.dat", bytes);
  EXPECT_EQ(engine::engine_init(gs_->vm), 0u);
  EXPECT_FALSE(logged("graphic.dat"));
  char name[32];
  layers::graphic_name_field("AB", name);
  layers::GraphicInfo info;
  EXPECT_TRUE(engine::machine(gs_->vm).graphicDat.find(name, &info));
  engine::engine_shutdown(gs_->vm);
  EXPECT_FALSE(engine::machine(gs_->vm).graphicDat.loaded());
}

}  // namespace
