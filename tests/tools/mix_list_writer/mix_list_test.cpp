// The mix lists the demo build writes read back as the game reads them; lists the game cannot
// play whole are refused.
#include <gtest/gtest.h>

#include "mix_list_writer/mix_list.h"
#include "text/sound/voice_mix_list.h"

namespace {

TEST(MixListWriter, NamesReadBackAndOverlongNamesAreRefused) {
  std::string bytes;
  ASSERT_TRUE(mixlist::mix_list_bytes({"VO01_002", "vo02_001", std::string(31, 'A')}, &bytes));
  ASSERT_EQ(bytes.size(), 96u);
  const auto names =
      engine::voice_mix_list_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(names, (std::vector<std::string>{"VO01_002", "VO02_001", std::string(31, 'A')}));
  EXPECT_FALSE(mixlist::mix_list_bytes({"OK", std::string(32, 'B')}, &bytes));
  EXPECT_FALSE(mixlist::mix_list_bytes({""}, &bytes));
  EXPECT_EQ(bytes.size(), 96u);  // untouched
}

// Eight names are as many as the game plays, all of them read back; a ninth, or a name the game
// would look for with a second extension, is refused with the reason.
TEST(MixListWriter, RefusesWhatTheGameCannotPlay) {
  const std::vector<std::string> eight = {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8"};
  std::string bytes, error;
  ASSERT_TRUE(mixlist::mix_list_bytes(eight, &bytes, &error)) << error;
  EXPECT_EQ(
      engine::voice_mix_list_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      eight);
  // A dot inside a name is no extension: "ch1.part_two" is looked for as "ch1.part_two.ogg".
  EXPECT_TRUE(mixlist::mix_list_bytes({"ch1.part_two", "v.01_"}, &bytes, &error)) << error;

  struct Case {
    std::vector<std::string> names;
    const char* reason;
  };
  std::vector<std::string> nine = eight;
  nine.push_back("V9");
  const Case cases[] = {
      {nine, "9 names given; the game plays at most 8"},
      {{"V1", "v02.ogg"}, "v02.ogg: give the name without its extension"},
      {{"VOICE.WAV"}, "VOICE.WAV: give the name without its extension"},
      {{"a.b"}, "a.b: give the name without its extension"},
      {{}, "no name given"},
      {{"V1", std::string(32, 'B')}, "longer than 31 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string out = "kept";
    EXPECT_FALSE(mixlist::mix_list_bytes(c.names, &out, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(out, "kept");
  }
}

}  // namespace
