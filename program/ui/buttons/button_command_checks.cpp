/*
 * Range checks shared by the button command handlers. Both strict_ok and soft_ok test the group
 * before the number, and each failure writes one main-log line. group_or_log hands back the group
 * or logs with the caller's format.
 */
#include "ui/buttons/button_command_handlers.h"

namespace ui {
namespace buttoncmd {

bool strict_ok(uint32_t group, uint32_t no) {
  if (!group_ok(group)) {
    vm_log(kLogMain, kGroupOverError, as_int(group));
    return false;
  }
  if (!number_ok(no)) {
    vm_log(kLogMain, "btn count over error : %d", as_int(no));
    return false;
  }
  return true;
}

// Each line names the command and both numbers, and ends in "over ID" for the group or "over NO"
// for the button number.
bool soft_ok(const char* name, uint32_t group, uint32_t no) {
  if (!group_ok(group)) {
    vm_log(kLogMain, "%s  %d, %d over ID", name, as_int(group), as_int(no));
    return false;
  }
  if (!number_ok(no)) {
    vm_log(kLogMain, "%s  %d, %d over NO", name, as_int(group), as_int(no));
    return false;
  }
  return true;
}

ButtonGroup* group_or_log(VmContext& vm, uint32_t group, const char* format, uint32_t no) {
  if (group_ok(group)) return &group_of(vm, group);
  // A format with one %d leaves the second number unread.
  vm_log(kLogMain, format, as_int(group), as_int(no));
  return nullptr;
}

}  // namespace buttoncmd
}  // namespace ui
