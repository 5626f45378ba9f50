// The script examples of docs/script.md, assembled and run headless by the real Velmora, with
// what each says it leaves behind checked, so that the guide never goes stale.
//
// An example is a ```vms block. Its lines "; expect output: TEXT", "; expect save/NAME: TEXT"
// and "; expect file NAME: TEXT" (TEXT with \r and \n escapes) name what the run prints, what a
// file of the save folder holds and what a file of the game folder holds afterwards; a line
// "; input: STEPS" gives the run scripted input (VELMORA_INPUT_SCRIPT) on a clock that moves
// 16 ms a frame. Every example runs beside the files the guide's steps name (pictures, a choice
// item picture with its cells, voices), made here by the tools' own code.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ge_writer/ge_writer.h"
#include "mix_list_writer/mix_list.h"
#include "platform/image_codec.h"
#include "support/game_folder.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

struct Example {
  std::string source;
  std::string input;
  std::vector<std::pair<std::string, std::string>> expects;  // (what, text)
};

// An example shows in test listings as what it is checked by.
void PrintTo(const Example& e, std::ostream* os) {
  *os << (e.expects.empty() ? std::string("nothing") : e.expects.front().first);
}

std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'r' || s[i + 1] == 'n')) {
      out += s[++i] == 'r' ? '\r' : '\n';
    } else {
      out += s[i];
    }
  }
  return out;
}

// The text after `tag` on each line of `source` that begins with it.
std::vector<std::string> tagged(const std::string& source, const std::string& tag) {
  std::vector<std::string> out;
  for (size_t line = source.find(tag); line != std::string::npos;
       line = source.find(tag, line + 1)) {
    if (line != 0 && source[line - 1] != '\n') continue;
    const size_t eol = source.find('\n', line);
    out.push_back(source.substr(line + tag.size(), eol - line - tag.size()));
  }
  return out;
}

std::vector<Example> examples(const std::string& markdown) {
  std::vector<Example> out;
  const std::string open = "```vms\n", close = "```";
  for (size_t at = markdown.find(open); at != std::string::npos; at = markdown.find(open, at)) {
    at += open.size();
    const size_t end = markdown.find(close, at);
    Example e;
    e.source = markdown.substr(at, end - at);
    for (const std::string& body : tagged(e.source, "; expect ")) {
      const size_t colon = body.find(": ");
      e.expects.emplace_back(body.substr(0, colon), unescape(body.substr(colon + 2)));
    }
    for (const std::string& steps : tagged(e.source, "; input: ")) {
      e.input += (e.input.empty() ? "" : ";") + steps;
    }
    out.push_back(e);
    at = end + close.size();
  }
  return out;
}

std::string png(int32_t width, int32_t height, uint32_t argb) {
  const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(platform::png_encode(pixels.data(), width, height, true, &bytes));
  return std::string(bytes.begin(), bytes.end());
}

// Ten seconds of a mono tone: still playing when a script asks after a click.
std::string voice() {
  testsupport::WavLayout layout;
  layout.channels = 1;
  layout.rate = 22050;
  layout.samples.clear();
  for (int i = 0; i < 22050 * 10; ++i) testsupport::put16(layout.samples, (i / 25) % 2 ? 6000 : 0);
  return testsupport::make_wav(layout);
}

// The files the guide's steps name, as its finished game has them: a background, a character,
// the choice item picture (a GE file of three 240 x 40 cells, stored under a name the loader
// tries), two voices and a mix list that plays both.
std::vector<std::pair<std::string, std::string>> guide_files() {
  gewriter::GeOptions cells;
  cells.cell_width = 240;
  cells.cell_height = 40;
  std::vector<uint32_t> item(240 * 120, 0xE0203A70u);
  for (size_t i = 240 * 40; i < 240 * 80; ++i) item[i] = 0xF03C64B4u;  // the hovered row
  std::string mix;
  EXPECT_TRUE(mixlist::mix_list_bytes({"VO01_001", "VO02_001"}, &mix));
  return {{"ROOM.png", png(1280, 720, 0xFF5B8FD6u)},
          {"RIN.png", png(400, 600, 0xFF3D6FB6u)},
          {"ITEM.tga", gewriter::ge_write(240, 120, item, cells)},
          {"VO01_001.wav", voice()},
          {"VO02_001.wav", voice()},
          {"VO_DUO.mix", mix}};
}

std::vector<Example> guide_examples() {
  return examples(testsupport::read_file(std::string(VELMORA_SOURCE_DIR) + "/docs/script.md"));
}

TEST(DocsExamples, EveryStepOfTheGuideHasAnExampleThatSaysWhatItLeaves) {
  const std::vector<Example> all = guide_examples();
  ASSERT_GE(all.size(), 10u);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_FALSE(all[i].expects.empty()) << "example " << i + 1 << ":\n" << all[i].source;
  }
}

class DocsExample : public ::testing::TestWithParam<Example> {};

TEST_P(DocsExample, RunsAsDocumented) {
  const Example& example = GetParam();
  SCOPED_TRACE(example.source);
  testsupport::GameFolderOptions o;
  o.script = example.source;
  o.members = guide_files();
  testsupport::GameFolder game(o);
  std::map<std::string, std::string> env;
  if (!example.input.empty()) {
    env = {{"VELMORA_INPUT_SCRIPT", example.input}, {"VELMORA_FIXED_STEP_MS", "16"}};
  }
  const testsupport::RunResult r = game.run({}, env);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const auto& [what, text] : example.expects) {
    if (what == "output") {
      EXPECT_NE(r.output.find(text), std::string::npos) << r.output;
    } else if (what.rfind("file ", 0) == 0) {
      EXPECT_EQ(testsupport::read_file(game / what.substr(5)), text) << r.output;
    } else {
      ASSERT_EQ(what.rfind("save/", 0), 0u) << what;
      EXPECT_EQ(testsupport::read_file(game.save() + what.substr(4)), text) << r.output;
    }
  }
}

// One test per example, in the order of the page: example_1, example_2, ...
INSTANTIATE_TEST_SUITE_P(ScriptGuide, DocsExample, ::testing::ValuesIn(guide_examples()),
                         [](const ::testing::TestParamInfo<Example>& info) {
                           return "example_" + std::to_string(info.index + 1);
                         });

}  // namespace
