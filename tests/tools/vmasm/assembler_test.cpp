// The script assembler: byte-exact file layouts, the round trip through the disassembler, and
// source errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/vm_context.h"
#include "shared/word_scrambler.h"
#include "vmasm/assembler.h"
#include "vmasm/encoding.h"

namespace {

std::string words(std::initializer_list<uint32_t> list) {
  std::string out;
  for (uint32_t w : list) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(w >> (8 * i));
  }
  return out;
}

std::string header(uint32_t count, bool scrambled) {
  std::string h(12, '\0');
  if (scrambled) h[0] = '$';
  return h + words({count});
}

std::string padded(const std::string& name) {
  return name + std::string(32 - name.size(), '\0');
}

std::string scrambled(std::string body) {
  scramble_words(reinterpret_cast<uint8_t*>(body.data()), body.size());
  return body;
}

const char kLayoutSource[] =
    ".stamp 0x01020304\n"
    ".entry start\n"
    ".file \"b.ogg\"\n"
    ".mem 7 @start\n"
    "  nop\n"
    "start:\n"
    "  mov r1, text\"\xE3\x81\x82\"\n"  // あ
    "  push file\"a.png\"\n"
    "  jz done, r1\n"
    "done:\n";

TEST(Assembler, FileLayoutsAreExact) {
  for (bool scramble : {false, true}) {
    SCOPED_TRACE(scramble);
    vmasm::ScriptFiles f;
    std::string error;
    const std::string source = std::string(scramble ? ".scramble all\n" : "") + kLayoutSource;
    ASSERT_TRUE(vmasm::assemble(source, &f, &error)) << error;
    EXPECT_EQ(f.script, "Sv20" + words({0x01020304, 16,  // stamp, entry = 12 + offset of start
                                        0x00010016,      // nop
                                        0x00010001, 0x40000001, 16,    // mov r1, text at 16
                                        0x0001001F, 0,                 // push A.PNG (index 0)
                                        0x0001000A, 2, 0x40000001}));  // jz label 2, r1
    auto body = [&](const std::string& b) { return scramble ? scrambled(b) : b; };
    EXPECT_EQ(f.file, header(2, scramble) + body(padded("A.PNG") + padded("B.OGG")));
    EXPECT_EQ(f.text, header(1, scramble) + body(words({0}) + std::string("\x82\xa0\0", 3)));
    EXPECT_EQ(f.mem, header(2, scramble) + body(words({7, 1})));
    // Label 1 (start, offset 4) is the last word; label 2 (done, offset 36) comes first.
    EXPECT_EQ(f.point, header(2, scramble) + body(words({36, 4})));
  }
}

const char kEverything[] =
    ".stamp 7\n"
    ".scramble text point\n"
    ".text 40 \"line \\\"one\\\"\"\n"
    ".mem 0x00030000 1 2 3 4\n"
    "top:\n"
    "  mov r1, 5\n  add u[r1], -1\n  sub s[r2], a[3]\n  mul t[r3], t[r4+7]\n"
    "  div m[r5+2], mi[r6+1]\n  and f[2], ebp\n  or r7, =0x4123FFFF\n  xor r8, 0x0FFFFFFF\n"
    "  mod r9, -0x60000000\n  shl r1, 33\n  sar r1, 1\n  eq r1, 1\n  ne r1, 1\n  le r1, 1\n"
    "  ge r1, 1\n  lt r1, 1\n  gt r1, 1\n  lor r1, 0\n  land r1, 1\n"
    "  jmp top\n  jmp r4\n  jz top, r1\n  jz 0x99, r1\n  gosub sub\n"
    "  not r2\n  neg r254\n  push text\"x\"\n  pop r3\n  enter 2\n  leave 2\n  push file\"f.bmp\"\n"
    "  call wait(100, 1) -> r7\n  call 0x12345678 -> 0x1FF\n  call wait_frame\n"
    "  reset\n  nop\n  end\n"
    "sub:\n"
    "  ret\n"
    "  .word 0x00020001 0x00010001\n"
    ".label outside 0x4000\n";

TEST(Assembler, RoundTripsThroughTheDisassembler) {
  vmasm::ScriptFiles first, second;
  std::string error, source, again;
  ASSERT_TRUE(vmasm::assemble(kEverything, &first, &error)) << error;
  ASSERT_TRUE(vmasm::disassemble(first, &source, &error)) << error;
  ASSERT_TRUE(vmasm::assemble(source, &second, &error)) << error << "\n" << source;
  EXPECT_EQ(first.script, second.script) << source;
  EXPECT_EQ(first.file, second.file);
  EXPECT_EQ(first.text, second.text);
  EXPECT_EQ(first.mem, second.mem);
  EXPECT_EQ(first.point, second.point);
  ASSERT_TRUE(vmasm::disassemble(second, &again, &error)) << error;
  EXPECT_EQ(source, again);
  EXPECT_NE(source.find("call wait -> 0x7"), std::string::npos) << source;
}

// A compiled script may name registers past the machine's (an older tool took them): the
// disassembler keeps such words raw, so that its source assembles to the same bytes.
TEST(Assembler, DisassemblesRegistersPastTheMachineAsRawWords) {
  static_assert(vmasm::kRegisterCount == engine::kRegisterCount);
  vmasm::ScriptFiles files;
  std::string error, source;
  ASSERT_TRUE(vmasm::assemble("  mov r254, u[r254]\n  neg r254\n  end\n", &files, &error)) << error;
  const std::string first = files.script;
  // r254 becomes r300 (0x12C) in the register operand, the memory index and neg's raw word.
  const std::string fe(1, '\xFE');
  for (size_t at = 12; at < files.script.size(); at += 4) {
    if (files.script.compare(at, 1, fe) == 0 && files.script[at + 1] == 0) {
      files.script[at] = '\x2C';
      files.script[at + 1] = '\x01';
    }
  }
  ASSERT_NE(files.script, first);
  ASSERT_TRUE(vmasm::disassemble(files, &source, &error)) << error;
  EXPECT_EQ(source.find("r300"), std::string::npos) << source;
  vmasm::ScriptFiles again;
  ASSERT_TRUE(vmasm::assemble(source, &again, &error)) << error << "\n" << source;
  EXPECT_EQ(again.script, files.script) << source;
}

TEST(Assembler, ReportsErrorsWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"  nop\n  bogus r1\n", "line 2: unknown instruction 'bogus'"},
      {"  mov r1, 0x10000000\n", "cannot be written; use a register"},
      {"  mov r1\n", "mov takes 2 operand(s)"},
      {"  jmp nowhere\n", "label never defined: nowhere"},
      {"a:\na:\n", "line 2: label defined twice: a"},
      // A wrong count names the command, the count given and the arguments it takes.
      {"  call wait(1) -> r0\n", "line 1: wait: 1 argument given, it takes 2 (ms, flags)"},
      {"  call message_box(text\"a\", 4)\n",
       "message_box: 2 arguments given, it takes 3 (text, caption, flags)"},
      {"  call wait_frame(1)\n", "wait_frame: 1 argument given, it takes none"},
      // A quote left open or a comma left out is said as such, not as a wrong count.
      {"  nop\n  call debug_print(text\"hello) -> r0\n",
       "line 2: a quote is never closed: \"hello) -> r0"},
      {"  call wait(100 0)\n", "missing ',' between '100' and '0'"},
      {"  call message_box(text\"a\" text\"b\", 4)\n",
       "missing ',' between 'text\"a\"' and 'text\"b\"'"},
      {"  mov r1 5\n", "missing ',' between 'r1' and '5'"},
      {"  call no_such_command -> r0\n", "unknown command"},
      {"  mov t[r1+5000], 1\n", "bad offset"},
      {".file \""
       "0123456789012345678901234567890123"
       "\"\n",
       "longer than 32 bytes"},
      {".scramble code\n", "unknown table 'code'"},
      // The machine has registers r0 to r254: a register past them would read 0 and lose what
      // is written to it.
      {"  nop\n  mov r255, 7\n",
       "line 2: no register r255: the machine's registers are r0 to r254"},
      {"  mov r1, r300\n", "no register r300"},
      {"  mov t[r255+1], 1\n", "no register r255"},
      {"  neg r65536\n", "no register r65536"},
      {"  call wait(1, 0) -> r255\n", "no register r255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    vmasm::ScriptFiles f;
    std::string error;
    EXPECT_FALSE(vmasm::assemble(c.source, &f, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Code whose last instruction lets the machine run on past its end assembles with a warning at
// that instruction; an end, a jump or a return there, or raw words, give none.
TEST(Assembler, WarnsWhenTheCodeRunsOffItsEnd) {
  struct Case {
    const char* source;
    size_t warned_line;  // 0: no warning
  };
  const Case cases[] = {
      {"start:\n  call wait(100, 0)\n", 2},
      {"start:\n  mov r1, 1\n  jz start, r1\n; the end\ndone:\n", 3},
      {"sub:\n  gosub sub\n", 2},
      {"start:\n  call wait(100, 0)\n  end\n", 0},
      {"start:\n  jmp start\n", 0},
      {"sub:\n  ret\n", 0},
      {"  .word 0x15\n", 0},
      {".text \"only tables\"\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    vmasm::ScriptFiles f;
    std::string error;
    size_t line = 0;
    std::vector<vmasm::Warning> warnings;
    ASSERT_TRUE(vmasm::assemble(c.source, &f, &error, &line, &warnings)) << error;
    if (c.warned_line == 0) {
      EXPECT_TRUE(warnings.empty()) << warnings[0].text;
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].line, c.warned_line);
    EXPECT_NE(warnings[0].text.find("runs off its end"), std::string::npos) << warnings[0].text;
  }
}

}  // namespace
