// The end of the main task: the exit label runs once as an event call, then the engine is
// released.
#include "engine/game_task.h"
#include "engine/end_watch.h"
#include "support/vm_fixture.h"

namespace enginetest {
namespace {

class GameTaskTest : public VmTest {
 protected:
  // The error lines about the exit label (the release also reports the system files, which a
  // test has no save folder for).
  size_t exit_label_lines() const {
    size_t n = 0;
    for (const auto& [key, line] : logs_) {
      n += key == engine::kLogError && line.find("exit label") != std::string::npos;
    }
    return n;
  }
};

TEST_F(GameTaskTest, ReleaseRunsTheExitLabelAfterTheEndWithSkipsOff) {
  load(
      "  mov r1, 1\n"
      "  end\n"
      "exit:\n"  // offset 16 from the code start
      "  mov r2, 5\n"
      "  mov s[r0], 9\n"
      "  ret\n"  // takes the event-call entry: the run ends here
      "  mov r3, 1\n");
  run();  // the script ends the program
  EXPECT_EQ(vm().reg[1], 1u);
  vm().runner.dwLastProcess = 16;
  vm().run.bSceneSkip = 1;
  vm().run.bHistorySkip = 1;
  engine::game_task_release(&gs());
  EXPECT_EQ(vm().run.bSceneSkip, 0u);
  EXPECT_EQ(vm().run.bHistorySkip, 0u);
  EXPECT_EQ(vm().reg[2], 5u);
  EXPECT_EQ(vm().sysMem[0], 9u);
  EXPECT_EQ(vm().reg[3], 0u);
  EXPECT_EQ(vm().runner.pCode, nullptr);  // the engine is shut down
  EXPECT_EQ(vm().seen.lpTextRead, nullptr);
}

TEST_F(GameTaskTest, ReleaseWithoutAnExitLabelRunsNothing) {
  load("  mov r1, 1\n");
  engine::game_task_release(&gs());
  EXPECT_EQ(vm().reg[1], 0u);
  EXPECT_EQ(vm().files.pTextDat, nullptr);
}

// The exit label is the game's last word but has a budget: a label that never ends is stopped
// once the clock has passed it, with one error line naming the label, and the end goes on.
TEST_F(GameTaskTest, AnExitLabelThatNeverEndsIsStoppedWhenItsBudgetIsSpent) {
  // Each round of the label moves the clock on by 100 ms.
  install(0x0F000D, [](engine::VmContext&) -> uint32_t {  // debug_nop
    g_fake_now += 100;
    return 1;
  });
  load(
      "  end\n"
      "  nop\n"
      "bye:\n"  // label 1, offset 8
      "  call debug_nop\n"
      "  add r2, 1\n"
      "  jmp bye\n");
  run();
  const uint32_t start = g_fake_now;
  vm().runner.dwLastProcess = 8;
  engine::game_task_release(&gs());
  EXPECT_GE(g_fake_now - start, engine::kExitLabelBudgetMs);
  EXPECT_GT(vm().reg[2], 0u);
  EXPECT_TRUE(logged(engine::kLogError,
                     "the exit label (label 1, code offset 0x00000008) still ran after 2000 ms "
                     "and was stopped"));
  EXPECT_EQ(exit_label_lines(), 1u);
  EXPECT_EQ(vm().runner.pCode, nullptr);  // the engine is shut down after it
}

// A request to end from outside that comes while the exit label runs (a second signal) stops
// it at once, whether it loops through plain operations or sleeps; one that came before the
// label began does not.
inline uint32_t g_end_requests = 0;
inline uint32_t g_end_request_asks = 0;

TEST_F(GameTaskTest, ANewRequestToEndStopsTheExitLabel) {
  const OrvApi saved = orv;
  struct Case {
    const char* what;
    const char* label;
    bool counts;  // whether r2 counts the label's rounds (else nothing after the sleep runs)
  };
  const Case cases[] = {{"looping", "  add r2, 1\n  jmp bye\n", true},
                        {"sleeping", "  call sleep(600000)\n  mov r2, 1\n  ret\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    logs_.clear();
    SetUp();
    // One request before the label (the one that ended the game), another after its third look.
    g_end_requests = 1;
    g_end_request_asks = 0;
    orv.OrvEndRequestCount = []() -> uint32_t {
      if (++g_end_request_asks == 4) ++g_end_requests;
      return g_end_requests;
    };
    load(std::string("  end\nbye:\n") + c.label);
    run();
    vm().runner.dwLastProcess = 4;
    engine::game_task_release(&gs());
    EXPECT_GE(g_end_request_asks, 4u);
    EXPECT_EQ(vm().reg[2] > 0, c.counts);
    EXPECT_EQ(exit_label_lines(), 0u);  // not the budget
    EXPECT_EQ(vm().runner.pCode, nullptr);
    orv = saved;
  }
}

}  // namespace
}  // namespace enginetest
