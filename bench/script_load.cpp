// Loading a script: the script and table files copied in and the code pre-decoded
// (script_files_load), for straight-line scripts of 10 thousand to 1 million instructions (a mix
// of moves, arithmetic, comparisons, a forward jump and a command call in every six), beside
// a plain copy of the same code bytes as the floor. Prints nanoseconds per instruction at each
// size (median of five loads into one game state, as a game reloads its script), the
// pre-decoding alone among them, and the first load into a fresh game state (median of five,
// each into a new one, as a game starts: its memory is touched for the first time): the cost
// should grow with the script, not faster.
// Aim: at most 8 ns per instruction at 1 million.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/math_commands.h"
#include "engine/command_list.h"
#include "engine/decoded_code.h"
#include "engine/orv_static_bind.h"
#include "engine/script_files.h"
#include "game_state.h"
#include "vmasm/assembler.h"

namespace {

using Clock = std::chrono::steady_clock;

// A straight-line script of about `count` instructions: every block of six is a move, an add,
// a comparison, a jump over the call when it holds, and the call with its argument's push.
std::string straight_line(uint32_t count) {
  std::string s;
  s.reserve(count * 24);
  for (uint32_t i = 0; i < count / 6; ++i) {
    const std::string label = "l" + std::to_string(i);
    s += "  mov r2, r1\n  add r1, 3\n  ge r2, 1000\n  jz " + label +
         ", r2\n  call abs(r1) -> r3\n" + label + ":\n";
  }
  s += "  end\n";
  return s;
}

// Keeps the compiler from dropping the floor's copy.
void benchmark_keep(uint8_t value) {
  asm volatile("" : : "r"(value));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  double load_ns = -1;  // per instruction
  double decode_ns = -1;
  double copy_ns = -1;
  double first_ns = -1;  // the first load into a fresh game state
};

Figures measure(uint32_t count) {
  vmasm::ScriptFiles files;
  std::string error;
  if (!vmasm::assemble(straight_line(count), &files, &error)) {
    std::fprintf(stderr, "assemble: %s\n", error.c_str());
    return {};
  }
  auto span = [](const std::string& s) {
    return engine::ScriptFileBytes::Span{reinterpret_cast<const uint8_t*>(s.data()),
                                         static_cast<uint32_t>(s.size())};
  };
  const engine::ScriptFileBytes bytes{span(files.script), span(files.file), span(files.text),
                                      span(files.mem), span(files.point)};
  std::vector<double> load, decode, copy, first;
  for (int run = 0; run < 5; ++run) {
    auto fresh = std::make_unique<engine::GameState>();
    const auto t0 = Clock::now();
    const bool ok = engine::script_files_load(fresh->vm, bytes);
    const auto t1 = Clock::now();
    if (!ok) return {};
    first.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / count);
    engine::script_files_free(fresh->vm);
  }
  auto gs = std::make_unique<engine::GameState>();
  for (int run = 0; run < 5; ++run) {
    const auto t0 = Clock::now();
    const bool ok = engine::script_files_load(gs->vm, bytes);
    const auto t1 = Clock::now();
    if (!ok) return {};
    // The pre-decoding alone, made again over the loaded code.
    const auto d0 = Clock::now();
    engine::decoded_code_build(gs->vm);
    const auto d1 = Clock::now();
    decode.push_back(std::chrono::duration<double, std::nano>(d1 - d0).count() / count);
    load.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / count);
    // The floor: the code's bytes copied into fresh memory, as the load's first step does.
    const auto c0 = Clock::now();
    auto block = std::make_unique_for_overwrite<uint8_t[]>(files.script.size());
    std::memcpy(block.get(), files.script.data(), files.script.size());
    const auto c1 = Clock::now();
    copy.push_back(std::chrono::duration<double, std::nano>(c1 - c0).count() / count);
    benchmark_keep(block[files.script.size() / 2]);
  }
  engine::script_files_free(gs->vm);
  return {median(load), median(decode), median(copy), median(first)};
}

}  // namespace

int main() {
  engine::orv_static_bind();
  if (!engine::command_list_install(engine::math_commands)) return 1;
  std::printf("%-14s %22s %24s %24s %24s\n", "instructions", "load (ns/instruction)",
              "of it pre-decoding", "first load, fresh game", "copy floor (ns/instr.)");
  for (uint32_t count : {10'000u, 100'000u, 1'000'000u}) {
    const Figures f = measure(count);
    if (f.load_ns < 0) {
      std::printf("script_load: the script of %u instructions could not be loaded\n", count);
      return 1;
    }
    std::printf("%-14u %22.2f %24.2f %24.2f %24.2f\n", count, f.load_ns, f.decode_ns, f.first_ns,
                f.copy_ns);
  }
  std::printf("aim: at most 8 ns per instruction at 1,000,000\n");
  return 0;
}
