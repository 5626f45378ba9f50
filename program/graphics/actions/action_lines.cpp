// The action lines of the game's record and the reset of the action system.
#include "graphics/actions/action_reset.h"
#include "graphics/actions/action_state.h"

#include <cstring>

namespace engine {

ActionSlotLines* action_lines(VmContext& vm) {
  ActionSystem& a = action_system(vm);
  // Allocates all kActionSlots lines on first use; the const overload below never allocates and
  // gives null until this has run.
  if (a.lines.empty()) a.lines.resize(kActionSlots);
  return a.lines.data();
}
const ActionSlotLines* action_lines(const VmContext& vm) {
  const ActionSystem& a = action_system(vm);
  return a.lines.empty() ? nullptr : a.lines.data();
}

void action_system_clear(VmContext& vm) {
  ActionSystem& a = action_system(vm);
  // Resets only the ActionRunState base; the line storage stays allocated.
  static_cast<ActionRunState&>(a) = ActionRunState{};
  for (uint32_t s = 0; s < kActionSlots; ++s) {
    // Only slots flagged in slotsWritten are zeroed.
    if (a.slotsWritten & (1u << s))
      std::memset(static_cast<void*>(a.lines[s].data()), 0, sizeof a.lines[s]);
  }
  a.slotsWritten = 0;
  // The full ease window, 0 to 1000.
  a.easeStart = 0;
  a.easeEnd = 1000;
}

}  // namespace engine
