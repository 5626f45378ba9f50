/*
 * Plays the action slots each frame and ends them. action_update reads each running slot's clock
 * as now minus its start time and advances each of its written lines through run_line. It then
 * applies the mode rule: a run slot ends at its limit, a sync slot also ends on any skip state,
 * and a loop slot restarts its line states once every line is done. Every ending path goes through
 * end_slot, which finishes running sections, applies unstarted ones unless stopped, commits image
 * deltas and pops a held sync point. Line storage counts only for slots whose slotsWritten bit is
 * set; written_lines returns null otherwise, and action_slot_zero clears that bit.
 */
#include "graphics/actions/action_runner.h"

#include <cstring>

#include "engine/interpreter.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/actions/action_kinds.h"
#include "graphics/actions/action_reset.h"
#include "graphics/actions/action_state.h"
#include "graphics/layers/image_record.h"

namespace actions {
namespace {

using engine::ActionLineState;
using engine::kActionLines;
using engine::kActionSections;
using engine::kActionSlots;
using engine::VmContext;

// A loop limit of this value never counts down; each finished pass sets bPassEnded instead.
constexpr uint32_t kEndless = 0xFFFFFFFFu;

uint32_t section_count(const ActionLine& line) {
  // A stored count above kActionSections is read as kActionSections, so no loop here reads past
  // the section array.
  return line.nSections < kActionSections ? line.nSections : kActionSections;
}

// Starts the line's current section: false when its create gave no state (it did not start;
// the next frame tries again).
bool start_section(VmContext& vm, ActionLine& line, ActionLineState& st) {
  const engine::ActionSection& section = line.sections[st.nCurrent];
  const ActionKindOps& ops = action_kind_ops(section.dwKind);
  if (ops.create) {
    void* state = ops.create(vm, section);
    // The cell kinds keep no state and count as started all the same.
    if (!state && section.dwKind != 11 && section.dwKind != 12) return false;
    // A non-null lpRuntime is what run_line and finish_running treat as a started section; kinds
    // whose create returns null get kNoStateMarker in its place.
    line.lpRuntime = state ? state : kNoStateMarker;
  }
  // End times add up from the previous section's end, not from now, so late frames do not shift
  // later sections: sections of 100 and 200 ms end at 100 and 300 on the slot clock.
  st.dwEndTime += section.dwDuration;
  st.bActive = 1;
  return true;
}

// Ends the running section's state record: finish(state, stop) when the kind has one.
void finish_running(VmContext& vm, ActionLine& line, uint32_t kind, uint32_t stop) {
  if (!line.lpRuntime) return;
  void* state = line.lpRuntime;
  // Cleared before finish runs, so the line no longer refers to the record that finish receives.
  line.lpRuntime = nullptr;
  const ActionKindOps& ops = action_kind_ops(kind);
  if (ops.finish) ops.finish(vm, state, stop);
}

void run_line(VmContext& vm, ActionLine& line, ActionLineState& st, uint32_t elapsed) {
  const uint32_t count = section_count(line);
  while (st.nCurrent < count) {
    if (st.bActive) {
      const engine::ActionSection& section = line.sections[st.nCurrent];
      // The signed difference stays correct across clock wrap: an end of 300 with elapsed 250
      // gives 50, so the section keeps stepping; at elapsed 300 the result is 0 and the section
      // ends.
      if (static_cast<int32_t>(st.dwEndTime - elapsed) > 0) {
        if (line.lpRuntime) {
          const ActionKindOps& ops = action_kind_ops(section.dwKind);
          if (ops.step) ops.step(vm, line.lpRuntime);
        }
        return;
      }
      finish_running(vm, line, section.dwKind, 0);
      ++st.nCurrent;
      st.bActive = 0;
      continue;
    }
    if (!start_section(vm, line, st)) return;
    // A section of no time finishes in this frame; one that takes time waits for the next.
    if (line.sections[st.nCurrent].dwDuration != 0) return;
  }
}

bool lines_done(const ActionSlot& slot, const ActionLine* lines) {
  for (uint32_t n = 0; n < kActionLines; ++n) {
    const uint32_t count = section_count(lines[n]);
    // Lines with no sections count as done, so a loop slot whose lines are all empty finishes a
    // pass at once.
    if (count && slot.lineStates[n].nCurrent < count) return false;
  }
  return true;
}

// The steps of ending a slot, for a slot of the table or a pushed one.
void end_slot(VmContext& vm, ActionSlot& slot, ActionLine* lines, uint32_t stop) {
  if (lines) {
    for (uint32_t n = 0; n < kActionLines; ++n) {
      ActionLine& line = lines[n];
      ActionLineState& st = slot.lineStates[n];
      const uint32_t count = section_count(line);
      if (st.nCurrent >= count) continue;
      if (st.bActive) {
        // nCurrent is advanced first, so the running section counts as passed and the apply loop
        // below starts after it.
        ++st.nCurrent;
        finish_running(vm, line, line.sections[st.nCurrent - 1].dwKind, stop);
      }
      // With the stop flag set, unstarted sections are left without their change.
      if (stop) continue;
      for (uint32_t i = st.nCurrent; i < count; ++i) {
        const ActionKindOps& ops = action_kind_ops(line.sections[i].dwKind);
        if (ops.apply) ops.apply(vm, line.sections[i]);
      }
    }
  }
  // This runs even when lines is null, so a slot with no written lines still folds the deltas.
  layers::image_commit_action_deltas(vm);
  // Releases the main script that action_sync_run parked (the pop itself does nothing while
  // a scene or history skip runs). A slot that pushed no point pops none: the top point is
  // another waiter's then.
  if (slot.dwMode == kModeSync && slot.bPointHeld) {
    engine::script_point_pop(vm);
    slot.bPointHeld = 0;
  }
}

// The lines of slot s, or null while nothing was ever written into them (all zero).
ActionLine* written_lines(VmContext& vm, uint32_t s) {
  engine::ActionSystem& a = action_system(vm);
  // The shift needs s below 32.
  return (a.slotsWritten & (1u << s)) ? engine::action_lines(vm)[s].data() : nullptr;
}

// Frees the state records of a pushed slot's running sections without committing anything.
void drop_states(PushedSlot& pushed) {
  for (ActionLine& line : pushed.lines) {
    if (!line.lpRuntime) continue;
    // This line's index, from its distance to the array start, selects its line state.
    const uint32_t n = static_cast<uint32_t>(&line - pushed.lines);
    const uint32_t current = pushed.slot.lineStates[n].nCurrent;
    const uint32_t kind = current < kActionSections ? line.sections[current].dwKind : 0;
    // Kinds without a finish keep a marker, not a record.
    if (current < kActionSections && action_kind_ops(kind).finish) {
      orv.OrvMemoryFree(line.lpRuntime);
    }
    line.lpRuntime = nullptr;
  }
}

void debug_map(const engine::ActionSystem& a) {
  // One character per slot plus the terminator: '-' idle, otherwise 'S', 'L' or 'R' by mode.
  char map[kActionSlots + 1];
  for (uint32_t s = 0; s < kActionSlots; ++s) {
    const ActionSlot& slot = a.slots[s];
    map[s] = !slot.bRunning             ? '-'
             : slot.dwMode == kModeSync ? 'S'
             : slot.dwMode == kModeLoop ? 'L'
                                        : 'R';
  }
  map[kActionSlots] = 0;
  orv.DebugSetActionList(map);
}

}  // namespace

void action_update(VmContext& vm) {
  engine::ActionSystem& a = action_system(vm);
  for (uint32_t s = 0; s < kActionSlots; ++s) {
    ActionSlot& slot = a.slots[s];
    if (!slot.bRunning) continue;
    slot.bPassEnded = 0;
    // The time is read per slot, so later slots in this loop can see a later now.
    const uint32_t now = orv.OrvtimeGetTime();
    const uint32_t elapsed = now - slot.dwStartTime;
    // This is checked before the lines run, so an expired or skipped sync slot gets no step this
    // frame; action_uninit still finishes or applies its sections.
    if (slot.dwMode == kModeSync && (engine::get_skip_state(vm) != 0 || elapsed >= slot.dwLimit)) {
      action_uninit(vm, s);
      continue;
    }
    ActionLine* lines = written_lines(vm, s);
    if (lines) {
      for (uint32_t n = 0; n < kActionLines; ++n) {
        if (lines[n].nSections) run_line(vm, lines[n], slot.lineStates[n], elapsed);
      }
    }
    if (slot.dwMode == kModeRun) {
      // A run slot's lines still advance in the frame its limit passes, and then it ends.
      if (elapsed >= slot.dwLimit) action_uninit(vm, s);
    } else if (slot.dwMode == kModeLoop && (!lines || lines_done(slot, lines))) {
      slot.dwStartTime = now;
      if (slot.dwLimit == kEndless) {
        slot.bPassEnded = 1;
      } else if (--slot.dwLimit == 0) {
        action_uninit(vm, s);
        continue;
      }
      // Lines are done, so none holds a running record; clearing the states restarts every line
      // from its first section on the new clock.
      for (ActionLineState& st : slot.lineStates) st = ActionLineState{};
    }
  }
  debug_map(a);
}

void action_start(VmContext& vm, uint32_t s) {
  ActionSlot& slot = action_system(vm).slots[s];
  const ActionLine* lines = written_lines(vm, s);
  int32_t last = 0;
  for (uint32_t n = 0; lines && n < kActionLines; ++n) {
    if (last < static_cast<int32_t>(lines[n].nSections)) last = static_cast<int32_t>(n);
  }
  slot.nLastLine = static_cast<uint32_t>(last);
  slot.bRunning = 1;
  slot.dwStartTime = orv.OrvtimeGetTime();
}

void action_slot_zero(VmContext& vm, uint32_t s) {
  action_system(vm).slots[s] = ActionSlot{};
  if (ActionLine* lines = written_lines(vm, s)) {
    // Line storage is zeroed only when the slot had written lines, and then its written bit is
    // dropped.
    std::memset(static_cast<void*>(lines), 0, sizeof(engine::ActionSlotLines));
    action_system(vm).slotsWritten &= ~(1u << s);
  }
}

void action_uninit(VmContext& vm, uint32_t s) {
  engine::vm_log(engine::kLogHistory, "action_uninit");
  // The stop flag is read before the slot is zeroed and is cleared only afterwards.
  end_slot(vm, action_system(vm).slots[s], written_lines(vm, s), action_system(vm).stopFlags[s]);
  action_slot_zero(vm, s);
  action_system(vm).stopFlags[s] = 0;
}

void action_uninit_pushed(VmContext& vm, PushedSlot& pushed) {
  engine::vm_log(engine::kLogHistory, "action_uninit");
  end_slot(vm, pushed.slot, pushed.lines, 0);
  std::memset(static_cast<void*>(&pushed), 0, sizeof pushed);
}

void action_clear_marked(VmContext& vm) {
  engine::ActionSystem& a = action_system(vm);
  for (uint32_t s = 0; s < kActionSlots; ++s) {
    if (!a.clearMarks[s]) continue;
    // A running slot is ended first so its sections finish or apply; the slot is zeroed whether it
    // ran or not.
    if (a.slots[s].bRunning) action_uninit(vm, s);
    action_slot_zero(vm, s);
    a.clearMarks[s] = 0;
    a.stopFlags[s] = 0;
  }
}

void action_end_active_and_marked(VmContext& vm) {
  // The modulo keeps any stored active index inside the slot table.
  const uint32_t s = action_system(vm).nActive % kActionSlots;
  if (action_system(vm).slots[s].bRunning) action_uninit(vm, s);
  action_slot_zero(vm, s);
  action_clear_marked(vm);
}

bool action_sync_running(VmContext& vm) {
  for (const ActionSlot& slot : action_system(vm).slots) {
    if (slot.bRunning && slot.dwMode == kModeSync) return true;
  }
  return false;
}

void action_slots_system_clear(VmContext& vm) {
  for (const uint32_t s : {7u, 8u}) {
    if (action_system(vm).slots[s].bRunning) action_uninit(vm, s);
    action_slot_zero(vm, s);
  }
}

void action_uninit_all(VmContext& vm) {
  engine::ActionSystem& a = action_system(vm);
  if (a.lpPushBuffer) {
    // The pushed slot's records are freed with no finish or apply, unlike the table slots below.
    drop_states(*static_cast<PushedSlot*>(a.lpPushBuffer));
    orv.OrvMemoryFree(a.lpPushBuffer);
    a.lpPushBuffer = nullptr;
  }
  for (uint32_t s = 0; s < kActionSlots; ++s) {
    // Idle slots are included: a slot with written lines that never ran still applies its
    // sections, unless its stop flag is set.
    end_slot(vm, a.slots[s], written_lines(vm, s), a.stopFlags[s]);
  }
  engine::action_system_clear(vm);
}

}  // namespace actions
