// The runner: section timing on the slot's clock, the modes and the ways a slot ends.
#include <gtest/gtest.h>

#include "program/graphics/actions/actions_fixture.h"
#include "save/save_blocks.h"
#include "shared/byte_codec.h"

namespace actionstest {
namespace {

using ActionRunnerTest = ActionsTest;

TEST_F(ActionRunnerTest, ZeroLengthSectionsFinishInTheFrameTheirPredecessorEnds) {
  layers::ImageRecord& image = layer_image(1);
  // The slot clock starts at 1000; the two zero-length moves sit between a 100 ms wait and a 200
  // ms wait.
  call(kWait, {0, 100});
  call(kStraight, {0, 1, 10, 0, 0, 0});
  call(kStraight, {0, 1, 0, 20, 0, 0});
  call(kWait, {0, 200});
  call(kRun, {0, 0xFFFFFFFF});
  frame(1050);
  EXPECT_EQ(slot(0).lineStates[0].nCurrent, 0u);
  frame(1100);
  // Both zero-length moves complete in the frame where the wait ends, so the line reaches the
  // second wait, whose end is 100 + 200 = 300 on the slot clock.
  EXPECT_EQ(slot(0).lineStates[0].nCurrent, 3u) << "both zero-length moves done at 100 ms";
  EXPECT_EQ(slot(0).lineStates[0].dwEndTime, 300u);
  EXPECT_EQ(image.actionSet.pos.x, 10);
  EXPECT_EQ(image.actionSet.pos.y, 20);
  frame(1299);
  EXPECT_EQ(slot(0).lineStates[0].nCurrent, 3u);
  frame(1300);
  // At 1300 the last wait ends and nCurrent passes the line's four sections.
  EXPECT_EQ(slot(0).lineStates[0].nCurrent, 4u);
  EXPECT_TRUE(slot(0).bRunning) << "an endless limit runs on after its lines are done";
}

TEST_F(ActionRunnerTest, LateFramesCatchUpOneTimedSectionPerFrameOnTheSlotClock) {
  call(kWait, {0, 100});
  call(kWait, {0, 100});
  call(kWait, {0, 100});
  call(kRun, {0, 0xFFFFFFFF});
  frame(1001);
  // A late frame passes only one timed section. The second section starts at the first one's end
  // (100), not at the frame's time (250), so the slot keeps its own time.
  frame(1250);  // late: the first ends, the second starts and ends at 200
  EXPECT_EQ(slot(0).lineStates[0].nCurrent, 1u);
  EXPECT_EQ(slot(0).lineStates[0].dwEndTime, 200u);
  frame(1251);
  // The next frame finishes the second section, which ended at 200, and the third section then
  // ends at 300.
  EXPECT_EQ(slot(0).lineStates[0].nCurrent, 2u);
  EXPECT_EQ(slot(0).lineStates[0].dwEndTime, 300u);
}

TEST_F(ActionRunnerTest, StopFlagKeepsWhereTheMoveGotOtherwiseEverythingJumpsToItsEnd) {
  struct Case {
    uint32_t layer, stop;
    int32_t x, y;
  } cases[] = {{2, 0, 100 + 10, 50 + 7}, {3, 1, 100 + 5, 50}};
  for (const Case& c : cases) {
    layers::ImageRecord& image = layer_image(c.layer);
    image.base.pos = {100, 50, 0};
    call(kStraight, {0, c.layer, 10, 0, 0, 100});
    call(kStraight, {0, c.layer, 0, 7, 0, 100});  // not yet started when the slot ends
    call(kSetStop, {0, c.stop});
    at(1000);
    // A limit of 50 ms ends the slot at 1050, partway through the first move.
    call(kRun, {0, 50});
    frame(1000);
    frame(1049);
    EXPECT_EQ(image.frame.actionPos.x, 5) << "trunc(10.5 * 0.49)";
    frame(1050);
    EXPECT_FALSE(slot(0).bRunning);
    EXPECT_EQ(image.base.pos.x, c.x) << "stop " << c.stop;
    EXPECT_EQ(image.base.pos.y, c.y) << "stop " << c.stop;
    // The end resets slot 0's stop flag.
    EXPECT_EQ(vm().actions.stopFlags[0], 0u);
    EXPECT_EQ(engine::action_lines(vm())[0][0].nSections, 0u) << "an ended slot is empty";
  }
}

TEST_F(ActionRunnerTest, RunWithLimitZeroPlaysOneFrameAndAppliesTheRest) {
  layers::ImageRecord& image = layer_image(7);
  call(kStraight, {0, 7, 30, 0, 0, 300});
  call(kStraight, {1, 7, 0, 40, 0, 300});
  // Limit 0 ends the slot in its first frame and commits both lines' full changes into base.pos.
  call(kRun, {0, 0});
  frame(1000);
  EXPECT_FALSE(slot(0).bRunning);
  EXPECT_EQ(image.base.pos.x, 30);
  EXPECT_EQ(image.base.pos.y, 40);
}

TEST_F(ActionRunnerTest, LoopCountsPassesAndZeroPassesTurnEndless) {
  call(kWait, {0, 100});
  call(kLoopRun, {0, 2});
  frame(1000);
  frame(1100);  // the wait ends, the pass completes
  // Each completed pass counts the limit down by one and restarts the slot clock at the frame
  // where the pass ended, so the second pass's wait runs from 1100 to 1200.
  EXPECT_EQ(slot(0).dwLimit, 1u);
  EXPECT_EQ(slot(0).dwStartTime, 1100u);
  frame(1150);
  frame(1200);
  EXPECT_FALSE(slot(0).bRunning);

  call(kWait, {0, 100});
  call(kLoopRun, {0, 0});
  frame(1300);
  frame(1400);
  EXPECT_TRUE(slot(0).bRunning);
  // A pass count of 0 becomes the endless limit 0xFFFFFFFF.
  EXPECT_EQ(slot(0).dwLimit, 0xFFFFFFFFu);
  frame(1500);
  frame(1600);
  // Passes start at 1300 and end at 1400, 1500 and 1600; bPassEnded marks only the frame where a
  // pass ended.
  EXPECT_EQ(slot(0).bPassEnded, 1u) << "an endless pass ended in this frame";
  frame(1601);
  EXPECT_EQ(slot(0).bPassEnded, 0u);

  call(kLoopRun, {1, 3});  // no sections: a pass in every frame
  frame(1602);
  frame(1603);
  EXPECT_TRUE(slot(1).bRunning);
  // The passes end at 1602, 1603 and 1604; the third one stops the slot.
  frame(1604);
  EXPECT_FALSE(slot(1).bRunning);
}

TEST_F(ActionRunnerTest, SyncRunParksTheScriptUntilTheSlotEnds) {
  call(kWait, {0, 100});
  vm().runner.dwPc = 480;
  // Sync run pushes the script's pc (480) as a point, sets bYield and keeps the script parked
  // while action_sync_run reports the slot running.
  call(kSyncRun, {0, 100});
  EXPECT_EQ(vm().runner.dwPointCount, 1u);
  EXPECT_EQ(vm().runner.dwPointStack[0], 480u);
  EXPECT_EQ(vm().runner.bYield, 1u);
  EXPECT_TRUE(engine::neighbours.layers.action_sync_run(vm()));
  frame(1099);
  EXPECT_EQ(vm().runner.dwPointCount, 1u);
  // At 1100 the 100 ms limit ends the slot, and it pops its point.
  frame(1100);
  EXPECT_EQ(vm().runner.dwPointCount, 0u);
  EXPECT_FALSE(engine::neighbours.layers.action_sync_run(vm()));

  call(kSyncRun, {0, 0});  // applies at once and pops its point again
  EXPECT_EQ(vm().runner.dwPointCount, 0u);
  EXPECT_FALSE(slot(0).bRunning);
  // Even with limit 0 the command still yields.
  EXPECT_EQ(vm().runner.bYield, 1u);
}

// A sync slot that holds no point of its own pops none at its end: not when its push found
// the point stack full, and not when it came back from a save (a load starts with no points).
TEST_F(ActionRunnerTest, ASyncSlotPopsOnlyThePointItPushed) {
  // Thirty-two pushes fill the point stack, so the sync slot's push below overflows and is logged.
  for (uint32_t pc = 1; pc <= 32; ++pc) {
    vm().runner.dwPc = pc * 4;
    engine::script_point_push(vm());
  }
  // The push failed, so this slot pops nothing when it ends and leaves the other 32 points alone.
  call(kSyncRun, {0, 0});
  EXPECT_TRUE(logged(0, "script point push stack over"));
  EXPECT_EQ(vm().runner.dwPointCount, 32u) << "the other waiters keep their points";
  while (vm().runner.dwPointCount > 1) engine::script_point_pop(vm());

  call(kWait, {0, 100});
  call(kSyncRun, {0, 100});
  // This time the push succeeds, taking the count from 1 to 2.
  EXPECT_EQ(vm().runner.dwPointCount, 2u);
  std::vector<uint8_t> bytes;
  codec::ByteWriter out(&bytes);
  save::action_save_write(vm(), out);
  actions::action_uninit_all(vm());
  // The reset ends the sync slot and pops the point it pushed.
  EXPECT_EQ(vm().runner.dwPointCount, 1u);
  codec::ByteReader in(bytes.data(), bytes.size());
  // The restored slot runs again but holds no point, so its end must pop nothing.
  save::action_save_read(vm(), in, save::LoadMode{});
  ASSERT_TRUE(slot(0).bRunning);
  frame(1100);
  EXPECT_FALSE(slot(0).bRunning);
  EXPECT_EQ(vm().runner.dwPointCount, 1u) << "the restored slot pushed nothing";
}

TEST_F(ActionRunnerTest, ReservedClearEndsMarkedSlotsAndAButtonClickTheActiveOneToo) {
  layers::ImageRecord& image = layer_image(4);
  // Slots 0, 1 and 2 each move layer 4 along a different axis over 1000 ms; slot 2 is left active.
  call(kStraight, {0, 4, 10, 0, 0, 1000});
  call(kRun, {0, 0xFFFFFFFF});
  call(kSetActive, {1});
  call(kStraight, {0, 4, 0, 10, 0, 1000});
  call(kRun, {1, 0xFFFFFFFF});
  call(kSetActive, {2});
  call(kStraight, {0, 4, 0, 0, 10, 1000});
  call(kRun, {2, 0xFFFFFFFF});
  // This marks slot 0 for clearing.
  call(kSetClear, {0});
  frame(1010);
  engine::neighbours.layers.action_clear_marked(vm());
  EXPECT_FALSE(slot(0).bRunning);
  EXPECT_EQ(vm().actions.clearMarks[0], 0u);
  // The ended slot's move jumps to its end, 10.
  EXPECT_EQ(image.base.pos.x, 10);
  EXPECT_TRUE(slot(1).bRunning);
  // A click also ends the active slot (2); slot 1 is neither active nor marked, so it keeps
  // running.
  engine::neighbours.layers.action_end_active_and_marked(vm());
  EXPECT_FALSE(slot(2).bRunning) << "the active slot";
  EXPECT_TRUE(slot(1).bRunning);
}

TEST_F(ActionRunnerTest, ResetAppliesFilledSlotsThatNeverRanAndDropsThePushedOne) {
  layers::ImageRecord& image = layer_image(5);
  // The running slot's move has no change, so whatever happens to it cannot show in x.
  call(kStraight, {0, 5, 0, 0, 0, 100});
  call(kRun, {0, 0xFFFFFFFF});
  call(kPush, {});
  call(kStraight, {0, 5, 10, 0, 0, 100});  // filled, never run
  call(kEaseWindow, {100, 900});
  actions::action_uninit_all(vm());
  // The slot was filled but never run, and the reset still applies its x change of 10.
  EXPECT_EQ(image.base.pos.x, 10);
  EXPECT_EQ(vm().actions.lpPushBuffer, nullptr);
  EXPECT_EQ(engine::action_system(vm()).easeStart, 0u);
  // The reset returns the ease window to 0..1000.
  EXPECT_EQ(engine::action_system(vm()).easeEnd, 1000u);
  EXPECT_EQ(engine::action_lines(vm())[0][0].nSections, 0u);
}

TEST_F(ActionRunnerTest, PushSetsARunningSlotAsideAndPopBringsItBackOnItsOldClock) {
  layers::ImageRecord& image = layer_image(6);
  call(kStraight, {0, 6, 100, 0, 0, 100});
  call(kRun, {0, 0xFFFFFFFF});
  frame(1000);
  call(kPush, {});
  // Push takes slot 0 out of play and keeps its state and clock.
  EXPECT_FALSE(slot(0).bRunning);
  call(kStraight, {0, 6, 0, 8, 0, 10});
  call(kRun, {0, 0xFFFFFFFF});
  frame(1050);
  EXPECT_EQ(image.frame.actionPos.x, 0) << "the pushed move does not play";
  // The replacement program is ended and jumps y to 8; the restored slot keeps its start time of
  // 1000.
  call(kPop, {});  // ends the program in its place, which jumps to its end
  EXPECT_EQ(image.base.pos.y, 8);
  EXPECT_TRUE(slot(0).bRunning);
  EXPECT_EQ(slot(0).dwStartTime, 1000u);
  frame(1060);
  // Time passed while the slot was pushed, so at 1060 x = trunc(100.5 * 0.6) = 60.
  EXPECT_EQ(image.frame.actionPos.x, 60);
  frame(1100);
  EXPECT_EQ(image.actionSet.pos.x, 100);
}

TEST_F(ActionRunnerTest, ALoadEmptiesTheSystemSlotsSevenAndEight) {
  layers::ImageRecord& image = layer_image(1);
  for (uint32_t s : {6u, 7u, 8u}) {
    call(kSetActive, {s});
    call(kStraight, {0, 1, 10, 0, 0, 100});
  }
  // Only slot 7 runs; slots 6 and 8 are filled but idle.
  call(kRun, {7, 0xFFFFFFFF});
  engine::neighbours.layers.action_slots_system_clear(vm());
  EXPECT_FALSE(slot(7).bRunning);
  EXPECT_EQ(image.base.pos.x, 10) << "slot 7 ended: its move jumps to its end";
  EXPECT_EQ(engine::action_lines(vm())[8][0].nSections, 0u) << "slot 8 emptied unplayed";
  // Slot 6 is not a system slot, so its section stays.
  EXPECT_EQ(engine::action_lines(vm())[6][0].nSections, 1u);
}

TEST_F(ActionRunnerTest, DebugMapShowsEachSlotsMode) {
  std::string map;
  // The pointer is static so that a captureless lambda assigned into orv can reach the map; orv is
  // restored at the end.
  static std::string* seen;
  seen = &map;
  OrvApi saved = orv;
  orv.DebugSetActionList = [](const char* m) { *seen = m; };
  call(kWait, {0, 100});
  call(kRun, {0, 0xFFFFFFFF});
  call(kSetActive, {1});
  call(kWait, {0, 100});
  call(kSyncRun, {1, 0xFFFFFFFF});
  call(kLoopRun, {3, 0xFFFFFFFF});
  frame(1001);
  // Each of the 16 slots gets one character: R for run (slot 0), S for sync run (slot 1), L for
  // loop run (slot 3) and - for the rest.
  EXPECT_EQ(map, "RS-L------------");
  orv = saved;
}

}  // namespace
}  // namespace actionstest
