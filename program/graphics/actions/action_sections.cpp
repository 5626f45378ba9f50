/*
 * Pops the operands of one section command from the script's stack and appends the section to a
 * line of the active action slot. The line number is popped first, then the command's values into
 * params in pop order, then the operands its timing needs. Every pop happens before the range
 * checks, so a rejected section still takes all of its operands. The slot is nActive modulo
 * kActionSlots, and its bit in slotsWritten is set before the write, so that a reset knows to zero
 * that slot's lines.
 */
#include "graphics/actions/action_sections.h"

#include <utility>

#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/actions/action_state.h"
#include "graphics/layers/image_record.h"

namespace actions {

using engine::kActionLines;
using engine::kActionSections;
using engine::vm_pop;
using engine::vm_pop_int;

namespace {

// A random wait in [minimum, maximum); 0 for an empty or negative range.
uint32_t random_wait(int32_t minimum, int32_t maximum) {
  // A reversed range is turned around, so (5, 2) draws from [2, 5).
  if (minimum > maximum) std::swap(minimum, maximum);
  // The difference of any two int32 values fits in 64 bits, so the width cannot overflow.
  const int64_t range = int64_t{maximum} - int64_t{minimum};
  if (range <= 0 || minimum < 0) return 0;
  const uint32_t r = static_cast<uint32_t>(orv.OrvRandom());
  // With minimum 100, maximum 200 and a draw of 1234, the wait is 1234 % 100 + 100 = 134.
  return static_cast<uint32_t>(r % static_cast<uint64_t>(range)) + static_cast<uint32_t>(minimum);
}

}  // namespace

// Returns 1 whether the section is stored or dropped; a dropped one only logs.
uint32_t add_section(engine::VmContext& vm, const SectionCommand& c) {
  const uint32_t line = vm_pop(vm);
  engine::ActionSection section{};
  for (uint32_t i = 0; i < c.values; ++i) section.params[i] = vm_pop(vm);
  int32_t minimum = 0, maximum = 0;
  switch (c.timing) {
    case Timing::kPopped:
      section.dwDuration = vm_pop(vm);
      break;
    case Timing::kCircle:
      section.dwDuration = vm_pop(vm);
      // params[9] and params[10] are read back as the circle's easing type and keep flag; the flag
      // comes from the command, not from the stack.
      section.params[9] = vm_pop(vm);
      section.params[10] = c.extra;
      break;
    case Timing::kTwoPhase:
      // The duration is the sum of two popped values, e.g. 300 and 200 give 500.
      section.dwDuration = section.params[4] + section.params[8];
      break;
    case Timing::kEaseMove:
      section.dwDuration = vm_pop(vm);
      section.params[5] = section.dwDuration;
      break;
    case Timing::kRandom:
      // The minimum is popped first; the wait is drawn only after both checks pass, so a dropped
      // section takes no random number.
      minimum = vm_pop_int(vm);
      maximum = vm_pop_int(vm);
      break;
  }
  if (line >= kActionLines) {
    engine::vm_log(engine::kLogMain, "action line over [%d]", static_cast<int32_t>(line));
    return 1;
  }
  // The modulo keeps the slot index below kActionSlots.
  const uint32_t slot = action_system(vm).nActive % engine::kActionSlots;
  engine::ActionLine& target = engine::action_lines(vm)[slot][line];
  if (target.nSections >= kActionSections) {
    engine::vm_log(engine::kLogMain, "action section over [%d]",
                   static_cast<int32_t>(target.nSections));
    return 1;
  }
  if (c.timing == Timing::kRandom) section.dwDuration = random_wait(minimum, maximum);
  // The image operand is stored in its decoded form, as an image_table index.
  if (c.image)
    section.params[0] = static_cast<uint32_t>(layers::decode_image_no(section.params[0]));
  if (c.easeWindow) {
    section.wEaseStart = static_cast<uint16_t>(action_system(vm).easeStart);
    section.wEaseEnd = static_cast<uint16_t>(action_system(vm).easeEnd);
  }
  section.dwKind = c.kind;
  // The bit is set before the write, so the slot is zeroed by the next reset.
  action_system(vm).slotsWritten |= 1u << slot;
  target.sections[target.nSections++] = section;
  return 1;
}

}  // namespace actions
