// Loading a picture by name: the extension rows in order, colour names, and the skip path, where
// scene or history skip makes pixel-less records (from the sprite-info cache first) and opens no
// movie; the two lines of a failed load.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/layers/sprite_loader.h"
#include "program/graphics/layers/layers_fixture.h"

namespace layerstest {
namespace {

// Names the sprite-info cache and the movie loaders know, and what the platform's pool held
// last; the calls go into the recording fake's list.
struct LoaderFakes {
  bool cache_on = false;
  std::vector<std::string> cached;
  std::vector<std::string> movies;  // names with ".mpg"
  char pool[64] = {};
};
LoaderFakes* g_loader = nullptr;

class SpriteLoaderTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    g_loader = &loader_;
    orv.OrvSpriteIsUseSpriteInfoCache = []() -> int32_t { return g_loader->cache_on ? 1 : 0; };
    orv.OrvSpriteInfoCreateFromCache = [](const char* path, int32_t, int32_t,
                                          int32_t) -> OrvHandle {
      g_fake->calls.push_back(std::string("cache ") + path);
      for (const std::string& name : g_loader->cached) {
        if (name == path) return g_fake->add(std::string("cached:") + path, 64, 48);
      }
      return 0;
    };
    orv.OrvMSpriteInfoCreate = [](const char* path, int32_t, int32_t, int32_t) -> OrvHandle {
      g_fake->calls.push_back(std::string("movie info ") + path);
      for (const std::string& name : g_loader->movies) {
        // The record takes the movie's own video size.
        if (name == path) return g_fake->add(std::string("movie info:") + path, 320, 180);
      }
      return 0;
    };
    orv.OrvMSpriteLoad = [](OrvHandle, const char* path, int32_t) -> OrvHandle {
      g_fake->calls.push_back(std::string("movie open ") + path);
      for (const std::string& name : g_loader->movies) {
        if (name == path) return g_fake->add(std::string("movie:") + path, 320, 180);
      }
      return 0;
    };
    orv.OrvGetlpPool = []() -> void* { return g_loader->pool; };
    orv.OrvIsWorkThreadId = []() -> OrvBool { return 0; };
  }
  void TearDown() override {
    g_loader = nullptr;
    LayersTest::TearDown();
  }
  uint32_t load_name(const char* name, int32_t w = 1280, int32_t h = 720) {
    return layers::sprite_load_by_name(vm(), name, w, h, 4999);
  }
  LoaderFakes loader_;
};

TEST_F(SpriteLoaderTest, RowsInOrderAndColourNames) {
  fake().files = {{"CH01.png", {10, 10}}, {"CH01.vkx", {20, 20}}, {"BG.jpg", {30, 30}}};
  EXPECT_EQ(fake().at(load_name("CH01"))->name, "CH01.vkx") << ".vkx comes before .png";
  EXPECT_EQ(fake().at(load_name("BG"))->name, "BG.jpg");
  fake().calls.clear();
  const uint32_t colour = load_name("#80ff0000");
  ASSERT_NE(fake().at(colour), nullptr);
  EXPECT_EQ(fake().at(colour)->w, 1280);
  EXPECT_EQ(fake().at(colour)->h, 720);
  EXPECT_FALSE(fake().at(colour)->pixelless);
  EXPECT_TRUE(
      fake().called("paint " + std::to_string(colour) + " whole " + std::to_string(0x80FF0000u)));
}

// Scene skip and history skip decode nothing; the other skip bits (the toggle, Ctrl) load as
// usual.
TEST_F(SpriteLoaderTest, SkippingMakesPixelLessRecords) {
  fake().files = {{"CH01.png", {10, 12}}};
  for (int skip = 0; skip < 3; ++skip) {
    vm().run.bSceneSkip = skip == 1;
    vm().run.bHistorySkip = skip == 2;
    vm().run.bSkip = skip == 0;
    const FakeSprite* file = fake().at(load_name("CH01"));
    const FakeSprite* colour = fake().at(load_name("#80FF0000"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(file->pixelless, skip != 0) << skip;
    EXPECT_EQ(colour->pixelless, skip != 0) << skip;
    EXPECT_EQ(file->w, 10);
    EXPECT_EQ(file->h, 12) << "the size from the file";
    EXPECT_EQ(colour->w, 1280);
    EXPECT_EQ(colour->h, 720);
  }
}

// With the sprite-info cache on, every row is asked of the cache before any file is looked at;
// what the cache lacks comes from the file headers.
TEST_F(SpriteLoaderTest, WhileSkippingTheCacheIsAskedFirst) {
  vm().run.bSceneSkip = 1;
  loader_.cache_on = true;
  loader_.cached = {"BG.png"};
  fake().files = {{"BG.vkx", {5, 5}}, {"CH01.png", {10, 12}}};
  const uint32_t bg = load_name("BG");
  EXPECT_EQ(fake().at(bg)->name, "cached:BG.png") << "the cache wins over a file of an earlier row";
  EXPECT_EQ(fake().calls, (std::vector<std::string>{"cache BG.vkx", "cache BG.mpg", "cache BG.tga",
                                                    "cache BG.bmp", "cache BG.png"}));
  fake().calls.clear();
  const FakeSprite* ch = fake().at(load_name("CH01"));
  ASSERT_NE(ch, nullptr);
  EXPECT_TRUE(ch->pixelless);
  EXPECT_EQ(fake().calls.size(), 6u + 1u) << "six cache rows, then the movie row's info";
}

// A movie name while skipping gives a record of the movie's video size; no movie is opened.
TEST_F(SpriteLoaderTest, WhileSkippingAMovieIsNotOpened) {
  loader_.movies = {"OP.mpg"};
  vm().run.bSceneSkip = 1;
  const FakeSprite* info = fake().at(load_name("OP"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "movie info:OP.mpg");
  EXPECT_EQ(info->w, 320);
  EXPECT_EQ(info->h, 180);
  for (const std::string& c : fake().calls) EXPECT_NE(c.rfind("movie open", 0), 0u) << c;
  vm().run.bSceneSkip = 0;
  EXPECT_EQ(fake().at(load_name("OP"))->name, "movie:OP.mpg");
}

// A difference image whose base cannot be loaded leaves its header in the platform's pool: the
// line names the base, not the requested picture.
TEST_F(SpriteLoaderTest, FailedLoadsNameTheMissingFile) {
  // The line after it says what was tried where: every extension, every search folder in the
  // order the search tries them.
  orv.OrvSystemPathGet = [](int32_t index, char* out, int32_t size) -> OrvBool {
    const char* kFolders[] = {"\\g\\data\\ev", "\\g\\data", "\\g"};
    if (index < 0 || index > 2 || size < 16) return 0;
    std::strcpy(out, kFolders[index]);
    return 1;
  };
  EXPECT_EQ(load_name("NONE"), 0u);
  EXPECT_TRUE(logged(0, "sprite load error [NONE]"));
  EXPECT_TRUE(logged(0,
                     "  no picture NONE with .vkx, .mpg, .tga, .bmp, .png, .jpg, loose or in the "
                     "folder's .pac archive, in /g/data/ev, /g/data, /g"));
  std::memcpy(loader_.pool, "VKX3", 4);
  std::memcpy(loader_.pool + 14, "BASE01", 6);
  EXPECT_EQ(load_name("DIFF01"), 0u);
  EXPECT_TRUE(logged(0, "sprite base load error [BASE01]"));
  EXPECT_FALSE(logged(0, "[DIFF01]"));
  vm().run.bSceneSkip = 1;
  EXPECT_EQ(load_name("DIFF02"), 0u) << "the same while skipping";
  EXPECT_FALSE(logged(0, "[DIFF02]"));
}

// A picture that is there but does not load is named as damaged, where it lies (loose, or in
// its folder's archive), in place of the line that reads as if it were missing.
TEST_F(SpriteLoaderTest, AFoundPictureThatDoesNotLoadIsNamedDamaged) {
  orv.OrvFileGetFullPath = [](char* out, uint32_t size, const char* name) -> OrvBool {
    const std::string n = name;
    const char* path = n == "LOOSE.tga"    ? "\\g\\data\\LOOSE.tga"
                       : n == "PACKED.png" ? "\\g\\ev\\PACKED.png"
                                           : nullptr;
    if (!path || std::strlen(path) >= size) return 0;
    std::strcpy(out, path);
    return 1;
  };
  orv.OrvFileExists = [](const char* name) -> OrvBool {
    return std::string(name) == "\\g\\data\\LOOSE.tga";
  };
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"LOOSE", "  LOOSE.tga is damaged: it is there (at /g/data/LOOSE.tga) but could not be read"},
      {"PACKED", "  PACKED.png is damaged: it is there (in /g/ev.pac) but could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs_.clear();
    EXPECT_EQ(load_name(c.name), 0u);
    EXPECT_TRUE(logged(0, std::string("sprite load error [") + c.name + "]"));
    EXPECT_TRUE(logged(0, c.line));
    EXPECT_FALSE(logged(0, "no picture"));
    EXPECT_EQ(log_count(0), 2u);
  }
}

}  // namespace
}  // namespace layerstest
