// The step list of scripted input: what parses, and what is refused with its step named.
#include <gtest/gtest.h>

#include "platform/input_script.h"

namespace {

TEST(InputScript, ParsesStepsAndRefusesMalformedOnes) {
  std::vector<platform::InputStep> steps;
  std::string error;
  ASSERT_TRUE(platform::input_script_parse("60:0@200,220;62:800000@200,220;64:0;", &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].frame, 62u);
  EXPECT_EQ(steps[1].keys, 0x800000u);
  EXPECT_TRUE(steps[1].move);
  EXPECT_EQ(steps[1].x, 200);
  EXPECT_EQ(steps[1].y, 220);
  EXPECT_FALSE(steps[2].move);
  EXPECT_TRUE(platform::input_script_parse("", &steps, &error));
  EXPECT_TRUE(steps.empty());

  for (const char* bad :
       {"x:0", "5:zz", "5", "5:0@1", "5:0@1,2,3", "9:0;5:0", "-1:0", "5:0@1,999999999999",
        // typing steps: unclosed, text after the quote, an unknown escape, an escape that
        // would take the closing quote, a bare quote inside, no Shift-JIS form (an emoji,
        // and a byte that is no UTF-8), frames falling
        "5:\"ab", "5:\"ab\"x", "5:\"a\\qb\"", "5:\"ab\\\"", "5:\"a\"b\"", "5:\"\xF0\x9F\x98\x80\"",
        "5:\"\xFF\"", "9:\"a\";5:0"}) {
    EXPECT_FALSE(platform::input_script_parse(bad, &steps, &error)) << bad;
    EXPECT_NE(error.find("bad step"), std::string::npos) << bad;
    EXPECT_TRUE(steps.empty()) << bad;
  }
}

TEST(InputScript, TypingStepsCarryTextAndKeysInOrder) {
  std::vector<platform::InputStep> steps;
  std::string error;
  // Text with a ';' and an '@' that stay text and the two escaped bytes, then the four keys.
  const std::string text = R"(3:100;4:"春香;@x\\\"\n\t\b\e";4:0@1,2;6:"")";
  ASSERT_TRUE(platform::input_script_parse(text, &steps, &error)) << error;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_FALSE(steps[0].typing);
  const platform::InputStep& typed = steps[1];
  EXPECT_TRUE(typed.typing);
  EXPECT_EQ(typed.frame, 4u);
  EXPECT_FALSE(typed.move);
  ASSERT_EQ(typed.typed.size(), 5u);
  EXPECT_EQ(typed.typed[0].vk, 0u);
  EXPECT_EQ(typed.typed[0].text, R"(春香;@x\")");
  const uint32_t keys[] = {0x0D, 0x09, 0x08, 0x1B};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(typed.typed[i + 1].vk, keys[i]) << i;
    EXPECT_TRUE(typed.typed[i + 1].text.empty()) << i;
  }
  // A key step after a typing step of the same frame still moves the cursor.
  EXPECT_TRUE(steps[2].move);
  EXPECT_FALSE(steps[2].typing);
  EXPECT_TRUE(steps[3].typing);
  EXPECT_TRUE(steps[3].typed.empty());
}

}  // namespace
